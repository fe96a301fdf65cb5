#pragma once

#include <QString>

class LineBuffer;

// The one user setting: how the program starts. Stored in "sz.qor" as one line holding the digit.
enum class StartMode : char {
    Search = '0',            // stay in search mode
    Navigator = '1',         // navigator mode with every numbered page closed
    NavigatorWithSites = '2' // navigator mode, then the navigator opens its default sites
};

inline const QString StartModeFile = QStringLiteral("sz.qor");

// Only the first line counts, compared whole and byte for byte: exactly "0", else exactly "1", else "2"
// (an empty file, blanks around a digit and any other text all mean "2").
StartMode decodeStartMode(const LineBuffer& lines);
// Fails with "Cannot open file sz.qor".
StartMode readStartMode(const QString& path = StartModeFile);
// The digit and CR LF, replacing the file whole; fails with "Cannot create file sz.qor".
void writeStartMode(StartMode mode, const QString& path = StartModeFile);
