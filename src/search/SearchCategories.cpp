/*
 * Builds the category table on the first call and returns the same static array by reference ever
 * after.
 */
#include "search/SearchCategories.h"

const std::array<SearchCategory, SearchCategoryCount>& searchCategories() {
    // A category's number is its position here, so reordering rows changes which folder a number
    // selects: 2 gives "mp3".
    static const std::array<SearchCategory, SearchCategoryCount> table{{
        {QStringLiteral("综合搜索"), QStringLiteral("ty")},
        {QStringLiteral("软件搜索"), QStringLiteral("rj")},
        {QStringLiteral("MP3搜索"), QStringLiteral("mp3")},
        {QStringLiteral("歌词搜索"), QStringLiteral("gc")},
        {QStringLiteral("新闻搜索"), QStringLiteral("news")},
        {QStringLiteral("驱动程序"), QStringLiteral("qd")},
        {QStringLiteral("软件说明书"), QStringLiteral("rjsms")},
        {QStringLiteral("书籍搜索"), QStringLiteral("ghsj")},
        {QStringLiteral("游戏搜索"), QStringLiteral("zxxw")},
        {QStringLiteral("最新软件"), QStringLiteral("zxrj")},
    }};
    return table;
}
