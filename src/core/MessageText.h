#pragma once

#include <QString>

// How much of a name or a file's line a message quotes: enough to know it by, short enough that a box stays
// readable and quick to lay out whatever length the data gives it.
inline constexpr qsizetype QuotedCharacters = 40;

// The text as a message quotes it: whole up to `characters` characters as the user counts them, else its
// first ones and "…", never cut inside a character.
QString cutForMessage(const QString& text, qsizetype characters = QuotedCharacters);
