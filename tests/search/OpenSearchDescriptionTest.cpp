/*
 * Runs XML descriptions of search engines through readOpenSearchDescription and compares the
 * engine read, or the problem text given in its place, with a table of expected rows.
 * description() supplies a fixed XML frame, and the helpers usable, suggesting and unusable build
 * the rows, so that a row expects either an engine or a problem. A name over the length limit has
 * a test of its own, since what it expects is computed from MaxEngineFieldCharacters. A second
 * table checks otherSearchSite, which compares the host of an engine's address with that of a
 * page.
 */
#include "search/OpenSearchDescription.h"
#include "search/EngineEdits.h"
#include "support/QtPrinting.h"

#include <gtest/gtest.h>

namespace {

// Descriptions shaped as sites serve them: an XML declaration, a default and a prefixed namespace (the
// reader goes by element names), images, a suggestions Url beside the one for result pages.
QByteArray description(const QByteArray& inside, const QByteArray& declaration = "encoding=\"UTF-8\"") {
    return "<?xml version=\"1.0\" " + declaration +
           "?>\n<OpenSearchDescription xmlns=\"http://www.mozilla.org/2006/browser/search/\" "
           "xmlns:moz=\"http://www.mozilla.org/2006/browser/search/\">\n" +
           inside + "\n</OpenSearchDescription>\n";
}

const QUrl FetchedFrom(QStringLiteral("https://www.example.cn/static/opensearch.xml"));

// Rows are filled by position, so the helpers below depend on the order of the members. The last
// one has a default because suggesting() sets it afterwards.
struct DescriptionCase {
    const char* name;
    // Raw bytes rather than a QString, since the reader has to apply the encoding that the XML
    // declaration names.
    QByteArray bytes;
    // The engine read, or the problem.
    QString engineName;
    QString head;
    QString tail;
    // Spelled as the description spells it, so "gbk" stays in small letters, and empty where no
    // InputEncoding is given. Of several, the first usable one counts: Shift_JIS followed by Big5
    // gives Big5.
    QString encoding;
    // Empty means that an engine is expected, which is how the test tells the two kinds of row
    // apart.
    QString problem;
    QString suggestions{};
};

// GoogleTest finds this by the type of its argument, so it has to stay in the namespace of
// DescriptionCase. Failures then show the row's name instead of a dump of its members.
void PrintTo(const DescriptionCase& row, std::ostream* os) {
    *os << row.name;
}

class OpenSearch : public ::testing::TestWithParam<DescriptionCase> {};

TEST_P(OpenSearch, ReadsTheResultPageTemplateOrSaysWhyNot) {
    const DescriptionCase& row = GetParam();
    const OpenSearchReading reading = readOpenSearchDescription(row.bytes, FetchedFrom);
    // Compared before the assertion below, so that an unexpected refusal shows its text before the
    // test stops.
    EXPECT_EQ(reading.problem, row.problem);
    // Stops the test on a mismatch, as the lines below read the engine.
    ASSERT_EQ(reading.engine.has_value(), row.problem.isEmpty());
    if (!reading.engine)
        return;
    EXPECT_EQ(reading.engine->name, row.engineName);
    EXPECT_EQ(reading.engine->head, row.head);
    EXPECT_EQ(reading.engine->tail, row.tail);
    EXPECT_EQ(reading.engine->encoding, row.encoding);
    EXPECT_EQ(reading.engine->suggestions, row.suggestions);
}

// Leaves the suggestions empty, so a row not wrapped in suggesting() also asserts that no
// suggestions address was found.
DescriptionCase usable(const char* name, const QByteArray& bytes, const QString& engineName,
                       const QString& head, const QString& tail, const QString& encoding = QString()) {
    return DescriptionCase{name, bytes, engineName, head, tail, encoding, QString()};
}

// Takes the row by value and returns the altered copy, so it can wrap a call of usable() inside
// the table.
DescriptionCase suggesting(DescriptionCase row, const QString& suggestions) {
    row.suggestions = suggestions;
    return row;
}

// The four empty members are never compared: with a problem expected, the test returns before it
// reads the engine.
DescriptionCase unusable(const char* name, const QByteArray& bytes, const QString& problem) {
    return DescriptionCase{name, bytes, {}, {}, {}, {}, problem};
}

// Optional parameters without a value take their name with them.
// "s?pn={startPage?}&wd={searchTerms}&rn={count?}&ie=utf-8&f=x{startIndex?}#top" loses pn and rn
// and gives the head "s?wd=" and the tail "&ie=utf-8&f=x#top"; f stays because its value holds
// other text. Required ones are filled instead: count with 20, startIndex with 1, startPage with 0
// where pageOffset is 0. A required parameter that is not known refuses the engine. Row names
// become parts of test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Descriptions, OpenSearch,
    ::testing::Values(
        suggesting(
            usable(
                "PlainUtf8",
                description("<ShortName>\xE7\x99\xBE\xE7\xA7\x91</ShortName>\n"
                            "<Description>Search</Description>\n<InputEncoding>UTF-8</InputEncoding>\n"
                            "<Image height=\"16\" width=\"16\" type=\"image/x-icon\">https://www.example.cn/"
                            "favicon.ico</Image>\n"
                            "<Url type=\"application/x-suggestions+json\" method=\"GET\" "
                            "template=\"https://www.example.cn/su?wd={searchTerms}\"/>\n"
                            "<Url type=\"text/html\" method=\"get\" "
                            "template=\"https://www.example.cn/s?wd={searchTerms}&amp;ie=utf-8\"/>"),
                QStringLiteral("百科"), QStringLiteral("https://www.example.cn/s?wd="),
                QStringLiteral("&ie=utf-8"), QStringLiteral("UTF-8")),
            QStringLiteral("https://www.example.cn/su?wd=%s")),
        suggesting(
            usable("RelativeSuggestionsWithTheEncodingFilledIn",
                   description(
                       "<ShortName>S</ShortName><InputEncoding>GBK</InputEncoding>"
                       "<Url type=\"application/x-suggestions+json\" "
                       "template=\"/su?ie={inputEncoding}&amp;q={searchTerms}&amp;p={startPage?}\"/>"
                       "<Url type=\"text/html\" template=\"https://www.example.cn/s?q={searchTerms}\"/>"),
                   QStringLiteral("S"), QStringLiteral("https://www.example.cn/s?q="), QString(),
                   QStringLiteral("GBK")),
            QStringLiteral("https://www.example.cn/su?ie=GBK&q=%s")),
        usable("UnusableSuggestionsLeaveTheEngine",
               description(
                   "<ShortName>S</ShortName>"
                   "<Url type=\"application/x-suggestions+json\" template=\"https://www.example.cn/su\"/>"
                   "<Url type=\"application/x-suggestions+json\" method=\"post\" "
                   "template=\"https://www.example.cn/su?q={searchTerms}\"/>"
                   "<Url type=\"application/x-suggestions+json\" "
                   "template=\"ftp://example.cn/su?q={searchTerms}\"/>"
                   "<Url type=\"text/html\" template=\"https://www.example.cn/s?q={searchTerms}\"/>"),
               QStringLiteral("S"), QStringLiteral("https://www.example.cn/s?q="), QString()),
        usable("Gb2312FileAndGbkKeyword",
               description("<ShortName>\xD6\xD0\xCE\xC4 \xCB\xD1\xCB\xF7</ShortName>"
                           "<InputEncoding>GB2312</InputEncoding>"
                           "<Url type=\"text/html\" template=\"http://so.example.cn/q?kw={searchTerms}"
                           "&amp;ie={inputEncoding}\"/>",
                           "encoding=\"GB2312\""),
               QStringLiteral("中文 搜索"), QStringLiteral("http://so.example.cn/q?kw="),
               QStringLiteral("&ie=GB2312"), QStringLiteral("GB2312")),
        usable("OptionalParametersDropped",
               description("<ShortName>Wiki</ShortName>"
                           "<Url type=\"text/html\" rel=\"results\" template=\"https://wiki.example/"
                           "w?search={searchTerms}&amp;page={startPage?}&amp;n={count?}&amp;"
                           "lang={language?}&amp;geo={geo:box?}\"/>"),
               QStringLiteral("Wiki"), QStringLiteral("https://wiki.example/w?search="), QString()),
        usable("LeftOutPairGoesWithItsName",
               description("<ShortName>Bd</ShortName>"
                           "<Url type=\"text/html\" template=\"https://bd.example/s?pn={startPage?}&amp;"
                           "wd={searchTerms}&amp;rn={count?}&amp;ie=utf-8&amp;f=x{startIndex?}#top\"/>"),
               QStringLiteral("Bd"), QStringLiteral("https://bd.example/s?wd="),
               QStringLiteral("&ie=utf-8&f=x#top")),
        usable("QueryOfLeftOutPairsOnly",
               description("<ShortName>Path</ShortName>"
                           "<Url type=\"text/html\" template=\"https://p.example/{startPage?}/"
                           "{searchTerms}?page={startPage?}\"/>"),
               QStringLiteral("Path"), QStringLiteral("https://p.example//"), QString()),
        usable(
            "RequiredKnownParametersFilled",
            description("<ShortName>Pages</ShortName>"
                        "<Url type=\"text/html\" pageOffset=\"0\" template=\"https://p.example/"
                        "{startPage}/{count}?q={searchTerms}&amp;oe={outputEncoding}&amp;i={startIndex}\"/>"),
            QStringLiteral("Pages"), QStringLiteral("https://p.example/0/20?q="),
            QStringLiteral("&oe=UTF-8&i=1")),
        usable("ParamsJoinTheQuery",
               description("<ShortName>Moz</ShortName><InputEncoding>gbk</InputEncoding>"
                           "<Url type=\"text/html\" method=\"GET\" template=\"https://m.example/search\">"
                           "<Param name=\"q\" value=\"{searchTerms}\"/><Param name=\"src\" value=\"os\"/>"
                           "</Url>"),
               QStringLiteral("Moz"), QStringLiteral("https://m.example/search?q="),
               QStringLiteral("&src=os"), QStringLiteral("gbk")),
        usable("FirstEncodingTheSearchKnows",
               description("<ShortName> Two\n Lines </ShortName><InputEncoding>Shift_JIS</InputEncoding>"
                           "<InputEncoding>Big5</InputEncoding>"
                           "<Url type=\"text/html\" template=\"https://tw.example/?q={searchTerms}\"/>"),
               QStringLiteral("Two Lines"), QStringLiteral("https://tw.example/?q="), QString(),
               QStringLiteral("Big5")),
        usable("RelativeTemplate",
               description("<ShortName>Rel</ShortName>"
                           "<Url type=\"text/html\" template=\"/search?q={searchTerms}\"/>"),
               QStringLiteral("Rel"), QStringLiteral("https://www.example.cn/search?q="), QString()),
        usable("PostUrlSkippedForGet",
               description("<ShortName>Both</ShortName>"
                           "<Url type=\"text/html\" method=\"POST\" template=\"https://b.example/post\"/>"
                           "<Url type=\"text/html\" template=\"https://b.example/get?q={searchTerms}\"/>"),
               QStringLiteral("Both"), QStringLiteral("https://b.example/get?q="), QString()),
        usable("BrowserSearchPlugin",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<SearchPlugin xmlns=\"http://www.mozilla.org/2006/browser/search/\">\n"
               "<ShortName>Packages</ShortName>\n<Description>Package search</Description>\n"
               "<InputEncoding>UTF-8</InputEncoding>\n"
               "<Image width=\"16\" height=\"16\">data:image/png;base64,iVBORw0KGgo=</Image>\n"
               "<Url type=\"text/html\" method=\"GET\" template=\"https://packages.example/search\">\n"
               "  <Param name=\"keywords\" value=\"{searchTerms}\"/>\n"
               "  <Param name=\"searchon\" value=\"names\"/>\n"
               "  <MozParam name=\"channel\" condition=\"purpose\" purpose=\"contextmenu\" "
               "value=\"menu\"/>\n"
               "</Url>\n<SearchForm>https://packages.example/</SearchForm>\n</SearchPlugin>\n",
               QStringLiteral("Packages"), QStringLiteral("https://packages.example/search?keywords="),
               QStringLiteral("&searchon=names"), QStringLiteral("UTF-8")),
        unusable("NotXml", "<!DOCTYPE html><html><body><p>Not found<br></body></html>",
                 QStringLiteral("搜索引擎描述不是有效的 XML（第 1 行）")),
        unusable("MismatchedTags", description("<ShortName>Cut</Shortname>"),
                 QStringLiteral("搜索引擎描述不是有效的 XML（第 3 行）")),
        unusable("Empty", QByteArray(), QStringLiteral("搜索引擎描述不是有效的 XML（第 1 行）")),
        unusable("OtherXml", "<?xml version=\"1.0\"?><rss><channel/></rss>",
                 QStringLiteral("这不是 OpenSearch 搜索引擎描述")),
        unusable(
            "TooLarge",
            description(
                "<ShortName>Big</ShortName><Description>" + QByteArray(64 * 1024, 'x') +
                "</Description><Url type=\"text/html\" template=\"https://x.example/?q={searchTerms}\"/>"),
            QStringLiteral("搜索引擎描述超过 64 KB")),
        unusable("NoHtmlUrl",
                 description("<ShortName>Json</ShortName><Url type=\"application/x-suggestions+json\" "
                             "template=\"https://j.example/?q={searchTerms}\"/>"
                             "<Url type=\"text/html\" rel=\"suggestions\" "
                             "template=\"https://j.example/?s={searchTerms}\"/>"),
                 QStringLiteral("搜索引擎描述中没有网页搜索地址（text/html 的 Url）")),
        unusable(
            "OnlyPost",
            description("<ShortName>Post</ShortName><Url type=\"text/html\" method=\"post\" "
                        "template=\"https://p.example/s\"><Param name=\"q\" value=\"{searchTerms}\"/></Url>"),
            QStringLiteral("它用 POST 提交搜索，只能添加用 GET 的搜索引擎")),
        unusable("RequiredUnknownParameter",
                 description("<ShortName>Geo</ShortName><Url type=\"text/html\" "
                             "template=\"https://g.example/?q={searchTerms}&amp;box={geo:box}\"/>"),
                 QStringLiteral("搜索地址要求未知的参数 {geo:box}")),
        unusable("NoSearchTerms",
                 description(
                     "<ShortName>Home</ShortName><Url type=\"text/html\" template=\"https://h.example/\"/>"),
                 QStringLiteral("搜索地址中没有关键词的位置 {searchTerms}")),
        unusable("SearchTermsTwice",
                 description("<ShortName>Twice</ShortName><Url type=\"text/html\" "
                             "template=\"https://t.example/?q={searchTerms}&amp;oq={searchTerms}\"/>"),
                 QStringLiteral("搜索地址中有不止一处 {searchTerms}")),
        unusable("NotWebAddress",
                 description("<ShortName>Ftp</ShortName><Url type=\"text/html\" "
                             "template=\"ftp://f.example/{searchTerms}\"/>"),
                 QStringLiteral("搜索地址不是 http 或 https 网址")),
        unusable("NoEncodingTheSearchKnows",
                 description("<ShortName>Jp</ShortName><InputEncoding>EUC-JP</InputEncoding>"
                             "<Url type=\"text/html\" template=\"https://jp.example/?q={searchTerms}\"/>"),
                 QStringLiteral(
                     "这个搜索引擎要求的编码 EUC-JP 无法使用（可用 UTF-8、GBK、GB2312、GB18030、Big5）"))),
    [](const auto& row) { return std::string(row.param.name); });

