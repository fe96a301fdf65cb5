/*
 * Builds the script call that reads a result page and turns the script's answer into a
 * PageReading. The rule and the limits go out as JSON arguments; what comes back is taken apart
 * field by field, with its texts shortened and its addresses tested by isKeptAddress. Entries
 * without a usable address or title are dropped on the way, so a reading may hold fewer results
 * than the script sent.
 */
#include "results/PageReading.h"

#include "results/ReaderScript.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

namespace {

// A value that is not a string gives an empty text, so numbers or nested objects from the answer
// are not turned into words.
QString plainText(const QVariant& value, int maxCharacters) {
    if (value.typeId() != QMetaType::QString)
        return {};
    // The first cut, at twice the limit, bounds the work on a huge text yet leaves room for the
    // white space that simplified() then collapses.
    QString text = value.toString().left(maxCharacters * 2).simplified();
    // A cut between the halves of a surrogate pair would leave half a character.
    if (text.size() > maxCharacters)
        text.truncate(text.at(maxCharacters - 1).isHighSurrogate() ? maxCharacters - 1 : maxCharacters);
    // Format characters include the marks that reverse the writing direction or take no width.
    // Each is replaced by one space, so the length stays within the limit.
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            c = u' ';
    return text;
}

} // namespace

bool isKeptAddress(const QString& address, int maxCharacters) {
    if (address.isEmpty() || address.size() > maxCharacters)
        return false;
    // Strict mode refuses malformed addresses instead of repairing them. QUrl gives the scheme in
    // lower case, so the comparisons below also hold for "HTTP".
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == u"http" || scheme == u"https" || scheme == u"ftp");
}

QString readingScript(const std::optional<ResultRule>& rule, const ReadingLimits& limits) {
    const QJsonObject limitsJson{{QStringLiteral("results"), limits.results},
                                 {QStringLiteral("ms"), limits.scriptMilliseconds},
                                 {QStringLiteral("title"), limits.titleCharacters},
                                 {QStringLiteral("address"), limits.addressCharacters},
                                 {QStringLiteral("snippet"), limits.snippetCharacters},
                                 {QStringLiteral("site"), limits.siteCharacters}};
    // The literal null makes the script skip its rule part and go straight to the general reader.
    const QByteArray ruleJson =
        rule ? QJsonDocument(ruleAsJson(*rule)).toJson(QJsonDocument::Compact) : QByteArray("null");
    // The arg() taking all three texts replaces the markers in one pass, so a "%2" inside a rule's
    // text is not filled in by mistake. The parentheses around %1 make the function an expression
    // that can be called at once.
    return QStringLiteral("(%1)(%2,%3)")
        .arg(resultReaderSource(), QString::fromUtf8(ruleJson),
             QString::fromUtf8(QJsonDocument(limitsJson).toJson(QJsonDocument::Compact)));
}

// An answer that is not a map, such as an invalid one, turns into an empty map and so into an
// empty reading with its flags false.
PageReading readingFromAnswer(const QVariant& answer, const ReadingLimits& limits) {
    PageReading reading;
    const QVariantMap map = answer.toMap();
    reading.cutShort = map.value(QStringLiteral("cutShort")).toBool();
    reading.byRule = map.value(QStringLiteral("byRule")).toBool();
    reading.ruleFailed = map.value(QStringLiteral("ruleFailed")).toBool();
    reading.failure = map.value(QStringLiteral("failure")).toString().left(200);
    reading.milliseconds = map.value(QStringLiteral("ms")).toDouble();
    const QVariantList results = map.value(QStringLiteral("results")).toList();
    for (const QVariant& item : results) {
        // Counts kept results only: with a limit of 100, dropped entries do not use up places, and
        // any entry left after the hundredth marks the reading as cut short.
        if (reading.results.size() >= limits.results) {
            reading.cutShort = true;
            break;
        }
        const QVariantMap found = item.toMap();
        FoundResult result;
        result.address = found.value(QStringLiteral("address")).toString();
        if (!isKeptAddress(result.address, limits.addressCharacters))
            continue;
        result.link = found.value(QStringLiteral("link")).toString();
        // The link is only the way to open the result, so a bad one is replaced by the address,
        // which has already passed the test, and the result stays.
        if (!isKeptAddress(result.link, limits.addressCharacters))
            result.link = result.address;
        result.title = plainText(found.value(QStringLiteral("title")), limits.titleCharacters);
        result.snippet = plainText(found.value(QStringLiteral("snippet")), limits.snippetCharacters);
        result.site = plainText(found.value(QStringLiteral("site")), limits.siteCharacters);
        result.viaEngine = found.value(QStringLiteral("viaEngine")).toBool();
        if (result.title.isEmpty())
            continue;
        reading.results.append(result);
    }
    return reading;
}
