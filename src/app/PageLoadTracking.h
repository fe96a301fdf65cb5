#pragma once

#include "pages/model/PageLoadMarks.h"
#include "pages/model/PageSet.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <array>
#include <functional>
#include <optional>
#include <utility>

class MainWindow;

// The load marks of the main window's numbered pages, mirrored into the page tabs and, after a search, the
// summary into the status line; and the command 重试失败的页面 of the 处理 menu. The marks follow the
// browsers' load events, and the time through a timer of this object's own.
//
// The summary stands in place of the pages' own status texts until the user selects another page; a link
// under the pointer still shows.
class PageLoadTracking final : public QObject {
    Q_OBJECT
public:
    // The search's own load of a page ended: the category's folder, the engine's name as the catalogue holds
    // it, how the load ended and the milliseconds from the load's start to that end.
    using SearchLoadEndedHandler = std::function<void(const QString& folder, const QByteArray& engine,
                                                      const LoadOutcome& outcome, qint64 elapsedMs)>;

    explicit PageLoadTracking(MainWindow& window);

    // What the status line shows for a text a page's browser reports.
    QString pageStatusText(int page, const QString& text);
    // Around the search command: when it started, then which pages it sent, in the category searched.
    void searchStarts();
    // The pages the search did not send anywhere (a notice in their place) are not its loads.
    void searchSent(std::optional<int> category, const QList<int>& unsent = {});
    // Loads again the shown numbered pages whose last load failed or is slow.
    void retryFailedPages();

    void setSearchLoadEndedHandler(SearchLoadEndedHandler handler) { m_searchLoadEnded = std::move(handler); }
    // Runs after every change of the marks.
    void setMarksChangedHandler(std::function<void()> handler) { m_marksChanged = std::move(handler); }
    const PageLoadMarks& marks() const { return m_marks; }

private:
    void follow(int page);
    void changed();
    void showSummary();
    void leaveClosedPages();
    void scheduleTick();
    qint64 now() const { return m_clock.elapsed(); }

    MainWindow& m_window;
    PageLoadMarks m_marks;
    QElapsedTimer m_clock;
    QTimer m_tick;
    qint64 m_searchStartedAt = 0;
    std::array<std::pair<QString, QByteArray>, PageLoadMarks::Pages> m_engines; // of the last search, by page
    QString m_hoveredLink;
    // The pages' own texts last replaced by the summary, by page: the page selected shows its own again.
    std::array<QString, PageSet::PageCount> m_pageTexts;
    QString m_pageText; // the last of them
    SearchLoadEndedHandler m_searchLoadEnded;
    std::function<void()> m_marksChanged;
};
