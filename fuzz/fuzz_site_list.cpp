// Site lists: load, rewrite and append, each checked against the file format and against each other.
// Input: the file's text, then optionally 0x01, the appended entry's name, 0x01 and its address.

#include "FuzzSupport.h"
#include "core/LineBuffer.h"
#include "navigator/SiteListFile.h"

using namespace fuzz;

namespace {

// An entry as the navigator appends it: typed into a one-line field or read from a list, so it holds no
// line end and no more than one line's bytes.
QByteArray oneLine(QByteArray text) {
    text.replace('\r', "").replace('\n', "");
    return text.left(LineBuffer::MaxLineBytes);
}

QByteArray crLfText(const QList<QByteArray>& lines) {
    QByteArray text;
    for (const QByteArray& line : lines)
        text += line + "\r\n";
    return text;
}

void checkLoad(const QList<SiteEntry>& entries, const QList<QByteArray>& lines) {
    check(entries.size() == (lines.size() + 1) / 2, "entries are not the lines paired");
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QByteArray address = 2 * i + 1 < lines.size() ? lines[2 * i + 1] : QByteArray();
        check(entries[i].name == lines[2 * i] && entries[i].address == address,
              "an entry is not its two lines", entries[i].name + '|' + entries[i].address);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    enterScratchFolder();
    // Site lists are written only inside the navigator's folders.
    if (!QDir().mkpath(QStringLiteral("dh/za")))
        fail("cannot create the list folder");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QList<QByteArray> parts = fields(data, size, 3);
    const QByteArray& text = parts[0];
    const SiteEntry added{oneLine(parts[1]), oneLine(parts[2])};
    const QString listPath = QStringLiteral("dh/za/list.txt");
    const QString copyPath = QStringLiteral("dh/za/copy.txt");

    writeFile(listPath, text);
    const QList<SiteEntry> entries = loadSiteList(listPath);
    checkLoad(entries, referenceLines(text, LineBuffer::MaxLineBytes));

    // A rewrite writes name and address lines with CR LF, and reads back as the same entries.
    rewriteSiteList(copyPath, entries);
    QList<QByteArray> pairedLines;
    for (const SiteEntry& entry : entries)
        pairedLines << entry.name << entry.address;
    check(readFile(copyPath) == crLfText(pairedLines), "a rewritten list is not its entries' lines");
    check(loadSiteList(copyPath) == entries, "a rewritten list reads back otherwise");

    // An append keeps every line byte for byte (however long), pads an odd line count with an empty
    // address, adds the entry, and ends in a line end exactly when the file did or was empty.
    appendSiteEntry(listPath, added);
    const QByteArray appended = readFile(listPath);
    QList<QByteArray> expectedLines = referenceLines(text, -1);
    if (expectedLines.size() % 2 != 0)
        expectedLines << QByteArray();
    expectedLines << added.name << added.address;
    const bool endsWithEnd = text.isEmpty() || endsWithLineEnd(text);
    QByteArray expected = crLfText(expectedLines);
    if (!endsWithEnd)
        expected.chop(2);
    check(appended == expected, "an appended list is not the old lines and the entry", appended);
    check(loadSiteList(listPath) == QList<SiteEntry>(entries) << added,
          "an appended list reads back otherwise");

    check(noTemporaryFileLeft(QStringLiteral("dh/za")), "a save left its temporary file behind");
    return 0;
}
