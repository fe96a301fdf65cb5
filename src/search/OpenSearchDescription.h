#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

// The engine an OpenSearch description file declares, as the catalogue would hold it.
struct OpenSearchEngine {
    QString name;     // ShortName, blanks and line breaks folded, cut to what the editor takes; may be empty
    QString head;     // the text/html URL template before {searchTerms}
    QString tail;     // and after it
    QString encoding; // the first InputEncoding the search knows, as written; empty for none (UTF-8)
    // The ShortName's length in characters when it was longer than the name kept, else 0.
    qsizetype nameCutFrom = 0;
    // The application/x-suggestions+json address with "%s" for the text, as the engine editor writes it;
    // empty for none.
    QString suggestions{};
};

struct OpenSearchReading {
    // Set when the description is usable; otherwise problem says why, in words for the user.
    std::optional<OpenSearchEngine> engine;
    QString problem;
};

inline constexpr qsizetype MaxOpenSearchDescriptionBytes = 64 * 1024;

// Reads a description fetched from `address` (relative templates resolve against it). The first Url of type
// text/html that lists results (no rel, or rel="results") is the search address: {searchTerms} marks the
// keyword's place, {inputEncoding} and the other parameters OpenSearch defines are filled in, other optional
// parameters ({name?}) are dropped, and Param children of a GET Url join its query. Not usable: a text that
// is not XML or not an OpenSearch description, one larger than 64 KB, one without such a Url, a template
// that is not http or https, posts its query, has no or several {searchTerms} or requires a parameter
// nobody knows, and a description whose every InputEncoding is one the search cannot send.
OpenSearchReading readOpenSearchDescription(const QByteArray& bytes, const QUrl& address);

// The host the engine's searches go to when it is another site than the page's (the user should know where
// the keywords go); empty when it is the page's own host, a host under it or one it is under ("www." aside).
QString otherSearchSite(const OpenSearchEngine& engine, const QUrl& page);

// The box text for a description that gives no engine: that it cannot be added, and why on a line of its own,
// so that a box of ordinary width never wraps the reason.
QString refusalText(const QString& problem);
