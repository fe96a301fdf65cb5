#include "search/SearchUrl.h"

#include "core/GbText.h"

SearchRequest buildSearchRequest(const EngineQuery& engine, const QString& keyword) {
    if (!engine.usesKeyword)
        return SearchRequest{fromGb(engine.head), true};
    const EncodedKeyword encoded = encodeKeyword(keyword, engine.encoding);
    return SearchRequest{fromGb(engine.head) + QString::fromLatin1(encoded.bytes.toPercentEncoding()) +
                             fromGb(engine.tail),
                         encoded.fits};
}
