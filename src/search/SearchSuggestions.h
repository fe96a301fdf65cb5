#pragma once

#include "search/KeywordEncoding.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Suggestions as the user types: an engine that publishes a suggestion service has its address in its
// category's e.txt, line n for engine n, "%s" where the typed text goes (the engine editor's notation, see
// SearchAddressText.h); an empty or missing line means none.

// An answer larger than this is refused whole: a service sends a few hundred bytes.
inline constexpr qsizetype MaxSuggestionAnswerBytes = 64 * 1024;
// The popup shows at most this many suggestions of one answer.
inline constexpr int MaxSuggestions = 10;

// The words of a suggestion answer, in its order. Three shapes are read, whatever service sent them:
// OpenSearch suggestions ["text", ["word", ...]], {"g": [{"q": "word"}, ...]} and
// {"result": [{"word": "word"}, ...]}. The body is UTF-8 unless the content type names GBK, GB2312 or
// GB18030; a body that is not valid in its encoding, not JSON, of another shape or larger than
// MaxSuggestionAnswerBytes gives none. Each word becomes one line of plain text (control characters and
// line breaks as blanks, runs of blanks as one), cut to maxCharacters; empty words and repeats are dropped.
QStringList readSuggestionAnswer(const QByteArray& body, const QByteArray& contentType, int maxCharacters);

// The address that asks a suggestion service about `text`: the text in the engine's keyword encoding,
// escaped as a search escapes a keyword, in place of "%s". Empty when the address is not an http or https
// address with exactly one "%s".
QString suggestionRequest(const QString& address, KeywordEncoding encoding, const QString& text);

// Whether an address can ask a suggestion service, for the engine editor: empty, or http or https with one
// "%s".
bool isSuggestionAddress(const QString& address);

// Whether suggestions are asked, kept in "jy.qor" as one line: "0" off, "1" on. A missing, unreadable or
// other file means on.
inline const QString SuggestionSettingFile = QStringLiteral("jy.qor");
bool readSuggestionsOn(const QString& path = SuggestionSettingFile);
// Replaces the file whole; fails with "Cannot create file jy.qor".
void writeSuggestionsOn(bool on, const QString& path = SuggestionSettingFile);
