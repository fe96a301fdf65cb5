// The commands' states follow the pages as they change: what the browsers tell of their loads and histories,
// the pages a search shows, the closings kept and the pages that failed.
#include "pages/model/LoadOutcome.h"
#include "window/MainWindowFixture.h"

#include <QAction>
#include <QLineEdit>
#include <QToolButton>

namespace {

// Tests drive the recording browsers by hand and read the states from the window's real actions,
// so the whole path from a browser's report to an enabled item is covered.
class CommandStatesWindow : public MainWindowFixture {
protected:
    // A name without an action is reported and then counts as disabled, so the test goes on
    // without dereferencing null.
    bool enabled(const char* name) const {
        QAction* item = window->action(QString::fromLatin1(name));
        EXPECT_NE(item, nullptr) << name;
        return item && item->isEnabled();
    }
    // Takes pages 1 to 4 through a full load: started, document shown, ended. The documents come
    // without history, so Back and Forward start disabled.
    void searchAndLoad() {
        window->keywordField()->setText(QStringLiteral("k"));
        window->search();
        for (int page = 1; page <= 4; ++page) {
            browsers[page].sendLoadStarted();
            browsers[page].showDocument(QStringLiteral("http://ty.test/%1").arg(page));
            browsers[page].sendLoadEnded();
        }
    }
};

TEST_F(CommandStatesWindow, BackForwardAndStopFollowTheCurrentPagesHistoryAndLoad) {
    start();
    searchAndLoad();
    window->pages().makeCurrent(2);
    // The window is told of the switch by a separate call after makeCurrent(), before the states
    // are read.
    window->pageChanged();
    EXPECT_FALSE(enabled("goBack"));
    EXPECT_FALSE(window->findChild<QToolButton*>(QStringLiteral("SpeedButton3"))->isEnabled());
    EXPECT_FALSE(enabled("stopPage"));

    browsers[2].sendLoadStarted();
    EXPECT_TRUE(enabled("stopPage"));
    // The flags are back, then forward: true, false enables goBack and leaves goForward disabled.
    browsers[2].showDocument(QStringLiteral("http://ty.test/next"), true, false);
    EXPECT_TRUE(enabled("goBack"));
    EXPECT_TRUE(window->findChild<QToolButton*>(QStringLiteral("SpeedButton3"))->isEnabled());
    EXPECT_FALSE(enabled("goForward"));
    browsers[2].sendLoadEnded();
    EXPECT_FALSE(enabled("stopPage"));

    // Another page's history does not stand for the current one's.
    browsers[3].showDocument(QStringLiteral("http://ty.test/3b"), false, true);
    // Page 2 is still current, so page 3's forward history counts only after the switch below.
    EXPECT_FALSE(enabled("goForward"));
    window->pages().makeCurrent(3);
    window->pageChanged();
    EXPECT_TRUE(enabled("goForward"));
    EXPECT_FALSE(enabled("goBack"));
}

TEST_F(CommandStatesWindow, ReopenRetryAndCompareFollowWhatTheWindowsPartsHold) {
    start();
    EXPECT_FALSE(enabled("reopenClosedPage"));
    EXPECT_FALSE(enabled("retryFailedPages"));
    EXPECT_FALSE(enabled("C1")) << "the home page stays";
    searchAndLoad();
    EXPECT_TRUE(enabled("compareView"));
    EXPECT_FALSE(enabled("retryFailedPages"));

    browsers[3].sendLoadStarted();
    // The same ending with a failure instead of the default outcome is what makes the page one to
    // retry.
    browsers[3].sendLoadEnded({LoadFailure::ConnectionRefused});
    EXPECT_TRUE(enabled("retryFailedPages"));

    window->closeAllPages();
    // Lets events queued by the closing be handled before the states are read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(enabled("reopenClosedPage"));
    EXPECT_FALSE(enabled("retryFailedPages")) << "the failed page is closed";
    EXPECT_FALSE(enabled("compareView"));
    EXPECT_FALSE(enabled("N6"));
    window->action(QStringLiteral("reopenClosedPage"))->trigger();
    // One trigger leaves nothing more to reopen, although closeAllPages() had closed four pages.
    EXPECT_FALSE(enabled("reopenClosedPage"));
    EXPECT_TRUE(enabled("N6"));
}

} // namespace
