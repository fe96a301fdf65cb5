// The start-up setting "sz.qor": decoding any file, and writing each mode and reading it back.

#include "FuzzSupport.h"
#include "core/LineBuffer.h"
#include "window/StartMode.h"

using namespace fuzz;

namespace {

// Only the whole first line counts: exactly "0", exactly "1", anything else (no line at all included) "2".
StartMode referenceMode(const QByteArray& text) {
    const QList<QByteArray> lines = referenceLines(text, -1);
    const QByteArray first = lines.isEmpty() ? QByteArray() : lines.first();
    if (first == "0")
        return StartMode::Search;
    if (first == "1")
        return StartMode::Navigator;
    return StartMode::NavigatorWithSites;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    enterScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString path = QStringLiteral("sz.qor");
    writeFile(path, text);
    const StartMode expected = referenceMode(text);
    check(readStartMode(path) == expected, "the file's mode differs from its first line", text.left(8));
    check(decodeStartMode(LineBuffer::fromBytes(text)) == expected, "decoding all lines differs");

    // Writing the mode gives the digit and CR LF, which reads back as the same mode.
    writeStartMode(expected, path);
    check(readFile(path) == QByteArray(1, char(expected)) + "\r\n",
          "the written setting is not digit and CR LF");
    check(readStartMode(path) == expected, "a written mode reads back otherwise");
    check(noTemporaryFileLeft(), "a save left its temporary file behind");
    return 0;
}