// A site's name longer than the editor takes is cut on the way in, never in a pair of a character outside
// the basic plane, and says how long it was.
TEST(OpenSearchName, LongerThanTheEditorTakesIsCutAndSaysSo) {
    // One character, but two QChar units, which is what QString::size() counts.
    const QString pair = QStringLiteral("\U0001F50D");
    // The first pair is placed across the limit: the letters fill all but one place, so a cut
    // after MaxEngineFieldCharacters units would leave half of the pair. The second pair is the
    // first character that must go.
    const QString name =
        QString(MaxEngineFieldCharacters - 1, QLatin1Char('n')) + pair + pair + QString(3000, QChar(0x641C));
    const OpenSearchReading reading = readOpenSearchDescription(
        description("<ShortName>" + name.toUtf8() +
                    "</ShortName><Url type=\"text/html\" template=\"https://l.example/?q={searchTerms}\"/>"),
        FetchedFrom);
    // The problem is printed on failure, since without an engine it is the one thing that tells
    // what went wrong.
    ASSERT_TRUE(reading.engine) << reading.problem.toStdString();
    // The pair counts as one character here, so the name kept has exactly the permitted characters
    // but one QChar unit more.
    EXPECT_EQ(reading.engine->name, QString(MaxEngineFieldCharacters - 1, QLatin1Char('n')) + pair);
    // The full length is counted in characters as well: the limit less one for the letters, one
    // for each of the two pairs and 3000 for the rest. Counted in units it would be two more.
    EXPECT_EQ(reading.engine->nameCutFrom, MaxEngineFieldCharacters + 1 + 3000);
    // The cut name must also pass the editor's check, so both have to count alike; a count in
    // units would find this name one too long.
    EXPECT_TRUE(
        draftProblem({reading.engine->name, QStringLiteral("https://l.example/?q=%s"), {}, -1}).isEmpty());

    // The boundary from the other side: a name of exactly the limit is kept whole.
    const OpenSearchReading shorter = readOpenSearchDescription(
        description("<ShortName>" + QByteArray(MaxEngineFieldCharacters, 'x') +
                    "</ShortName><Url type=\"text/html\" template=\"https://l.example/?q={searchTerms}\"/>"),
        FetchedFrom);
    ASSERT_TRUE(shorter.engine);
    EXPECT_EQ(shorter.engine->name.size(), MaxEngineFieldCharacters);
    // Zero stands for a name that was not cut, not for an empty one.
    EXPECT_EQ(shorter.engine->nameCutFrom, 0);
}

