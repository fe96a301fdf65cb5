#pragma once

#include <QList>
#include <QString>

// What 清除浏览数据… offers to clear, and what clearing the ticked items comes to. The cache, the cookies and
// the visited links go at once through the profile's own calls; the site data (local storage, IndexedDB,
// ...) stays open in the engine while any page lives, so it goes at the next start.
enum class BrowsingData { Cache, CookiesAndSiteData, VisitedLinks, KeywordHistory, EngineRecord };

struct BrowsingDataItem {
    BrowsingData data = BrowsingData::Cache;
    QString caption;    // the check box's text
    QString objectName; // the check box's
};

// The items in the dialog's order; the keyword history (搜索历史) only when it holds a keyword, the engines'
// record (搜索引擎记录) only when it holds a search.
QList<BrowsingDataItem> offeredBrowsingData(bool keywordHistoryEmpty, bool engineRecordEmpty = true);

struct BrowsingDataClearing {
    bool httpCache = false;
    bool cookies = false;
    bool visitedLinks = false;
    bool keywordHistory = false;
    bool siteDataAtNextStart = false;
    bool engineRecord = false;
};

// Exactly what the ticked items ask for; an item that was not offered clears nothing.
BrowsingDataClearing clearingFor(const QList<BrowsingData>& ticked, bool keywordHistoryEmpty,
                                 bool engineRecordEmpty = true);

// What the dialog says of the items that wait for the next start; empty when none does.
QString nextStartNote(const BrowsingDataClearing& clearing);
