#pragma once

#include "search/KeywordEncoding.h"

#include <QByteArray>
#include <QString>

// What the catalogue says about querying one engine: URL head and tail as its files hold them, the encoding
// its keyword goes in, and whether its page takes a keyword at all.
struct EngineQuery {
    QByteArray head;
    QByteArray tail;
    KeywordEncoding encoding = KeywordEncoding::Utf8;
    bool usesKeyword = true;
};

struct SearchRequest {
    QString url;
    // False when a character of the keyword had no place in the engine's encoding and went as "?".
    bool keywordFits = true;
};

// The query address of one engine: URL head, keyword and URL tail joined, or the head alone for pages that
// take no keyword.
//
// The keyword is encoded in the engine's encoding and percent-encoded (all but letters, digits and "-._~";
// a blank becomes %20), so "C++", "C#" and "a&b" reach the engine as typed. Head and tail go as the
// catalogue holds them, each on its own: see withStrayPercentsEscaped. The browser encodes any non-ASCII
// text in them as it does for a typed address.
SearchRequest buildSearchRequest(const EngineQuery& engine, const QString& keyword);

// An engine's own text with every "%" that does not start an escape ("%" and two hex digits) written as
// "%25", so that it goes out as the catalogue writes it: "100%" as "100%25", "%E4%B8%AD" unchanged. The
// browser reads an address with one stray "%" as text to be escaped throughout, which would escape the
// keyword's "%" once more; and a head that ends in "%" must not join the keyword's first escape.
QString withStrayPercentsEscaped(const QString& text);