struct SiteCase {
    const char* name;
    const char* page;
    const char* head;
    QString other; // the host told, or empty
};

void PrintTo(const SiteCase& row, std::ostream* os) {
    *os << row.name;
}

class SearchSite : public ::testing::TestWithParam<SiteCase> {};

TEST_P(SearchSite, IsToldWhenItIsNotThePagesOwn) {
    // Only the name and the head are filled, as the head alone carries the host to compare.
    const OpenSearchEngine engine{QStringLiteral("E"), QString::fromLatin1(GetParam().head), QString(),
                                  QString()};
    EXPECT_EQ(otherSearchSite(engine, QUrl(QString::fromLatin1(GetParam().page))), GetParam().other);
}

INSTANTIATE_TEST_SUITE_P(
    Sites, SearchSite,
    ::testing::Values(SiteCase{"SameHost", "https://so.example.cn/a", "https://so.example.cn/s?q=", {}},
                      SiteCase{"WwwAside", "https://www.example.cn/", "https://example.cn/s?q=", {}},
                      SiteCase{
                          "UnderThePage", "https://www.example.cn/", "https://search.example.cn/s?q=", {}},
                      SiteCase{"CaseAside", "http://Example.CN/", "http://example.cn/s?q=", {}},
                      SiteCase{"OtherSite", "https://www.example.cn/",
                               "https://tracker.example.net/s?q=", QStringLiteral("tracker.example.net")},
                      SiteCase{"NameThatOnlyEndsAlike", "https://example.cn/",
                               "https://badexample.cn/?q=", QStringLiteral("badexample.cn")},
                      SiteCase{"LoopbackPort", "http://127.0.0.1:8000/",
                               "http://127.0.0.2:8000/?q=", QStringLiteral("127.0.0.2")}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
