/*
 * Keeps a switch as the first line of a file.
 */
#include "core/OnOffSetting.h"

#include "core/Failure.h"
#include "core/LineBuffer.h"
#include "core/TextFile.h"

bool readOnOffSetting(const QString& path) {
    try {
        // Only a first line of exactly "0" means off; an empty file or "00" reads as on.
        return LineBuffer::fromBytes(readFileStart(path, LineBuffer::MaxLineBytes + 1)).line(0) != "0";
    } catch (const Failure&) {
        return true;
    }
}

void writeOnOffSetting(const QString& path, bool on) {
    replaceFileAtomically(path, on ? QByteArrayLiteral("1\r\n") : QByteArrayLiteral("0\r\n"));
}
