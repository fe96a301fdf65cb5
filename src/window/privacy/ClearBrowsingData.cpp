/*
 * Turns two emptiness flags into the list of items to offer, the ticked items into a set of
 * clearing flags, and those flags into the note. The functions keep no state between calls, so a
 * caller has to pass the same emptiness flags to the first two for the offer and the result to
 * agree.
 */
#include "window/privacy/ClearBrowsingData.h"

QList<BrowsingDataItem> offeredBrowsingData(bool keywordHistoryEmpty, bool engineRecordEmpty) {
    QList<BrowsingDataItem> items = {
        {BrowsingData::Cache, QStringLiteral("缓存"), QStringLiteral("clearCache")},
        {BrowsingData::CookiesAndSiteData, QStringLiteral("Cookie 和网站数据"),
         QStringLiteral("clearCookies")},
        {BrowsingData::VisitedLinks, QStringLiteral("访问记录"), QStringLiteral("clearVisitedLinks")},
    };
    if (!keywordHistoryEmpty)
        items.append({BrowsingData::KeywordHistory, QStringLiteral("搜索历史"),
                      QStringLiteral("clearKeywordHistory")});
    if (!engineRecordEmpty)
        items.append({BrowsingData::EngineRecord, QStringLiteral("搜索引擎记录"),
                      QStringLiteral("clearEngineRecord")});
    return items;
}

BrowsingDataClearing clearingFor(const QList<BrowsingData>& ticked, bool keywordHistoryEmpty,
                                 bool engineRecordEmpty) {
    // The flags start false, and an item ticked twice changes nothing more. With
    // CookiesAndSiteData and KeywordHistory ticked while keywordHistoryEmpty is true, cookies and
    // siteDataAtNextStart come out true and keywordHistory stays false.
    BrowsingDataClearing clearing;
    for (const BrowsingData data : ticked) {
        switch (data) {
        case BrowsingData::Cache:
            clearing.httpCache = true;
            break;
        case BrowsingData::CookiesAndSiteData:
            clearing.cookies = true;
            clearing.siteDataAtNextStart = true;
            break;
        case BrowsingData::VisitedLinks:
            clearing.visitedLinks = true;
            break;
        case BrowsingData::KeywordHistory:
            clearing.keywordHistory = !keywordHistoryEmpty;
            break;
        case BrowsingData::EngineRecord:
            clearing.engineRecord = !engineRecordEmpty;
            break;
        }
    }
    return clearing;
}

QString nextStartNote(const BrowsingDataClearing& clearing) {
    if (!clearing.siteDataAtNextStart)
        return {};
    return QStringLiteral("Cookie 立即清除；网站数据（本地存储、IndexedDB 等）仍被网页使用，"
                          "要到下次启动 Tobrin 时才清除。");
}
