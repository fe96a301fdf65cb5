#include "pages/tabs/PageTabs.h"
#include "window/MainWindowFixture.h"

#include <QAction>
#include <QLineEdit>

#include <cstdio>

namespace {

// How often the page tabs are walked as a search of ten engines loads: every walk marks every tab.
class PageTabSyncs : public MainWindowFixture {
protected:
    int syncs = 0;

    void countSyncs() {
        QObject::connect(window->pageTabs(), &PageTabs::synced, window.get(), [this] { ++syncs; });
    }
};

// Each page tells what a real page tells as it loads: its start, status texts, its title and its end.
// Only the start and the end change what a tab shows of the load; the title changes its tip.
TEST_F(PageTabSyncs, AtMostOneWalkPerLoadEventAndPerCommand) {
    start("0\r\n", 10);
    countSyncs();
    window->keywordField()->setText(QStringLiteral("k"));
    window->command(MainWindow::Command::Search)->trigger();
    int loadEvents = 0;
    for (int page = 1; page <= PageSet::NumberedPages; ++page) {
        RecordingBrowser& browser = browsers.at(size_t(page));
        browser.sendLoadStarted();
        browser.sendStatusText(QStringLiteral("正在连接"));
        browser.sendTitle(QStringLiteral("结果 %1").arg(page));
        browser.sendStatusText(QStringLiteral("完成"));
        browser.sendLoadEnded();
        loadEvents += 3;
    }
    std::printf("page tab walks for a ten-engine search: %d (%d load events, 1 command)\n", syncs,
                loadEvents);
    EXPECT_LE(syncs, loadEvents + 1);
}

} // namespace
