/*
 * Maps an encoding name to one of three canonical names by folding its spelling and looking the
 * result up in fixed lists.
 */
#include "core/EncodingNames.h"

#include <QList>

namespace {

// Lower case without "-" and "_", so "GB_2312-80", "gb-2312" and "x-gbk" meet their usual spelling.
QByteArray folded(QByteArrayView name) {
    QByteArray result;
    // Only A to Z are lowered, whatever the locale: " GB_2312-80 " becomes "gb231280".
    for (const char c : name.trimmed())
        if (c != '-' && c != '_')
            result += char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return result;
}

} // namespace

QByteArray supportedEncodingNamed(QByteArrayView name) {
    // Entries are compared with a folded name, so each must be lower case without "-" or "_", or
    // it would never match.
    static const QList<QByteArray> utf8{"utf8", "unicode11utf8", "xunicode20utf8"};
    static const QList<QByteArray> gb{"gb2312", "gbk",      "gb18030",         "xgbk",       "cp936",
                                      "ms936",  "euccn",    "xeuccn",          "windows936", "csgb2312",
                                      "csgbk",  "gb231280", "csiso58gb231280", "isoir58",    "chinese"};
    static const QList<QByteArray> big5{"big5",  "csbig5", "xxbig5",     "cnbig5",
                                        "cp950", "ms950",  "windows950", "big5hkscs"};
    const QByteArray key = folded(name);
    if (utf8.contains(key))
        return "UTF-8";
    if (gb.contains(key))
        return "GB18030";
    if (big5.contains(key))
        return "Big5";
    return {};
}
