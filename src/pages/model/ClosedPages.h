#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// A numbered page as it was when it went, with what it takes to show it again.
struct ClosedPage {
    QByteArray caption; // the tab's caption, GB bytes
    QString address;
    QByteArray history; // its browser's saved history; empty: the address is loaded instead
    bool wasCurrent = false;
    bool isPrivate = false; // it browsed in private

    friend bool operator==(const ClosedPage&, const ClosedPage&) = default;
};

// The closings of this run that reopening takes back, newest first. A closing is the pages that went
// together (close all, a search that replaced its pages, entering navigator mode, open all), in their order;
// only the last Limit closings are kept. Private pages are kept while private browsing lasts.
class ClosedPages final {
public:
    static constexpr qsizetype Limit = 20;

    // One closing. No pages: no closing.
    void record(QList<ClosedPage> closing);
    // The newest closing, no longer kept; empty when none is left.
    QList<ClosedPage> takeNewest();
    // Private browsing ended: its pages go, and a closing left with none goes with them.
    void forgetPrivate();

    bool isEmpty() const { return m_closings.isEmpty(); }
    qsizetype count() const { return m_closings.size(); }

private:
    QList<QList<ClosedPage>> m_closings; // oldest first
};
