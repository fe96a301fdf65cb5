/*
 * Maps the many spellings of an encoding name to one usual name by folding the input to a key and
 * looking it up in fixed alias lists. A second function builds on that result and widens the two
 * smaller Chinese sets to GB18030.
 */
#include "core/EncodingNames.h"

#include <QList>

namespace {

// Lower case without "-" and "_", so "GB_2312-80", "gb-2312" and "x-gbk" meet their usual spelling.
QByteArray folded(QByteArrayView name) {
    QByteArray result;
    // Trimming drops outer whitespace only; letters are lowered by ASCII range, so the locale
    // plays no part.
    for (const char c : name.trimmed())
        if (c != '-' && c != '_')
            result += char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return result;
}

} // namespace

QByteArray usualEncodingName(QByteArrayView name) {
    // Aliases must be stored already folded, or they never match: "GB_2312-80" arrives as
    // "gb231280".
    static const QList<QByteArray> utf8{"utf8", "unicode11utf8", "xunicode20utf8"};
    static const QList<QByteArray> gb2312{"gb2312",   "euccn",           "xeuccn",  "csgb2312",
                                          "gb231280", "csiso58gb231280", "isoir58", "chinese"};
    static const QList<QByteArray> gbk{"gbk", "xgbk", "cp936", "ms936", "windows936", "csgbk"};
    static const QList<QByteArray> big5{"big5",  "csbig5", "xxbig5",     "cnbig5",
                                        "cp950", "ms950",  "windows950", "big5hkscs"};
    const QByteArray key = folded(name);
    if (utf8.contains(key))
        return "UTF-8";
    if (gb2312.contains(key))
        return "GB2312";
    if (gbk.contains(key))
        return "GBK";
    if (key == "gb18030")
        return "GB18030";
    if (big5.contains(key))
        return "Big5";
    return {};
}

// "x-gbk" folds to "xgbk", becomes GBK and returns GB18030; UTF-8 and Big5 pass through, and an
// unknown name stays empty.
QByteArray supportedEncodingNamed(QByteArrayView name) {
    const QByteArray usual = usualEncodingName(name);
    // GB18030 holds all of GB2312 and GBK.
    return usual == "GB2312" || usual == "GBK" ? QByteArray("GB18030") : usual;
}
