#include "window/StartMode.h"

#include "core/LineBuffer.h"
#include "core/TextFile.h"

StartMode decodeStartMode(const LineBuffer& lines) {
    const QByteArray first = lines.line(0);
    if (first == "0")
        return StartMode::Search;
    if (first == "1")
        return StartMode::Navigator;
    return StartMode::NavigatorWithSites;
}

StartMode readStartMode(const QString& path) {
    // Only the first line counts, and a line is cut to 4096 bytes: a huge file costs no more than that.
    return decodeStartMode(LineBuffer::fromBytes(readFileStart(path, LineBuffer::MaxLineBytes + 1)));
}

void writeStartMode(StartMode mode, const QString& path) {
    replaceFileAtomically(path, QByteArray(1, char(mode)) + "\r\n");
}
