/*
 * Checks how messages reach the user: the full stop added to them, the guard that turns an
 * exception into a dialog, and the conversion between GB bytes and QString. The full stop rule
 * runs over a table of rows; the other two are single tests. ScriptedDialogs records what would
 * have been shown, so no window needs answering.
 */
#include "core/Failure.h"
#include "core/CommandGuard.h"
#include "core/GbText.h"
#include "support/QtPrinting.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

struct StopCase {
    QString message;
    QString shown;
};

void PrintTo(const StopCase& row, std::ostream* os) {
    *os << '"' << row.message.toStdString() << '"';
}

class FullStopRule : public ::testing::TestWithParam<StopCase> {};

// Among ASCII endings, those above '.' (0x2e) gain a stop, such as '7' and even '/' (0x2f), while
// '!' and ')' lie below it and gain none. Chinese text gains an ASCII stop unless it already ends
// in 。 or ？, and an empty message stays empty.
TEST_P(FullStopRule, AddsFullStopAfterCharactersSortingAfterIt) {
    EXPECT_EQ(withFullStop(GetParam().message), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, FullStopRule,
    ::testing::Values(StopCase{QStringLiteral("Cannot open file sz.qor"),
                               QStringLiteral("Cannot open file sz.qor.")},
                      StopCase{QStringLiteral("ends in 7"), QStringLiteral("ends in 7.")},
                      StopCase{QStringLiteral("保存失败"), QStringLiteral("保存失败.")},
                      StopCase{QStringLiteral("没有导入任何内容。"), QStringLiteral("没有导入任何内容。")},
                      StopCase{QStringLiteral("确定吗？"), QStringLiteral("确定吗？")},
                      StopCase{QStringLiteral("Done."), QStringLiteral("Done.")},
                      StopCase{QStringLiteral("Stop!"), QStringLiteral("Stop!")},
                      StopCase{QStringLiteral("(x)"), QStringLiteral("(x)")},
                      StopCase{QStringLiteral("a/"), QStringLiteral("a/.")}, StopCase{QString(), QString()}));

TEST(CommandGuard, ShowsFailureAndReturns) {
    ScriptedDialogs dialogs;
    bool after = false;
    runGuarded(dialogs, [] { throw Failure::cannotOpen(QStringLiteral("gc/a.txt")); });
    runGuarded(dialogs, [] { throw std::runtime_error("boom"); });
    // Adds nothing to the recorded dialogs: a command that does not throw runs to its end in
    // silence.
    runGuarded(dialogs, [&] { after = true; });
    EXPECT_EQ(dialogs.shown,
              QStringList({QStringLiteral("error Cannot open file gc/a.txt"), QStringLiteral("error boom")}));
    EXPECT_TRUE(after);
}

TEST(GbText, RoundTripsValidGbAndDecodesChinese) {
    const QByteArray gb("\xc4\xe3\xba\xc3"); // 你好 in GB2312
    EXPECT_EQ(fromGb(gb), QStringLiteral("你好"));
    EXPECT_EQ(toGb(QStringLiteral("你好")), gb);
    EXPECT_EQ(toGb(fromGb("https://a.example/?q=")), "https://a.example/?q=");
}

} // namespace
