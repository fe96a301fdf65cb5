#pragma once

#include <QByteArray>
#include <QString>

// The query address of one engine: URL head, keyword and URL tail joined, or the head alone for pages that
// take no keyword.
//
// The keyword is encoded to UTF-8 and percent-encoded (all but letters, digits and "-._~"; a blank becomes
// %20), so "C++", "C#" and "a&b" reach the engine as typed. Head and tail stay exactly as the catalogue
// holds them; the browser encodes any non-ASCII text in them as it does for a typed address.
QString buildSearchUrl(const QByteArray& head, const QString& keyword, const QByteArray& tail,
                       bool usesKeyword);
