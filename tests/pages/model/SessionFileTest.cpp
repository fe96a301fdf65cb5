/*
 * Turns a small session into bytes with sessionBytes and reads it back with readSession, checking
 * the exact layout, the round trip and the outcome for spoilt files. Each row of the damage table
 * is handed the bytes of the same two-page session and gives back a spoilt form, which must be
 * refused as Foreign, Damaged or TooLarge. Where the fault lies inside the lines, resummed puts a
 * matching checksum on it, so that a wrong sum cannot be what gets the file refused.
 */
#include "pages/model/SessionFile.h"

#include "core/GbText.h"
#include "support/QtPrinting.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

namespace {

QByteArray gb(const char16_t* text) {
    return toGb(QStringView(text));
}

// The last page is the current one, so the file says 当前 2 and a 3 there points past the pages. The
// addresses hold percent escapes in one and plain Chinese in the other; both must come back as
// written.
Session twoPages() {
    Session session;
    session.comparing = true;
    session.pages.append({gb(u"百度"), QStringLiteral("http://a.test/?q=%E4%B8%AD"),
                          QByteArray("\x01\x02\xff", 3), false, false});
    session.pages.append({gb(u"站点"), QStringLiteral("http://b.test/中文"), {}, true, false});
    return session;
}

TEST(SessionFile, BytesAreGbLinesWithCrLfEndingInTheChecksumOfWhatPrecedes) {
    // The current page is counted from 1, so pages[1] gives 2. The history is Base64: the bytes 01
    // 02 FF become AQL/, and a page without history keeps its line with nothing after the blank.
    const QByteArray body = gb(u"Tobrin页面 1\r\n"
                               u"并排 1\r\n"
                               u"页数 2\r\n"
                               u"当前 2\r\n"
                               u"标题 百度\r\n"
                               u"地址 http://a.test/?q=%E4%B8%AD\r\n"
                               u"历史 AQL/\r\n"
                               u"标题 站点\r\n"
                               u"地址 http://b.test/中文\r\n"
                               u"历史 \r\n");
    // The sum runs through the line end before 校验; the label itself is not part of it.
    const QByteArray sum = QCryptographicHash::hash(body, QCryptographicHash::Sha1).toHex();
    EXPECT_EQ(sessionBytes(twoPages()), body + gb(u"校验 ") + sum + "\r\n");
}

TEST(SessionFile, ReadsBackWhatItWrote) {
    const SessionReading reading = readSession(sessionBytes(twoPages()));
    ASSERT_EQ(reading.outcome, SessionReading::Outcome::Read);
    EXPECT_EQ(reading.session, twoPages());

    Session homeCurrent = twoPages();
    // No page is marked as current now, and that too must survive the round trip.
    homeCurrent.pages[1].wasCurrent = false;
    homeCurrent.comparing = false;
    EXPECT_EQ(readSession(sessionBytes(homeCurrent)).session, homeCurrent);
    // A session without pages makes a valid file, not a damaged one.
    EXPECT_EQ(readSession(sessionBytes({})).outcome, SessionReading::Outcome::Read);
}

TEST(SessionFile, ALineEndInACaptionStaysOnItsLine) {
    Session session;
    session.pages.append({QByteArray("a\r\nb"), QStringLiteral("http://a.test/"), {}, true, false});
    const SessionReading reading = readSession(sessionBytes(session));
    ASSERT_EQ(reading.outcome, SessionReading::Outcome::Read);
    // CR and LF each become a blank, so the caption keeps its four bytes; written raw, they would
    // end the caption's line early.
    EXPECT_EQ(reading.session.pages.value(0).caption, QByteArray("a  b"));
}

struct DamageCase {
    const char* name;
    std::function<QByteArray(QByteArray)> damage;
    SessionReading::Outcome outcome;
};

// GoogleTest finds this by argument lookup; without it a failing row would be printed as raw
// bytes.
void PrintTo(const DamageCase& row, std::ostream* os) {
    *os << row.name;
}

class SessionFileDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(SessionFileDamage, IsIgnoredForWhatItIs) {
    const SessionReading reading = readSession(GetParam().damage(sessionBytes(twoPages())));
    EXPECT_EQ(reading.outcome, GetParam().outcome);
    // A refused file gives no pages at all, even when its first page was well formed and the fault
    // is in the second.
    EXPECT_TRUE(reading.session.pages.isEmpty());
}

// The checksum of the bytes before the last line, put in place of the old one: damage that still sums.
QByteArray resummed(QByteArray bytes) {
    // Searched from the end, since a caption may hold the same text as the checksum's label.
    const qsizetype last = bytes.lastIndexOf(gb(u"校验 "));
    bytes.truncate(last);
    return bytes + gb(u"校验 ") + QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex() + "\r\n";
}

using O = SessionReading::Outcome;
// Two rows fix the order of the checks. ALaterForm no longer matches its checksum either, yet it
// is Foreign, so the first line is judged before the sum. Huge also has bytes after its checksum,
// yet it is TooLarge, so the size comes before the contents.
const DamageCase damageCases[] = {
    {"Empty", [](QByteArray) -> QByteArray { return QByteArray(); }, O::Foreign},
    {"AnotherProgramsFile", [](QByteArray) -> QByteArray { return QByteArray("[Session]\r\ntabs=3\r\n"); },
     O::Foreign},
    {"ALaterForm",
     [](QByteArray b) -> QByteArray { return b.replace(gb(u"Tobrin页面 1"), gb(u"Tobrin页面 2")); },
     O::Foreign},
    {"CutShort", [](QByteArray b) -> QByteArray { return b.left(b.size() / 2); }, O::Damaged},
    {"CutBeforeTheLastLineEnd", [](QByteArray b) -> QByteArray { return b.chopped(1); }, O::Damaged},
    {"OneByteChanged", [](QByteArray b) -> QByteArray { return b.replace("b.test", "c.test"); }, O::Damaged},
    {"BytesAfterTheChecksum", [](QByteArray b) -> QByteArray { return b + "x"; }, O::Damaged},
    {"LoneLineEnds", [](QByteArray b) -> QByteArray { return resummed(b.replace("\r\n", "\n")); },
     O::Damaged},
    {"MorePagesThanTen",
     [](QByteArray b) -> QByteArray { return resummed(b.replace(gb(u"页数 2"), gb(u"页数 11"))); },
     O::Damaged},
    {"FewerPagesThanCounted",
     [](QByteArray b) -> QByteArray { return resummed(b.replace(gb(u"页数 2"), gb(u"页数 3"))); },
     O::Damaged},
    {"CurrentPastThePages",
     [](QByteArray b) -> QByteArray { return resummed(b.replace(gb(u"当前 2"), gb(u"当前 3"))); },
     O::Damaged},
    {"SignedNumber",
     [](QByteArray b) -> QByteArray { return resummed(b.replace(gb(u"当前 2"), gb(u"当前 +2"))); },
     O::Damaged},
    {"NoAddress",
     [](QByteArray b) -> QByteArray {
         return resummed(b.replace(gb(u"地址 http://b.test/中文"), gb(u"地址 ")));
     },
     O::Damaged},
    {"HalfACharacterForAnAddress",
     [](QByteArray b) -> QByteArray {
         // C4 opens a two-byte GB character, but the CR of the line end follows it, so the address
         // cannot be decoded.
         return resummed(b.replace(gb(u"地址 http://b.test/中文"), QByteArray(gb(u"地址 ") + "\xC4")));
     },
     O::Damaged},
    {"LoneCrInACaption",
     [](QByteArray b) -> QByteArray { return resummed(b.replace(gb(u"标题 站点"), gb(u"标题 站\r点"))); },
     O::Damaged},
    {"HistoryNotBase64", [](QByteArray b) -> QByteArray { return resummed(b.replace("AQL/", "AQ*/")); },
     O::Damaged},
    {"Huge", [](QByteArray b) -> QByteArray { return b + QByteArray(MaxSessionFileBytes, 'x'); },
     O::TooLarge},
};

INSTANTIATE_TEST_SUITE_P(SessionFile, SessionFileDamage, ::testing::ValuesIn(damageCases),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
