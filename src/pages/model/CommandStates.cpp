/*
 * Decides in two steps which page commands are enabled: readPageFacts reads the page set into a
 * plain struct, and canAct judges from that struct alone. Between the two, the caller fills in
 * comparing, closedPagesKept and pagesToRetry; left at false, they keep Reopen and RetryFailed
 * disabled.
 */
#include "pages/model/CommandStates.h"

#include "pages/model/PageSet.h"

bool canAct(PageCommand command, const PageFacts& facts) {
    switch (command) {
    case PageCommand::Back:
        return facts.canGoBack;
    case PageCommand::Forward:
        return facts.canGoForward;
    case PageCommand::Stop:
        return facts.currentLoading;
    case PageCommand::Refresh:
    case PageCommand::Save:
    case PageCommand::Print:
    case PageCommand::Find:
        return facts.currentHasDocument;
    case PageCommand::SaveAll:
    case PageCommand::PrintAll:
        return facts.shownNumberedWithDocument > 0;
    case PageCommand::CloseCurrent:
        return facts.currentIsNumbered;
    case PageCommand::CloseAll:
        return facts.shownNumbered > 0;
    case PageCommand::Reopen:
        return facts.closedPagesKept;
    case PageCommand::RetryFailed:
        return facts.pagesToRetry;
    case PageCommand::Compare:
        // Back to the tabs is always possible; side by side takes two pages.
        return facts.comparing || facts.shownNumbered >= 2;
    }
    // Reached only with a value that is none of the enumerators, as each case above returns.
    return false;
}

PageFacts readPageFacts(const PageSet& pages) {
    PageFacts facts;
    const int current = pages.current();
    // Without a browser for the current page, the document and history facts keep their false
    // defaults.
    if (const BrowserControl* browser = pages.browser(current)) {
        facts.currentHasDocument = !browser->address().isEmpty();
        facts.canGoBack = browser->canGoBack();
        facts.canGoForward = browser->canGoForward();
    }
    facts.currentLoading = pages.isLoading(current);
    facts.currentIsNumbered = current != PageSet::HomePage;
    // Counts from 1 up to and including NumberedPages. With three pages shown and one of them
    // blank, shownNumbered is 3 and shownNumberedWithDocument 2.
    for (int k = 1; k <= PageSet::NumberedPages; ++k) {
        if (!pages.isShown(k))
            continue;
        ++facts.shownNumbered;
        if (const BrowserControl* browser = pages.browser(k); browser && !browser->address().isEmpty())
            ++facts.shownNumberedWithDocument;
    }
    return facts;
}
