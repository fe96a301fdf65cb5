#pragma once

#include "core/Failure.h"
#include "pages/model/BrowserControl.h"

#include <QSet>
#include <QStringList>

// A browser that records every call as one line ("navigate <address>", "stop", "back", "forward",
// "refresh", "saveAs", "print", "notice <title>: <text>", "find <text>", "find backward <text>",
// "zoom 1.25", "restore <address>") and throws on the operations it is told to fail.
class RecordingBrowser final : public BrowserControl {
public:
    QStringList calls;
    QSet<QString>
        failing; // operation names: "navigate", "stop", "back", "forward", "refresh", "saveAs", "print"
    double zoom = 1.0;
    int prepared = 0;        // prepare calls, kept apart from the calls list
    int findActiveMatch = 0; // what findText reports
    int findMatchCount = 0;

    void navigate(const QString& address) override {
        record(QStringLiteral("navigate"), address);
        shownAddress = address;
    }
    void stop() override { record(QStringLiteral("stop")); }
    void prepare() override { ++prepared; }
    void goBack() override { record(QStringLiteral("back")); }
    void goForward() override { record(QStringLiteral("forward")); }
    void refresh() override { record(QStringLiteral("refresh")); }
    void saveAs() override { record(QStringLiteral("saveAs")); }
    void print() override { record(QStringLiteral("print")); }
    void showNotice(const QString& title, const QString& text) override {
        record(QStringLiteral("notice"), title + QStringLiteral(": ") + text);
    }

    void findText(const QString& text, bool backward, FindResultHandler done) override {
        record(QStringLiteral("find"), backward ? QStringLiteral("backward ") + text : text);
        if (!text.isEmpty() && done)
            done(findActiveMatch, findMatchCount);
    }
    double zoomFactor() const override { return zoom; }
    void setZoomFactor(double factor) override {
        record(QStringLiteral("zoom"), QString::number(factor));
        zoom = factor;
    }

    // The address shown: the last one navigated to or restored. Its saved history is "history <address>"
    // (empty with no address), which restoreHistory takes back; it refuses any other bytes.
    QString shownAddress;
    QString address() const override { return shownAddress; }
    QByteArray saveHistory() const override {
        return shownAddress.isEmpty() ? QByteArray() : "history " + shownAddress.toUtf8();
    }
    bool restoreHistory(const QByteArray& history) override {
        if (!history.startsWith("history "))
            return false;
        shownAddress = QString::fromUtf8(history.mid(8));
        record(QStringLiteral("restore"), shownAddress);
        return true;
    }

    // What back and forward find in the history; the double moves no history of its own.
    bool historyBefore = false;
    bool historyAfter = false;
    bool canGoBack() const override { return historyBefore; }
    bool canGoForward() const override { return historyAfter; }
    // The page shows a document, with the history around it, as a real load would leave it.
    void showDocument(const QString& address, bool before = false, bool after = false) {
        shownAddress = address;
        historyBefore = before;
        historyAfter = after;
        reportHistoryMoved();
    }

    void sendStatusText(const QString& text) const { reportStatusText(text); }
    void sendLoading(bool loading) const { reportLoading(loading); }
    void sendTitle(const QString& title) const { reportTitle(title); }
    // A load as the real browser tells it: its step, then the loading flag.
    void sendLoadStarted() const {
        reportLoadStep(LoadStep::Started);
        reportLoading(true);
    }
    void sendLoadEnded(const LoadOutcome& outcome = {}) const {
        reportLoadStep(LoadStep::Ended, outcome);
        reportLoading(false);
    }
    void sendLoadStopped() const {
        reportLoadStep(LoadStep::Stopped);
        reportLoading(false);
    }
    void sendHoveredLink(const QString& link) const {
        reportHoveredLink(link);
        reportStatusText(link);
    }

    // The addresses navigated to, in order.
    QStringList navigations() const {
        QStringList result;
        for (const QString& call : calls)
            if (call.startsWith(QLatin1String("navigate ")))
                result.append(call.mid(9));
        return result;
    }

private:
    void record(const QString& operation, const QString& argument = QString()) {
        calls.append(argument.isNull() ? operation : operation + QLatin1Char(' ') + argument);
        if (failing.contains(operation))
            throw Failure(QStringLiteral("browser refused ") + operation);
    }
};
