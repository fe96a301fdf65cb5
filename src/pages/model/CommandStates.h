#pragma once

class PageSet;

// What the pages are like at the moment, as far as the page commands care: read off the page set and the
// current page's browser, and, for the commands of the window's parts, what those parts hold.
struct PageFacts {
    bool currentHasDocument = false; // the current page shows a document or loads one
    bool currentLoading = false;
    bool canGoBack = false;
    bool canGoForward = false;
    bool currentIsNumbered = false;
    int shownNumbered = 0;             // numbered pages whose tabs are shown
    int shownNumberedWithDocument = 0; // of those, the ones that show a document
    bool comparing = false;            // 并排比较 is on
    bool closedPagesKept = false;      // 重新打开关闭的页面 has a closing to bring back
    bool pagesToRetry = false;         // 重试失败的页面 has pages that failed or are slow
};

// The commands whose state follows the pages.
enum class PageCommand {
    Back,
    Forward,
    Stop,
    Refresh,
    Save,
    Print,
    SaveAll,
    PrintAll,
    CloseCurrent,
    CloseAll,
    Reopen,
    RetryFailed,
    Compare,
    Find,
};

// Whether the command would do something now. A command that cannot is shown disabled, as browsers grey
// back with no history: one that looks ready and then does nothing tells the user nothing.
bool canAct(PageCommand command, const PageFacts& facts);

// The facts the page set and its browsers give; the parts' own facts are left false.
PageFacts readPageFacts(const PageSet& pages);
