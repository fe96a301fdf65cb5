// What a suggestion service answers, and the address that asks it: whatever the body, the words shown are
// few, plain single lines within the field's limit, each once; an asking address is a web address or none.
// The input is the content type, the body, the service's address and the typed text, split at byte 0x01.

#include "FuzzSupport.h"
#include "search/SearchSuggestions.h"

#include <QUrl>

using namespace fuzz;

namespace {

constexpr int FieldCharacters = 40;

void checkAnswer(const QByteArray& body, const QByteArray& contentType) {
    const QStringList words = readSuggestionAnswer(body, contentType, FieldCharacters);
    check(words.size() <= MaxSuggestions, "more suggestions than shown", body);
    check(body.size() <= MaxSuggestionAnswerBytes || words.isEmpty(), "an answer past its cap read", body);
    for (const QString& word : words) {
        check(!word.isEmpty() && word.size() <= FieldCharacters, "a word empty or past the field",
              word.toUtf8());
        check(words.count(word) == 1, "a word shown twice", word.toUtf8());
        for (const QChar c : word)
            check(c.category() != QChar::Other_Control && c != QChar::LineSeparator &&
                      c != QChar::ParagraphSeparator,
                  "a control character or line break in a word", word.toUtf8());
    }
}

void checkRequest(const QByteArray& address, const QByteArray& text) {
    for (const KeywordEncoding encoding :
         {KeywordEncoding::Utf8, KeywordEncoding::Gb18030, KeywordEncoding::Big5}) {
        const QString asked =
            suggestionRequest(QString::fromUtf8(address), encoding, QString::fromUtf8(text));
        if (asked.isEmpty())
            continue;
        check(isSuggestionAddress(QString::fromUtf8(address).trimmed()) ||
                  isSuggestionAddress(QString::fromUtf8(address)),
              "an address asked that the editor refuses", address);
        const QUrl url(asked);
        check(url.isValid() &&
                  (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")),
              "an asking address that is no web address", asked.toUtf8());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QList<QByteArray> parts = fields(data, size, 4);
    checkAnswer(parts[1], parts[0]);
    checkRequest(parts[2], parts[3]);
    return 0;
}
