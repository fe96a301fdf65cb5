/*
 * Checks how typed text is read as a URL to load or refused as no address, and how a refusal is
 * then told to the user. Table rows go through readAddress(), an empty expected URL standing for
 * refusal. A separate test passes a refused text and its reason on to the page and status
 * builders.
 */
#include "pages/model/AddressReading.h"

#include "support/QtPrinting.h"

#include <gtest/gtest.h>

namespace {

struct ReadingCase {
    const char* name;
    const char* text; // UTF-8
    const char* url;  // what loads; empty when the text is not an address
};

void PrintTo(const ReadingCase& c, std::ostream* os) {
    *os << c.name;
}

class AddressText : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(AddressText, ReadsAsABrowserAddressFieldDoes) {
    const ReadingCase& c = GetParam();
    const AddressReading reading = readAddress(QString::fromUtf8(c.text));
    // toString() gives the readable form, so a blank in a path appears as a blank and not as %20.
    EXPECT_EQ(reading.url.toString(), QString::fromUtf8(c.url));
    // A refusal needs both an empty URL and isAddress() false. Empty input is no refusal: it reads
    // as about:blank.
    EXPECT_EQ(reading.isAddress(), *c.url != '\0');
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AddressText,
    ::testing::Values(ReadingCase{"WordsWithABlank", "百度 天气", ""},
                      ReadingCase{"LatinWordsWithABlank", "weather today", ""},
                      ReadingCase{"BlankInTheHost", "http://a b.cn/", ""},
                      ReadingCase{"SearchOperator", "site:a.cn 天气", ""},
                      ReadingCase{"Script", "javascript:alert(1)", ""},
                      ReadingCase{"ScriptInCapitalsWithBlanks", "  JavaScript:alert(1 + 2)", ""},
                      ReadingCase{"HostAlone", "www.a.cn", "http://www.a.cn"},
                      ReadingCase{"BlanksAround", " www.a.cn ", "http://www.a.cn"},
                      ReadingCase{"BlankInThePath", "http://例子.cn/a b", "http://例子.cn/a b"},
                      ReadingCase{"BlankInTheQuery", "www.a.cn/s?q=a b", "http://www.a.cn/s?q=a b"},
                      ReadingCase{"OneChineseWordIsTriedAsAHost", "百度", "http://xn--wxtr44c"},
                      ReadingCase{"HostAndPort", "localhost:8080", "http://localhost:8080"},
                      ReadingCase{"Mail", "mailto:a@b.cn?subject=a b", "mailto:a@b.cn?subject=a b"},
                      ReadingCase{"LocalFile", "file:///tmp/a.htm", "file:///tmp/a.htm"},
                      ReadingCase{"Empty", "", "about:blank"},
                      ReadingCase{"BlanksOnly", "   ", "about:blank"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(NotAnAddressPage, NamesTheTextAsTextAndSaysWhy) {
    const QString text = QStringLiteral("<script>alert(\"x\")</script> & 天气");
    const QString reason = readAddress(text).reason;
    ASSERT_FALSE(reason.isEmpty());
    const QString page = notAnAddressPage(text, reason);
    // Quotes, angle brackets and the ampersand must each be escaped exactly once; escaping the
    // ampersand last would turn the other entities into text such as &amp;lt;.
    EXPECT_TRUE(page.contains(QStringLiteral("&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt; &amp; 天气")))
        << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("<script>")));
    EXPECT_TRUE(page.contains(reason));
    EXPECT_TRUE(page.contains(QStringLiteral("<title>无法打开网页</title>")));
    // The status line is plain text, so the typed words go in unescaped between Chinese quotation
    // marks.
    EXPECT_EQ(notAnAddressStatus(QStringLiteral("百度 天气"), QStringLiteral("网址中不能有空格")),
              QStringLiteral("“百度 天气”不是网址：网址中不能有空格"));
}

} // namespace
