// Line files: the splitter against the reading rule, reading from disk, and writing lines back.

#include "FuzzSupport.h"
#include "core/LineBuffer.h"
#include "core/TextFile.h"

using namespace fuzz;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    enterScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const LineBuffer buffer = LineBuffer::fromBytes(bytes);
    check(buffer.lines() == referenceLines(bytes, LineBuffer::MaxLineBytes),
          "lines differ from the reading rule", bytes);
    check(buffer.line(-1).isEmpty() && buffer.line(buffer.count()).isEmpty(),
          "a line outside the text is not empty");

    const QString path = QStringLiteral("lines.txt");
    writeFile(path, bytes);
    check(LineBuffer::load(path).lines() == buffer.lines(), "a file reads otherwise than its bytes");
    const qsizetype half = bytes.size() / 2;
    check(readFileStart(path, half) == bytes.left(half), "the start of a file is not its first bytes");

    // Lines hold no line end and are within the cut, so writing them and reading the text again gives them
    // back; every line is followed by CR LF.
    const QByteArray written = buffer.toBytes();
    qsizetype expectedSize = 0;
    for (const QByteArray& line : buffer.lines())
        expectedSize += line.size() + 2;
    check(written.size() == expectedSize && (written.isEmpty() || written.endsWith("\r\n")),
          "written lines are not each followed by CR LF", written);
    check(LineBuffer::fromBytes(written).lines() == buffer.lines(), "written lines read back otherwise",
          written);
    return 0;
}
