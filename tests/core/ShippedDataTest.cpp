/*
 * Runs the shipped files through the program's own loaders, so that a bad edit to the data fails
 * here. The fixture makes the shipped folder the current one, because the paths the loaders take
 * are relative to it. One test walks the search categories, whose files are matched line by line,
 * one the navigator's category tree and site lists, and one the start mode and help page.
 * Byte-level checks of line ends and encoding are shared through the fixture.
 */
#include "core/LineBuffer.h"
#include "core/TextFile.h"
#include "navigator/BuiltInCategories.h"
#include "navigator/NavigatorPaths.h"
#include "navigator/SiteListFile.h"
#include "search/EngineEdits.h"
#include "search/KeywordEncoding.h"
#include "search/SearchCategories.h"
#include "search/SearchSuggestions.h"
#include "support/QtPrinting.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

#include <gtest/gtest.h>

// The data that ships beside the program: well-formed, in GB2312, and complete.
namespace {

class ShippedData : public ::testing::Test {
protected:
    // Taken when the fixture is constructed, before SetUp changes the folder. The current folder
    // belongs to the whole process, so TearDown has to put it back for other tests.
    QString m_previous = QDir::currentPath();
    void SetUp() override { QDir::setCurrent(QStringLiteral(TOBRIN_SHIPPED_DATA)); }
    void TearDown() override { QDir::setCurrent(m_previous); }

    // Every line ends in CR LF and the text is valid GB2312/GBK.
    static void expectCrLfGbText(const QString& path) {
        const QByteArray bytes = readWholeFile(path);
        // An empty file passes; any other must end its last line too.
        EXPECT_TRUE(bytes.isEmpty() || bytes.endsWith("\r\n")) << path.toStdString();
        // Equal counts mean that no CR stands alone, and the next check does the same for LF.
        // "a\rb\r\n" has two CRs but one CR LF, so it fails.
        EXPECT_EQ(bytes.count('\r'), bytes.count("\r\n")) << path.toStdString();
        EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n")) << path.toStdString();
        // GB18030 covers GB2312 and GBK. decode only returns a lazy result, and the conversion to
        // QString is what does the decoding; without it hasError would have nothing to report.
        QStringDecoder decoder("GB18030");
        (void)QString(decoder.decode(bytes));
        EXPECT_FALSE(decoder.hasError()) << path.toStdString();
        // A zero byte decodes without error, so it needs a check of its own.
        EXPECT_EQ(bytes.indexOf('\0'), -1) << path.toStdString();
    }
    static bool isAsciiUrl(const QByteArray& url) {
        // Only 0x21 to 0x7e is accepted, which refuses blanks, control bytes and GB characters. An
        // empty address fails at the scheme below.
        for (char c : url)
            if (static_cast<unsigned char>(c) < 0x21 || static_cast<unsigned char>(c) > 0x7e)
                return false;
        return url.startsWith("https://") || url.startsWith("http://");
    }
};

TEST_F(ShippedData, EveryCategoryListsTenEnginesWithAsciiUrls) {
    for (const SearchCategory& category : searchCategories()) {
        SCOPED_TRACE(category.folder.toStdString());
        for (const QString& file : {category.namesFile(), category.urlHeadFile(), category.urlTailFile()})
            expectCrLfGbText(file);
        // Line i of each of the three files belongs to the same engine, so a missing line in one
        // would pair the later engines with the wrong addresses.
        const LineBuffer names = LineBuffer::load(category.namesFile());
        const LineBuffer heads = LineBuffer::load(category.urlHeadFile());
        const LineBuffer tails = LineBuffer::load(category.urlTailFile());
        EXPECT_EQ(names.count(), 10);
        EXPECT_EQ(heads.count(), 10);
        EXPECT_EQ(tails.count(), 10);
        for (int i = 0; i < names.count(); ++i) {
            EXPECT_FALSE(names.line(i).trimmed().isEmpty()) << i;
            EXPECT_TRUE(isAsciiUrl(heads.line(i))) << heads.line(i).toStdString();
            // An empty tail passes, as an address may need nothing after the keyword; an empty
            // head does not.
            for (char c : tails.line(i))
                EXPECT_TRUE(c > 0x20 && c < 0x7f) << tails.line(i).toStdString();
        }
        // The encoding file is optional; one that ships names only encodings the search knows.
        if (QFileInfo::exists(category.keywordEncodingFile())) {
            expectCrLfGbText(category.keywordEncodingFile());
            const LineBuffer encodings = LineBuffer::load(category.keywordEncodingFile());
            EXPECT_LE(encodings.count(), 10);
            for (const QByteArray& name : encodings.lines())
                EXPECT_TRUE(keywordEncodingNamed(name)) << name.toStdString();
        }
        // So is the suggestion file: an https address with one "%s" for an engine that takes the keyword.
        if (QFileInfo::exists(category.suggestionFile())) {
            expectCrLfGbText(category.suggestionFile());
            const LineBuffer addresses = LineBuffer::load(category.suggestionFile());
            EXPECT_LE(addresses.count(), 10);
            // The index is the engine's position in the category, so an empty line is a
            // placeholder for an engine without suggestions and keeps the following ones in step.
            for (int i = 0; i < addresses.count(); ++i) {
                const QByteArray address = addresses.line(i);
                if (address.isEmpty())
                    continue;
                EXPECT_TRUE(address.startsWith("https://") && isAsciiUrl(address) && positionTakesKeyword(i))
                    << address.toStdString();
                EXPECT_FALSE(suggestionRequest(QString::fromLatin1(address), KeywordEncoding::Utf8,
                                               QStringLiteral("北京"))
                                 .isEmpty())
                    << address.toStdString();
            }
        }
    }
}

TEST_F(ShippedData, CommonTreeNamesEveryCommonListAndBothFoldersAreComplete) {
    QList<QByteArray> tree = LineBuffer::load(CategoryTreePath).lines();
    // The lists are compared in order, so the same names in another sequence fail as well.
    EXPECT_EQ(tree, builtInCommonCategories());
    expectCrLfGbText(CategoryTreePath);
    const auto checkFolder = [this](const QString& folder, const QList<QByteArray>& categories, int minimum) {
        for (const QByteArray& name : categories) {
            const QString path = categoryListPath(folder, name);
            SCOPED_TRACE(path.toStdString());
            expectCrLfGbText(path);
            // A site takes two lines, its name and its address, so an odd count means half an
            // entry.
            EXPECT_EQ(LineBuffer::load(path).count() % 2, 0);
            const QList<SiteEntry> sites = loadSiteList(path);
            EXPECT_GE(sites.size(), minimum);
            for (const SiteEntry& site : sites) {
                EXPECT_FALSE(site.name.isEmpty());
                EXPECT_TRUE(isAsciiUrl(site.address)) << site.address.toStdString();
            }
        }
    };
    // The minimum applies to each category's list, not to the folder as a whole.
    checkFolder(CommonListFolder, builtInCommonCategories(), 5);
    checkFolder(AllListFolder, builtInAllCategories(), 10);
    EXPECT_GE(loadSiteList(DefaultListPath).size(), 10);
}

TEST_F(ShippedData, StartsInSearchModeAndHelpDeclaresItsEncoding) {
    EXPECT_EQ(readWholeFile(QStringLiteral("sz.qor")), QByteArray("0\r\n"));
    // Lower-casing first accepts the declaration in any mix of cases.
    EXPECT_TRUE(readWholeFile(QStringLiteral("index.htm")).toLower().contains("charset=gb2312"));
}

} // namespace
