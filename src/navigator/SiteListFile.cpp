/*
 * Reads a text as alternating name and address lines, and writes it back either from entries or by
 * extending the existing text. Appending works on the raw text rather than on parsed entries, so
 * an address-less name can be padded before the new pair goes in. The functions that write check
 * the folder first and then hand the complete new text to one atomic replace.
 */
#include "navigator/SiteListFile.h"

#include "core/Failure.h"
#include "core/LineBuffer.h"
#include "core/TextFile.h"
#include "navigator/NavigatorPaths.h"

namespace {

const QByteArray CrLf("\r\n");

// Every lone CR and lone LF becomes CR LF; CR LF stays.
QByteArray withCrLfLineEnds(const QByteArray& text) {
    QByteArray result;
    result.reserve(text.size() + text.size() / 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '\r' || c == '\n') {
            result += CrLf;
            // Skips the LF of a CR LF pair, which would otherwise count as a second line end and
            // shift the pairing.
            if (c == '\r' && i + 1 < text.size() && text.at(i + 1) == '\n')
                ++i;
        } else {
            result += c;
        }
    }
    return result;
}

// Lines of a text whose line ends are all CR LF.
qsizetype lineCount(const QByteArray& crLfText) {
    const qsizetype ends = crLfText.count(CrLf);
    // An unterminated last line counts too: "A\r\nB" has one line end but two lines.
    return crLfText.isEmpty() || crLfText.endsWith(CrLf) ? ends : ends + 1;
}

void refuseOutsideListFolders(const QString& path) {
    if (!isSiteListPath(path))
        throw Failure::cannotCreate(path);
}

} // namespace

QList<SiteEntry> loadSiteList(const QString& path) {
    // Entries are built straight from the text: long lists load without a list of lines in between.
    const QByteArray text = readWholeFile(path);
    QList<SiteEntry> entries;
    bool nameLine = true;
    LineBuffer::forEachLine(text, [&](QByteArrayView line) {
        // A name line creates the entry, so last() on the following address line has one to fill.
        if (nameLine)
            entries.append(SiteEntry{line.toByteArray(), QByteArray()});
        else
            entries.last().address = line.toByteArray();
        nameLine = !nameLine;
    });
    return entries;
}

QByteArray siteListText(const QList<SiteEntry>& entries) {
    QList<QByteArray> lines;
    lines.reserve(entries.size() * 2);
    for (const SiteEntry& entry : entries) {
        lines.append(entry.name);
        lines.append(entry.address);
    }
    return LineBuffer(std::move(lines)).toBytes();
}

void rewriteSiteList(const QString& path, const QList<SiteEntry>& entries) {
    refuseOutsideListFolders(path);
    replaceFileAtomically(path, siteListText(entries));
}

QByteArray withAppendedSiteEntry(const QByteArray& text, const SiteEntry& entry) {
    QByteArray result = withCrLfLineEnds(text);
    // Taken before any padding, so it still describes the original text when the ending is decided
    // below.
    const bool endsWithLineEnd = result.isEmpty() || result.endsWith(CrLf);
    // "A\r\nB\r\nC" has three lines and no final line end: the first CR LF ends C, the second is
    // its empty address. Had C been terminated, one would do.
    if (lineCount(result) % 2 != 0)
        result += endsWithLineEnd ? CrLf : QByteArray("\r\n\r\n");
    else if (!endsWithLineEnd)
        result += CrLf;
    result += entry.name + CrLf + entry.address;
    if (endsWithLineEnd)
        result += CrLf;
    return result;
}

void appendSiteEntry(const QString& path, const SiteEntry& entry) {
    // Checked before the read, so a path outside the folders fails as a create error even if the
    // file can't be opened.
    refuseOutsideListFolders(path);
    replaceWithAppendedSiteEntry(path, readWholeFile(path), entry);
}

void replaceWithAppendedSiteEntry(const QString& path, const QByteArray& text, const SiteEntry& entry) {
    refuseOutsideListFolders(path);
    replaceFileAtomically(path, withAppendedSiteEntry(text, entry));
}
