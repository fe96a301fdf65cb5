#include "search/SearchDispatch.h"

#include "core/GbText.h"
#include "core/MessageText.h"
#include "pages/model/PageActions.h"
#include "pages/model/PageSet.h"
#include "search/SearchUrl.h"

#include <QStringList>

namespace {

QString unknownEncodingMessage(int category, int engine, const QByteArray& name) {
    return QStringLiteral("%1 第 %2 行：未知的编码“%3”。")
        .arg(searchCategories().at(category).keywordEncodingFile(), QString::number(engine + 1),
             cutForMessage(fromGb(name.trimmed())));
}

QString misfitNotice(const QStringList& engines) {
    return QStringLiteral("关键词中有%1 无法表示的字符，已用“?”代替").arg(engines.join(QStringLiteral("、")));
}

} // namespace

void SearchDispatch::assignEngines(std::optional<int> activeCategory) {
    for (int k = 1; k <= PageSet::NumberedPages; ++k)
        m_pages.hide(k);
    if (!activeCategory)
        return;
    m_catalogue.loadUrlParts(*activeCategory);
    const QList<EngineRow>& engines = m_catalogue.engines(*activeCategory);
    for (int i = 0; i < PageSet::NumberedPages; ++i) {
        if (i >= engines.size() || !engines[i].ticked)
            continue;
        m_pages.show(i + 1);
        m_pages.setCaption(i + 1, engines[i].name);
        m_pageUrlPrefix[i] = m_catalogue.urlHead(i);
        m_pageUrlSuffix[i] = m_catalogue.urlTail(i);
    }
}

SearchReport SearchDispatch::search(std::optional<int> activeCategory, const QString& keyword) {
    assignEngines(activeCategory);
    if (activeCategory)
        m_catalogue.loadKeywordEncodings(*activeCategory);
    for (int k = 1; k <= PageSet::NumberedPages; ++k)
        m_pages.browser(k)->stop();
    QStringList misfits;
    QStringList unknownEncodings;
    bool keywordSent = false;
    for (int k = 1; k <= PageSet::NumberedPages; ++k) {
        if (!m_pages.isShown(k))
            continue;
        const int i = k - 1;
        const QByteArray encodingName = m_catalogue.keywordEncoding(i);
        const std::optional<KeywordEncoding> encoding = keywordEncodingNamed(encodingName);
        if (!encoding) {
            unknownEncodings.append(unknownEncodingMessage(*activeCategory, i, encodingName));
            continue;
        }
        const SearchRequest request = buildSearchRequest(
            EngineQuery{m_pageUrlPrefix[i], m_pageUrlSuffix[i], *encoding, PositionTakesKeyword[size_t(i)]},
            keyword);
        if (!request.keywordFits)
            misfits.append(
                QStringLiteral("“%1”的编码 %2")
                    .arg(cutForMessage(fromGb(m_pages.caption(k))), keywordEncodingLabel(*encoding)));
        ignoringBrowserErrors([&] { m_pages.browser(k)->navigate(request.url); });
        keywordSent = keywordSent || PositionTakesKeyword[size_t(i)];
    }
    SearchReport report;
    report.keywordSent = keywordSent;
    if (!misfits.isEmpty())
        report.misfitNotice = misfitNotice(misfits);
    report.catalogueError = unknownEncodings.join(QLatin1Char('\n'));
    return report;
}

void SearchDispatch::stopAll() {
    for (int k = 1; k <= PageSet::NumberedPages; ++k)
        if (m_pages.isShown(k))
            ignoringBrowserErrors([&] { m_pages.browser(k)->stop(); });
}
