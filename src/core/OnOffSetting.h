#pragma once

#include <QString>

// A setting kept in a small file of the working folder as one line: "0" off, "1" on. A missing, unreadable
// or other file means on.
bool readOnOffSetting(const QString& path);
// Replaces the file whole; fails with "Cannot create file <path>".
void writeOnOffSetting(const QString& path, bool on);
