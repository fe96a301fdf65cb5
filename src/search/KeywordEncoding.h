#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// The text encoding an engine expects its keyword in. Many Chinese sites still decode a query as GBK, a few
// Taiwanese ones as Big5; GB2312 and GBK keywords are written as GB18030, their superset.
enum class KeywordEncoding { Utf8, Gb18030, Big5 };

// A line of a category's encoding file: "UTF-8", "GBK", "GB2312", "GB18030" or "Big5" in any of the
// spellings supportedEncodingNamed knows ("utf8", "cp936", "gb-2312", ...). An empty line means UTF-8; any
// other name is unknown.
std::optional<KeywordEncoding> keywordEncodingNamed(QByteArrayView name);

// The encoding's name as messages show it.
QString keywordEncodingLabel(KeywordEncoding encoding);

struct EncodedKeyword {
    QByteArray bytes;
    // False when at least one character of the keyword had no place in the encoding.
    bool fits = true;
};

// The keyword in the encoding. A character the encoding cannot hold (们 in Big5, a lone surrogate half in
// any of them) becomes one "?", the substitute of Big5 and of Qt's UTF-8 encoder; nothing is dropped.
EncodedKeyword encodeKeyword(const QString& keyword, KeywordEncoding encoding);
