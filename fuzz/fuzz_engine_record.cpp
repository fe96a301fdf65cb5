// The engines' record "yq.qor": reading any file, and writing what was read and reading it back.

#include "FuzzSupport.h"
#include "core/LineBuffer.h"
#include "search/EngineRecord.h"

using namespace fuzz;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    enterScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    const EngineRecord::Records records = EngineRecord::fromFileBytes(text);
    QSet<EngineKey> seen;
    for (const auto& [engine, loads] : records) {
        check(!seen.contains(engine), "an engine read twice", engine.name.left(16));
        seen.insert(engine);
        check(!loads.isEmpty() && loads.size() <= EngineRecord::MaxLoads,
              "an engine's searches out of bounds");
    }

    // What was read is written one line a search, each a whole line, and reads back the same.
    const QByteArray written = EngineRecord::toFileBytes(records);
    qsizetype lines = 0;
    LineBuffer::forEachLine(written, [&](QByteArrayView line) {
        ++lines;
        check(line.size() < LineBuffer::MaxLineBytes, "a written line reaches the line limit");
    });
    qsizetype searches = 0;
    for (const auto& entry : records)
        searches += entry.second.size();
    check(lines == searches, "the file does not hold one line a search");
    check(written.isEmpty() || written.endsWith("\r\n"), "the file does not end with CR LF");
    check(EngineRecord::fromFileBytes(written) == records, "the written record reads back otherwise",
          written.left(64));

    // Recording into the file read and saving keeps its bytes in step with the record.
    writeFile(EngineRecord::DefaultPath, text);
    EngineRecord record;
    const EngineKey engine{QStringLiteral("ty"), "x"};
    record.record(engine, {{LoadFailure::TimedOut, 0}, 30000});
    check(record.save() == FileWrite::Written, "the save of a record failed");
    check(EngineRecord::fromFileBytes(readFile(EngineRecord::DefaultPath)).size() >= 1,
          "a record left no line");
    check(record.loads(engine).back() == EngineLoad{{LoadFailure::TimedOut, 0}, 30000},
          "the record lost a search");
    check(noTemporaryFileLeft(), "a save left its temporary file behind");
    return 0;
}
