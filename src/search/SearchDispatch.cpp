/*
 * Turns a category and a keyword into navigations of the numbered pages. Position i in the
 * catalogue, page i + 1 and line i + 1 of the category's files mean the same engine, and the code
 * relies on this throughout. assignEngines rebuilds the shown pages, the URL head and tail arrays
 * and the assignment list; search calls it first, then reads them back by position, setting aside
 * pages whose encoding name is unknown.
 */
#include "search/SearchDispatch.h"

#include "core/GbText.h"
#include "core/MessageText.h"
#include "pages/model/PageActions.h"
#include "pages/model/PageSet.h"
#include "search/SearchCategories.h"
#include "search/SearchUrl.h"

#include <QStringList>

namespace {

QString unknownEncodingMessage(int category, int engine, const QByteArray& name) {
    return QStringLiteral("%1 第 %2 行：未知的编码“%3”。")
        .arg(searchCategories().at(category).keywordEncodingFile(), QString::number(engine + 1),
             cutForMessage(fromGb(name.trimmed())));
}

// What the page of such an engine says instead of showing the result of an earlier search.
QString unknownEncodingNotice(int category, int engine, const QByteArray& name) {
    return QStringLiteral("%1 第 %2 行的编码“%3”未知，这个搜索引擎没有搜索。"
                          "可用的编码有 UTF-8、GBK、GB2312、GB18030 和 Big5，"
                          "请在“搜索引擎设置…”中改正它。")
        .arg(searchCategories().at(category).keywordEncodingFile(), QString::number(engine + 1),
             cutForMessage(fromGb(name.trimmed())));
}

// What the box adds after the lines: the file is the user's own, and the editor mends it.
const QString UnknownEncodingRemedy = QStringLiteral(
    "请在“设置 → 搜索引擎设置…”中为这个搜索引擎改选一种编码（UTF-8、GBK、GB2312、GB18030 或 Big5）。");

QString misfitNotice(const QStringList& engines) {
    return QStringLiteral("关键词中有%1 无法表示的字符，已用“?”代替").arg(engines.join(QStringLiteral("、")));
}

} // namespace

void SearchDispatch::assignEngines(std::optional<int> activeCategory) {
    const PageSet::ChangeBatch batch(m_pages);
    m_assigned.clear();
    // The loop further down only shows pages, so one whose engine is no longer ticked must be
    // hidden here.
    for (int k = 1; k <= PageSet::NumberedPages; ++k)
        m_pages.hide(k);
    if (!activeCategory)
        return;
    const QString folder = searchCategories().at(*activeCategory).folder;
    // urlHead and urlTail take a position but no category, so this category's files must be loaded
    // before they are read.
    m_catalogue.loadUrlParts(*activeCategory);
    const QList<EngineRow>& engines = m_catalogue.engines(*activeCategory);
    for (int i = 0; i < PageSet::NumberedPages; ++i) {
        // Unticked engines leave gaps instead of moving later ones up: ticks at positions 0 and 2
        // show pages 1 and 3. The size is tested first because a category may have fewer than ten
        // engines.
        if (i >= engines.size() || !engines[i].ticked)
            continue;
        m_pages.show(i + 1);
        m_pages.setCaption(i + 1, engines[i].name);
        m_pageUrlPrefix[i] = m_catalogue.urlHead(i);
        m_pageUrlSuffix[i] = m_catalogue.urlTail(i);
        m_assigned.append({i + 1, folder, engines[i].name, int(i)});
    }
}

SearchReport SearchDispatch::search(std::optional<int> activeCategory, const QString& keyword) {
    const PageSet::ChangeBatch batch(m_pages);
    assignEngines(activeCategory);
    if (activeCategory)
        m_catalogue.loadKeywordEncodings(*activeCategory);
    // Hidden pages are stopped too, since the assignment above may just have hidden one that an
    // earlier search left loading.
    for (int k = 1; k <= PageSet::NumberedPages; ++k)
        m_pages.browser(k)->stop();
    SearchReport report;
    QStringList misfits;
    QStringList unknownEncodings;
    bool keywordSent = false;
    for (int k = 1; k <= PageSet::NumberedPages; ++k) {
        if (!m_pages.isShown(k))
            continue;
        const int i = k - 1;
        const bool takesKeyword = PositionTakesKeyword[size_t(i)];
        const QByteArray encodingName = m_catalogue.keywordEncoding(i);
        // A page that is sent no keyword needs no encoding.
        const std::optional<KeywordEncoding> encoding =
            takesKeyword ? keywordEncodingNamed(encodingName) : KeywordEncoding::Utf8;
        // Only a shown page gets here, and assignEngines shows none without a category, so
        // activeCategory holds a value.
        if (!encoding) {
            unknownEncodings.append(unknownEncodingMessage(*activeCategory, i, encodingName));
            report.unsentPages.append(k);
            ignoringBrowserErrors([&] {
                m_pages.browser(k)->showNotice(QStringLiteral("无法搜索"),
                                               unknownEncodingNotice(*activeCategory, i, encodingName));
            });
            continue;
        }
        const SearchRequest request = buildSearchRequest(
            EngineQuery{m_pageUrlPrefix[i], m_pageUrlSuffix[i], *encoding, takesKeyword}, keyword);
        if (!request.keywordFits)
            misfits.append(
                QStringLiteral("“%1”的编码 %2")
                    .arg(cutForMessage(fromGb(m_pages.caption(k))), keywordEncodingLabel(*encoding)));
        ignoringBrowserErrors([&] { m_pages.browser(k)->navigate(request.url); });
        // Stays false when only pages 7 and 10 are shown, as their positions, 6 and 9, take no
        // keyword.
        keywordSent = keywordSent || takesKeyword;
    }
    report.keywordSent = keywordSent;
    // Filtering the assignments keeps page order: with pages 1, 2 and 3 assigned and 2 unsent, 1
    // and 3 remain.
    for (const PageEngine& assigned : m_assigned)
        if (!report.unsentPages.contains(assigned.page))
            report.sentPages.append(assigned);
    if (!misfits.isEmpty())
        report.misfitNotice = misfitNotice(misfits);
    if (!unknownEncodings.isEmpty())
        report.catalogueError =
            unknownEncodings.join(QLatin1Char('\n')) + QLatin1Char('\n') + UnknownEncodingRemedy;
    return report;
}

void SearchDispatch::stopAll() {
    for (int k = 1; k <= PageSet::NumberedPages; ++k)
        if (m_pages.isShown(k))
            ignoringBrowserErrors([&] { m_pages.browser(k)->stop(); });
}
