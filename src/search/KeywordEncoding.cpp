#include "search/KeywordEncoding.h"

#include "core/EncodingNames.h"

#include <QStringEncoder>

namespace {

constexpr char Substitute = '?';

QStringEncoder encoderFor(KeywordEncoding encoding) {
    constexpr auto flags = QStringConverter::Flag::Stateless;
    switch (encoding) {
    case KeywordEncoding::Utf8:
        return QStringEncoder(QStringConverter::Utf8, flags);
    case KeywordEncoding::Gb18030:
        return QStringEncoder("GB18030", flags);
    case KeywordEncoding::Big5:
        return QStringEncoder("Big5", flags);
    }
    return QStringEncoder(QStringConverter::Utf8, flags);
}

// Length in UTF-16 units of the character at `at`: 2 for a surrogate pair, 1 for anything else, a lone
// surrogate half included.
qsizetype characterLength(const QString& text, qsizetype at) {
    return at + 1 < text.size() && text[at].isHighSurrogate() && text[at + 1].isLowSurrogate() ? 2 : 1;
}

} // namespace

std::optional<KeywordEncoding> keywordEncodingNamed(QByteArrayView name) {
    if (name.trimmed().isEmpty())
        return KeywordEncoding::Utf8;
    const QByteArray supported = supportedEncodingNamed(name);
    if (supported == "UTF-8")
        return KeywordEncoding::Utf8;
    if (supported == "GB18030")
        return KeywordEncoding::Gb18030;
    if (supported == "Big5")
        return KeywordEncoding::Big5;
    return std::nullopt;
}

QString keywordEncodingLabel(KeywordEncoding encoding) {
    switch (encoding) {
    case KeywordEncoding::Utf8:
        return QStringLiteral("UTF-8");
    case KeywordEncoding::Gb18030:
        return QStringLiteral("GB18030");
    case KeywordEncoding::Big5:
        return QStringLiteral("Big5");
    }
    return QString();
}

EncodedKeyword encodeKeyword(const QString& keyword, KeywordEncoding encoding) {
    QStringEncoder whole = encoderFor(encoding);
    EncodedKeyword result{whole.encode(keyword), true};
    if (!whole.hasError())
        return result;
    // Some character did not fit. The converters differ in what they put in its place (ICU leaves out
    // characters that are normally invisible, and a lone surrogate half at the end), so the keyword is
    // written again character by character, each misfit as one substitute.
    result.bytes.clear();
    result.fits = false;
    for (qsizetype at = 0; at < keyword.size();) {
        const qsizetype length = characterLength(keyword, at);
        QStringEncoder one = encoderFor(encoding);
        const QByteArray bytes = one.encode(QStringView(keyword).mid(at, length));
        if (one.hasError())
            result.bytes += Substitute;
        else
            result.bytes += bytes;
        at += length;
    }
    return result;
}
