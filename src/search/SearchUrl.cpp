/*
 * Joins an engine's query address from parts escaped by different rules: head and tail, decoded
 * from the catalogue's GB bytes, keep the escapes they have, while the keyword's encoded bytes go
 * through Qt's percent-encoding.
 */
#include "search/SearchUrl.h"

#include "core/GbText.h"

namespace {

bool isHexDigit(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

bool startsEscape(const QString& text, qsizetype at) {
    // Two characters must follow the "%": for "%4" with at = 0, 0 + 2 < 2 is false, so that "%"
    // counts as stray.
    return at + 2 < text.size() && isHexDigit(text[at + 1]) && isHexDigit(text[at + 2]);
}

} // namespace

QString withStrayPercentsEscaped(const QString& text) {
    QString escaped;
    escaped.reserve(text.size());
    for (qsizetype at = 0; at < text.size(); ++at) {
        escaped += text[at];
        if (text[at] == u'%' && !startsEscape(text, at))
            escaped += QStringLiteral("25");
    }
    return escaped;
}

SearchRequest buildSearchRequest(const EngineQuery& engine, const QString& keyword) {
    const QString head = withStrayPercentsEscaped(fromGb(engine.head));
    // Reported as fitting, since no keyword is encoded; the tail is left out.
    if (!engine.usesKeyword)
        return SearchRequest{head, true};
    const EncodedKeyword encoded = encodeKeyword(keyword, engine.encoding);
    return SearchRequest{head + QString::fromLatin1(encoded.bytes.toPercentEncoding()) +
                             withStrayPercentsEscaped(fromGb(engine.tail)),
                         encoded.fits};
}
