/*
 * Supplies two fixed sets of category names, written as readable text and encoded to GB on each
 * call, so they compare byte for byte with names read from GB files.
 */
#include "navigator/BuiltInCategories.h"

#include "core/GbText.h"

#include <QStringList>

namespace {

QList<QByteArray> gbTexts(const QStringList& names) {
    QList<QByteArray> texts;
    for (const QString& name : names)
        texts.append(toGb(name));
    return texts;
}

} // namespace

// The first name is the default category, which collectBookmarkExport looks for under the same
// spelling; changing it here alone would separate the two.
QList<QByteArray> builtInCommonCategories() {
    return gbTexts({QStringLiteral("缺省"), QStringLiteral("综合"), QStringLiteral("新闻"),
                    QStringLiteral("软件下载"), QStringLiteral("游戏"), QStringLiteral("音乐"),
                    QStringLiteral("影视天地"), QStringLiteral("硬件"), QStringLiteral("人才市场"),
                    QStringLiteral("金融证券"), QStringLiteral("旅游"), QStringLiteral("军事"),
                    QStringLiteral("网上交友"), QStringLiteral("网上文学"), QStringLiteral("网上购物"),
                    QStringLiteral("娱乐"), QStringLiteral("聊天"), QStringLiteral("医药保健")});
}

// The common set's order without 缺省, 网上交友 and 医药保健, which makes 15 names against 18; an index into
// one set therefore does not fit the other.
QList<QByteArray> builtInAllCategories() {
    return gbTexts({QStringLiteral("综合"), QStringLiteral("新闻"), QStringLiteral("软件下载"),
                    QStringLiteral("游戏"), QStringLiteral("音乐"), QStringLiteral("影视天地"),
                    QStringLiteral("硬件"), QStringLiteral("人才市场"), QStringLiteral("金融证券"),
                    QStringLiteral("旅游"), QStringLiteral("军事"), QStringLiteral("网上文学"),
                    QStringLiteral("网上购物"), QStringLiteral("娱乐"), QStringLiteral("聊天")});
}
