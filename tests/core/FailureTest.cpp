/*
 * Checks the wording of failures on their way to the user, and the GB conversion beside it.
 * withFullStop finishes a message, cannotWriteText joins a command's own words with the file and
 * reason taken from a Failure, and runGuarded turns an exception into an error dialog.
 * ScriptedDialogs records what would have been shown, so the tests compare plain strings.
 */
#include "core/Failure.h"
#include "core/CommandGuard.h"
#include "core/GbText.h"
#include "support/QtPrinting.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <cerrno>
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

TEST_P(FullStopRule, AddsFullStopAfterCharactersSortingAfterIt) {
    EXPECT_EQ(withFullStop(GetParam().message), GetParam().shown);
}

// The last character decides. '7' (0x37) and '/' (0x2F) sort after '.' (0x2E) and get a stop; '!'
// (0x21), ')' (0x29) and '.' itself do not. The full-width stop and question mark sort after it
// too, yet are left alone. An empty message stays empty.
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

// The expected reason carries its own full-width brackets and is empty when the error number has
// no wording.
struct ReasonCase {
    const char* name;
    int error;
    QString told;
};

void PrintTo(const ReasonCase& row, std::ostream* os) {
    *os << row.name;
}

class FailureReason : public ::testing::TestWithParam<ReasonCase> {};

// A failed write of the user's own command: what failed, the file and why; the text of a failure the
// standard error box shows as it stands is not touched.
TEST_P(FailureReason, IsToldInTheUsersWordsBesideTheFile) {
    const Failure failure = Failure::cannotCreate(QStringLiteral("ty/a.txt"), GetParam().error);
    EXPECT_EQ(failure.message(), QStringLiteral("Cannot create file ty/a.txt"));
    // With ENOSPC the bracketed reason stands between the path and the closing stop; with 0 the
    // stop follows the path directly.
    EXPECT_EQ(cannotWriteText(QStringLiteral("无法保存搜索引擎设置"), failure),
              QStringLiteral("无法保存搜索引擎设置：无法写入 ty/a.txt") + GetParam().told +
                  QStringLiteral("。"));
}

// EACCES and EPERM share one wording, since both mean to the user that permission is lacking.
INSTANTIATE_TEST_SUITE_P(
    Errors, FailureReason,
    ::testing::Values(ReasonCase{"DiskFull", ENOSPC, QStringLiteral("（磁盘空间不足）")},
                      ReasonCase{"Quota", EDQUOT, QStringLiteral("（超出了磁盘配额）")},
                      ReasonCase{"ReadOnlyFileSystem", EROFS, QStringLiteral("（文件系统只读）")},
                      ReasonCase{"NoPermission", EACCES, QStringLiteral("（没有权限）")},
                      ReasonCase{"NotPermitted", EPERM, QStringLiteral("（没有权限）")},
                      ReasonCase{"SizeLimit", EFBIG, QStringLiteral("（超出了文件大小的限制）")},
                      ReasonCase{"Unknown", 0, QString()}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(CommandGuard, ShowsFailureAndReturns) {
    ScriptedDialogs dialogs;
    bool after = false;
    runGuarded(dialogs, [] { throw Failure::cannotOpen(QStringLiteral("gc/a.txt")); });
    runGuarded(dialogs, [] { throw std::runtime_error("boom"); });
    runGuarded(dialogs, [&] { after = true; });
    // Exactly two entries also prove that the third call, which throws nothing, shows nothing. Had
    // either exception escaped runGuarded, the test would have ended before reaching this line.
    EXPECT_EQ(dialogs.shown,
              QStringList({QStringLiteral("error Cannot open file gc/a.txt"), QStringLiteral("error boom")}));
    EXPECT_TRUE(after);
}

// Each Chinese character takes two bytes, c4 e3 and ba c3, while ASCII keeps its single bytes, so
// an address passes through both conversions unchanged.
TEST(GbText, RoundTripsValidGbAndDecodesChinese) {
    const QByteArray gb("\xc4\xe3\xba\xc3"); // 你好 in GB2312
    EXPECT_EQ(fromGb(gb), QStringLiteral("你好"));
    EXPECT_EQ(toGb(QStringLiteral("你好")), gb);
    EXPECT_EQ(toGb(fromGb("https://a.example/?q=")), "https://a.example/?q=");
}

} // namespace
