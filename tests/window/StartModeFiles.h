#pragma once

#include "window/StartMode.h"

#include <QByteArray>

#include <array>
#include <ostream>

// The start-up setting files that matter, with the mode each one means: read by the decoding test and by
// the settings dialog test, which must select the button of that mode.
struct SettingFileCase {
    const char* name;
    QByteArray file;
    StartMode mode;
};

inline void PrintTo(const SettingFileCase& row, std::ostream* os) {
    *os << row.name;
}

inline const std::array<SettingFileCase, 11> startModeFiles{{
    {"Zero", "0\r\n", StartMode::Search},
    {"One", "1\r\n", StartMode::Navigator},
    {"Two", "2\r\n", StartMode::NavigatorWithSites},
    {"ZeroWithBlanks", "0  \r\n", StartMode::NavigatorWithSites},
    {"OneWithoutLineEnd", "1", StartMode::Navigator},
    {"Empty", "", StartMode::NavigatorWithSites},
    {"OnlyLineEnd", "\r\n", StartMode::NavigatorWithSites},
    {"ZeroThenOne", "0\r\n1\r\n", StartMode::Search},
    {"LeadingZero", "01\r\n", StartMode::NavigatorWithSites},
    {"OneBlank", "1 ", StartMode::NavigatorWithSites},
    {"LoneCrEnd", "1\r2", StartMode::Navigator},
}};
