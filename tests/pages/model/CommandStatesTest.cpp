/*
 * Each row sets up a PageSet over recording browsers, derives PageFacts from it and asks canAct
 * about each command in the table. The names of the commands that can act are joined into one
 * string and compared with the row's. This checks the reading of the facts and the rules on them
 * together, and catches a command wrongly enabled as well as one wrongly disabled.
 */
#include "pages/model/CommandStates.h"
#include "pages/model/PageSet.h"
#include "support/QtPrinting.h"
#include "support/RecordingBrowser.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>

namespace {

// How the pages stand: which numbered pages are shown and which of them (0: the home page) show a document,
// the current page, and what it can do.
struct StateCase {
    const char* name;
    QList<int> shown;
    QList<int> withDocument;
    int current;
    bool loading = false;
    bool before = false; // history before the current entry
    bool after = false;
    // This flag and the next two are not read from the PageSet; the test copies them straight into
    // the facts.
    bool comparing = false;
    bool closedKept = false;
    bool toRetry = false;
    // It has no default and comes last, so each row must spell out all the flags before it.
    const char* enabled; // the commands that can act, in PageCommand order
};

void PrintTo(const StateCase& row, std::ostream* os) {
    *os << row.name;
}

// The order here is the order of the names in the rows' strings. A command left out of this table
// is never asked about, so a new one needs an entry here.
const std::pair<PageCommand, const char*> Commands[] = {
    {PageCommand::Back, "back"},          {PageCommand::Forward, "forward"},
    {PageCommand::Stop, "stop"},          {PageCommand::Refresh, "refresh"},
    {PageCommand::Save, "save"},          {PageCommand::Print, "print"},
    {PageCommand::SaveAll, "saveAll"},    {PageCommand::PrintAll, "printAll"},
    {PageCommand::CloseCurrent, "close"}, {PageCommand::CloseAll, "closeAll"},
    {PageCommand::Reopen, "reopen"},      {PageCommand::RetryFailed, "retry"},
    {PageCommand::Compare, "compare"},    {PageCommand::Find, "find"},
};

class CommandStates : public ::testing::TestWithParam<StateCase> {};

TEST_P(CommandStates, EnableExactlyTheCommandsThatCanAct) {
    const StateCase& c = GetParam();
    // The PageSet holds pointers to these browsers, so they are declared first and destroyed after
    // it.
    std::array<RecordingBrowser, PageSet::PageCount> browsers;
    PageSet pages;
    for (int page = 0; page < PageSet::PageCount; ++page)
        pages.setBrowser(page, &browsers[page]);
    // The row lists the pages that stay, and the others are hidden one by one. The home page, 0,
    // is outside this loop and is never hidden here.
    for (int k = 1; k <= PageSet::NumberedPages; ++k)
        if (!c.shown.contains(k))
            pages.hide(k);
    for (int page : c.withDocument)
        browsers[page].showDocument(QStringLiteral("http://p%1.test/").arg(page));
    // This follows the hiding, so the row has the last word on which page is current. History and
    // loading are then set on that page alone.
    pages.makeCurrent(c.current);
    browsers[c.current].historyBefore = c.before;
    browsers[c.current].historyAfter = c.after;
    pages.setLoading(c.current, c.loading);

    PageFacts facts = readPageFacts(pages);
    facts.comparing = c.comparing;
    facts.closedPagesKept = c.closedKept;
    facts.pagesToRetry = c.toRetry;
    QStringList enabled;
    for (const auto& [command, name] : Commands)
        if (canAct(command, facts))
            enabled.append(QString::fromLatin1(name));
    // Comparing the joined names shows the whole difference in one failure message; a row where
    // nothing can act expects an empty string.
    EXPECT_EQ(enabled.join(u' '), QString::fromLatin1(c.enabled));
}

// HomeCurrentOverResults shows several rules at once. Pages 2 and 5 are shown but only 5 has a
// document, which is enough for saveAll and printAll, while two shown pages are enough for
// compare. The home page is current, so close is missing though closeAll is there. With only page
// 3 shown, compare is enabled just because comparing is already on.
INSTANTIATE_TEST_SUITE_P(
    Pages, CommandStates,
    ::testing::Values(
        StateCase{"StartPageAlone",
                  {},
                  {0},
                  0,
                  false,
                  false,
                  false,
                  false,
                  false,
                  false,
                  "refresh save print find"},
        StateCase{"NothingShownAnywhere", {}, {}, 0, false, false, false, false, false, false, ""},
        StateCase{
            "AnEmptyNumberedPage", {1}, {}, 1, false, false, false, false, false, false, "close closeAll"},
        StateCase{"ResultPagesOneLoading",
                  {1, 2},
                  {0, 1, 2},
                  1,
                  true,
                  false,
                  false,
                  false,
                  false,
                  false,
                  "stop refresh save print saveAll printAll close closeAll compare find"},
        StateCase{"HistoryBothWays",
                  {1},
                  {1},
                  1,
                  false,
                  true,
                  true,
                  false,
                  false,
                  false,
                  "back forward refresh save print saveAll printAll close closeAll find"},
        StateCase{"HomeCurrentOverResults",
                  {2, 5},
                  {0, 5},
                  0,
                  false,
                  false,
                  false,
                  false,
                  false,
                  false,
                  "refresh save print saveAll printAll closeAll compare find"},
        StateCase{"ComparingGoesBackWithOnePageLeft",
                  {3},
                  {3},
                  3,
                  false,
                  false,
                  false,
                  true,
                  false,
                  false,
                  "refresh save print saveAll printAll close closeAll compare find"},
        StateCase{"ClosedPagesAndFailedPagesKept",
                  {},
                  {},
                  0,
                  false,
                  false,
                  false,
                  false,
                  true,
                  true,
                  "reopen retry"}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
