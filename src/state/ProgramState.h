#pragma once

#include "pages/model/PageCommands.h"
#include "pages/model/PageSet.h"
#include "search/EngineCatalogue.h"
#include "search/EngineRecord.h"
#include "search/KeywordHistory.h"
#include "search/SearchDispatch.h"
#include "state/QuietWrites.h"

#include <functional>

class Dialogs;

// What the program holds of its pages and searches, apart from any window: the page set, the engine
// catalogue and the search that binds its engines to the pages, the keyword history, the engine record,
// the writes held while pages load and the page commands. The program owns it beside its windows, which it
// outlives, so nothing of it goes with a widget.
class ProgramState final {
public:
    // The page commands tell their failures through dialogs.
    explicit ProgramState(Dialogs& dialogs) : m_pageCommands(m_pages, dialogs) {}
    ProgramState(const ProgramState&) = delete;
    ProgramState& operator=(const ProgramState&) = delete;

    PageSet& pages() { return m_pages; }
    const PageSet& pages() const { return m_pages; }
    EngineCatalogue& catalogue() { return m_catalogue; }
    SearchDispatch& dispatch() { return m_dispatch; }
    // The keywords searched for, which the keyword field completes from.
    KeywordHistory& keywordHistory() { return m_keywordHistory; }
    // Each engine's last searches, which the engine editor and 引擎状态 show.
    EngineRecord& engineRecord() { return m_engineRecord; }
    // Writes of files the program rewrites as it runs, held while pages load.
    QuietWrites& quietWrites() { return m_quietWrites; }
    PageCommands& pageCommands() { return m_pageCommands; }

    // Whether a page loads now, as the window that shows the pages tracks it: none without one.
    void setPagesLoadingQuestion(std::function<bool()> question) { m_pagesLoading = std::move(question); }

private:
    std::function<bool()> m_pagesLoading;
    PageSet m_pages;
    EngineCatalogue m_catalogue;
    SearchDispatch m_dispatch{m_catalogue, m_pages};
    KeywordHistory m_keywordHistory;
    EngineRecord m_engineRecord;
    QuietWrites m_quietWrites{[this] { return m_pagesLoading && m_pagesLoading(); }};
    PageCommands m_pageCommands;
};
