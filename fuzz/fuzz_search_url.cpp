// Query addresses from URL head, keyword and URL tail.
// Input: the head, then optionally 0x01, the keyword in UTF-8, 0x01 and the tail. An input without a
// keyword field stands for an engine that takes no keyword.

#include "FuzzSupport.h"
#include "core/GbText.h"
#include "search/SearchUrl.h"

using namespace fuzz;

namespace {

bool isUnreserved(QChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-' ||
           c == u'.' || c == u'_' || c == u'~';
}

bool isHexDigit(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F');
}

// Unreserved characters stand for themselves, every other byte of the UTF-8 text is "%" and two upper-case
// hex digits.
bool isPercentEncodingOf(const QString& encoded, const QByteArray& utf8) {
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
            return false;
        }
    }
    return decoded == utf8;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const bool usesKeyword = input.contains('\x01');
    const QList<QByteArray> parts = fields(data, size, 3);
    const QByteArray& head = parts[0];
    const QString keyword = QString::fromUtf8(parts[1]);
    const QByteArray& tail = parts[2];

    const QString url = buildSearchUrl(head, keyword, tail, usesKeyword);
    const QString shownHead = fromGb(head);
    if (!usesKeyword) {
        check(url == shownHead, "an engine without keyword does not get its head alone");
        return 0;
    }
    const QString shownTail = fromGb(tail);
    check(url.startsWith(shownHead) && url.endsWith(shownTail) &&
              url.size() >= shownHead.size() + shownTail.size(),
          "the address is not head, keyword and tail", url.toUtf8());
    const QString encoded = url.mid(shownHead.size(), url.size() - shownHead.size() - shownTail.size());
    check(isPercentEncodingOf(encoded, keyword.toUtf8()), "the keyword is not percent-encoded UTF-8",
          encoded.toUtf8());
    return 0;
}
