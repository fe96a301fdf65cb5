// Query addresses from URL head, keyword, URL tail and the engine's keyword encoding.
// Input: the head, then optionally 0x01, the keyword in UTF-16LE (any units, lone surrogate halves too),
// 0x01, the tail, 0x01 and a line of the encoding file. An input without a keyword field stands for an engine
// that takes no keyword.

#include "FuzzSupport.h"
#include "core/GbText.h"
#include "search/KeywordEncoding.h"
#include "search/SearchUrl.h"

#include <QStringDecoder>
#include <QUrl>

using namespace fuzz;

namespace {

bool isUnreserved(QChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-' ||
           c == u'.' || c == u'_' || c == u'~';
}

bool isHexDigit(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F');
}

// Unreserved characters stand for themselves, every other byte is "%" and two upper-case hex digits.
std::optional<QByteArray> percentDecoded(const QString& encoded) {
    QByteArray decoded;
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        const QChar c = encoded[i];
        if (isUnreserved(c)) {
            decoded += char(c.unicode());
        } else if (c == u'%' && i + 2 < encoded.size() && isHexDigit(encoded[i + 1]) &&
                   isHexDigit(encoded[i + 2])) {
            decoded += char(encoded.mid(i + 1, 2).toUInt(nullptr, 16));
            i += 2;
        } else {
            return std::nullopt;
        }
    }
    return decoded;
}

// The characters of a text, a lone surrogate half counting as one.
QList<char32_t> characters(const QString& text) {
    QList<char32_t> result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i + 1 < text.size() && text[i].isHighSurrogate() && text[i + 1].isLowSurrogate()) {
            result.append(QChar::surrogateToUcs4(text[i], text[i + 1]));
            ++i;
        } else {
            result.append(text[i].unicode());
        }
    }
    return result;
}

QString fromUtf16Le(const QByteArray& bytes) {
    QString text;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        text += QChar(char16_t(quint8(bytes[i]) | quint8(bytes[i + 1]) << 8));
    return text;
}

const char* decoderName(KeywordEncoding encoding) {
    switch (encoding) {
    case KeywordEncoding::Utf8:
        return "UTF-8";
    case KeywordEncoding::Gb18030:
        return "GB18030";
    case KeywordEncoding::Big5:
        return "Big5";
    }
    return "UTF-8";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const bool usesKeyword = input.contains('\x01');
    const QList<QByteArray> parts = fields(data, size, 4);
    const QByteArray& head = parts[0];
    const QString keyword = fromUtf16Le(parts[1]);
    const QByteArray& tail = parts[2];
    const std::optional<KeywordEncoding> encoding = keywordEncodingNamed(parts[3]);
    if (!encoding)
        return 0;

    const SearchRequest request =
        buildSearchRequest(EngineQuery{head, tail, *encoding, usesKeyword}, keyword);
    const QString& url = request.url;
    // The engine's own text goes as written, each stray "%" as "%25": no "%" is left that the browser could
    // read as the start of an escape that is not there.
    const QString shownHead = withStrayPercentsEscaped(fromGb(head));
    for (qsizetype i = url.indexOf(u'%'); i >= 0; i = url.indexOf(u'%', i + 1))
        check(i + 2 < url.size() && isHexDigit(url[i + 1].toUpper()) && isHexDigit(url[i + 2].toUpper()),
              "a stray \"%\" is left in the address", url.toUtf8());
    if (!usesKeyword) {
        check(url == shownHead && request.keywordFits,
              "an engine without keyword does not get its head alone");
        return 0;
    }
    const QString shownTail = withStrayPercentsEscaped(fromGb(tail));
    check(url.startsWith(shownHead) && url.endsWith(shownTail) &&
              url.size() >= shownHead.size() + shownTail.size(),
          "the address is not head, keyword and tail", url.toUtf8());
    const QString encoded = url.mid(shownHead.size(), url.size() - shownHead.size() - shownTail.size());
    const std::optional<QByteArray> bytes = percentDecoded(encoded);
    check(bytes.has_value(), "the keyword is not percent-encoded", encoded.toUtf8());

    if (*encoding == KeywordEncoding::Utf8)
        check(encoded == QString::fromLatin1(QUrl::toPercentEncoding(keyword)),
              "a UTF-8 keyword is not sent as it always was", encoded.toUtf8());

    // Read back, the bytes give the keyword character for character, each that did not fit as "?".
    QStringDecoder decoder(decoderName(*encoding),
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    const QList<char32_t> sent = characters(decoder.decode(*bytes));
    const QList<char32_t> typed = characters(keyword);
    check(!decoder.hasError() && sent.size() == typed.size(), "the keyword's characters do not come back",
          bytes->toHex());
    bool allBack = true;
    for (qsizetype i = 0; i < typed.size(); ++i) {
        if (sent[i] == typed[i])
            continue;
        allBack = false;
        check(sent[i] == U'?', "a character that did not fit is not sent as \"?\"", bytes->toHex());
    }
    check(request.keywordFits == allBack, "the misfit flag does not say whether every character fit",
          bytes->toHex());
    return 0;
}
