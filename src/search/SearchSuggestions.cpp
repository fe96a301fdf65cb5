/*
 * Reads a suggestion service's answer into a few plain lines, builds the address that asks one and
 * keeps the on/off setting. An answer is measured, decoded to UTF-8, parsed and searched for
 * words, and a stage that fails ends it with an empty list. The words are then flattened, cut and
 * compared one at a time until the popup is full. The engine editor's address check builds a trial
 * request, so both follow one rule.
 */
#include "search/SearchSuggestions.h"

#include "core/GbText.h"
#include "core/OnOffSetting.h"
#include "search/SearchAddressText.h"
#include "search/SearchUrl.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <QUrl>

namespace {

bool namesGbCharset(const QByteArray& contentType) {
    for (const QByteArray& part : contentType.split(';')) {
        const QByteArray pair = part.trimmed().toLower();
        if (!pair.startsWith("charset="))
            continue;
        const QByteArray name = pair.mid(8).replace('"', "").trimmed();
        return name == "gbk" || name == "gb2312" || name == "gb18030" || name == "cp936";
    }
    return false;
}

// JSON reads as UTF-8; a GB body is turned into UTF-8 first, one that does not decode cleanly is refused.
std::optional<QByteArray> asUtf8(const QByteArray& body, const QByteArray& contentType) {
    // GB18030 extends GB2312 and GBK, so one decoder reads them all.
    QStringDecoder decoder(namesGbCharset(contentType) ? "GB18030" : "UTF-8");
    if (!decoder.isValid())
        return std::nullopt;
    // decode() does its work on becoming a QString, so hasError() tells something only after this
    // line.
    const QString text = decoder.decode(body);
    if (decoder.hasError())
        return std::nullopt;
    return text.toUtf8();
}

// A missing key, a wrong type or an index past the end reads as an empty array, object or string,
// so an unexpected shape gives no words, or empty ones, without a check at each step.
QStringList wordsOf(const QJsonDocument& document) {
    QStringList words;
    if (document.isArray()) {
        for (const QJsonValue word : document.array().at(1).toArray())
            words.append(word.toString());
        return words;
    }
    const QJsonObject object = document.object();
    if (object.contains(QLatin1String("g"))) {
        for (const QJsonValue entry : object.value(QLatin1String("g")).toArray())
            words.append(entry.toObject().value(QLatin1String("q")).toString());
    } else {
        for (const QJsonValue entry : object.value(QLatin1String("result")).toArray())
            words.append(entry.toObject().value(QLatin1String("word")).toString());
    }
    return words;
}

// Control characters such as U+0007 are no blanks to simplified(), so they are made blanks before
// it runs.
QString plainLine(const QString& word, int maxCharacters) {
    QString line;
    for (const QChar c : word)
        line += c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
                        c == QChar::ParagraphSeparator
                    ? QChar(u' ')
                    : c;
    line = line.simplified();
    if (line.size() > maxCharacters) {
        qsizetype end = qMax(0, maxCharacters);
        // A cut between the halves of a surrogate pair moves back one unit: limit 4 with a pair at
        // indexes 3 and 4 keeps 3 units.
        if (end > 0 && line.at(end - 1).isHighSurrogate())
            --end;
        line.truncate(end);
    }
    return line;
}

} // namespace

QStringList readSuggestionAnswer(const QByteArray& body, const QByteArray& contentType, int maxCharacters) {
    if (body.size() > MaxSuggestionAnswerBytes)
        return {};
    const std::optional<QByteArray> utf8 = asUtf8(body, contentType);
    if (!utf8)
        return {};
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(*utf8, &error);
    if (error.error != QJsonParseError::NoError)
        return {};
    QStringList shown;
    for (const QString& word : wordsOf(document)) {
        const QString line = plainLine(word, maxCharacters);
        // Compared after the cut, so two long words that differ only beyond maxCharacters show
        // once.
        if (!line.isEmpty() && !shown.contains(line))
            shown.append(line);
        // Counts the lines kept, so empty words and repeats use up no place.
        if (shown.size() == MaxSuggestions)
            break;
    }
    return shown;
}

namespace {

bool isWebAddress(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
           !url.host().isEmpty();
}

} // namespace

QString suggestionRequest(const QString& address, KeywordEncoding encoding, const QString& text) {
    const SplitSearchAddress split = splitSearchAddress(address);
    if (split.keywordPlaces != 1)
        return {};
    const QString request =
        buildSearchRequest(EngineQuery{toGb(split.head), toGb(split.tail), encoding, true}, text).url;
    return isWebAddress(request) ? request : QString();
}

bool isSuggestionAddress(const QString& address) {
    return address.isEmpty() ||
           !suggestionRequest(address, KeywordEncoding::Utf8, QStringLiteral("a")).isEmpty();
}

bool readSuggestionsOn(const QString& path) {
    return readOnOffSetting(path);
}

void writeSuggestionsOn(bool on, const QString& path) {
    writeOnOffSetting(path, on);
}
