#include "core/SaveJournal.h"

namespace savejournal {

namespace {

// Bytes that stay as they are in a journal line: everything printable but the escape itself and the
// blank that separates the two paths.
const QByteArray& keptBytes() {
    static const QByteArray kept = [] {
        QByteArray bytes;
        for (int c = 0x21; c <= 0xff; ++c)
            if (c != '%' && c != 0x7f)
                bytes += char(c);
        return bytes;
    }();
    return kept;
}

bool isTemporaryLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

} // namespace

QByteArray entryLine(const Entry& entry) {
    return entry.temporary.toPercentEncoding(keptBytes()) + ' ' +
           entry.target.toPercentEncoding(keptBytes()) + '\n';
}

QByteArray commitLine(qsizetype files) {
    return "commit " + QByteArray::number(files) + '\n';
}

bool staysInside(const QByteArray& path) {
    if (path.isEmpty() || path.startsWith('/') || path.contains('\0'))
        return false;
    for (const QByteArray& step : path.split('/'))
        if (step.isEmpty() || step == "." || step == "..")
            return false;
    return true;
}

bool isSafe(const Entry& entry) {
    if (!staysInside(entry.temporary) || !staysInside(entry.target))
        return false;
    const qsizetype slash = entry.target.lastIndexOf('/');
    const QByteArray folder = entry.target.left(slash + 1);
    const QByteArray name = entry.target.mid(slash + 1);
    // ".~" + name + "." + 8 letters + ".saving", in the target's folder.
    static constexpr qsizetype Random = 8;
    const QByteArray stem = folder + Prefix + name + '.';
    const QByteArray saving = ".saving";
    const QByteArray& temporary = entry.temporary;
    if (temporary.size() != stem.size() + Random + saving.size() || !temporary.startsWith(stem) ||
        !temporary.endsWith(saving))
        return false;
    for (qsizetype i = stem.size(); i < stem.size() + Random; ++i)
        if (!isTemporaryLetter(temporary[i]))
            return false;
    return true;
}

Contents parse(const QByteArray& journal) {
    Contents contents;
    if (!journal.startsWith(Header))
        return contents;
    QList<QByteArray> lines = journal.mid(qsizetype(sizeof Header) - 1).split('\n');
    // A journal ends with its last line's LF; a last line without one was cut off by the kill.
    const bool ended = lines.last().isEmpty();
    lines.removeLast();
    bool wellFormed = true;
    std::optional<qsizetype> committedFiles;
    for (const QByteArray& line : std::as_const(lines)) {
        // Nothing follows the commit; a line that does is still read for the temporary it names.
        if (committedFiles)
            wellFormed = false;
        if (line.startsWith("commit ")) {
            bool number = false;
            committedFiles = line.mid(7).toLongLong(&number);
            wellFormed = wellFormed && number;
            continue;
        }
        const QList<QByteArray> paths = line.split(' ');
        const Entry entry = paths.size() == 2 ? Entry{QByteArray::fromPercentEncoding(paths[0]),
                                                      QByteArray::fromPercentEncoding(paths[1])}
                                              : Entry{};
        if (isSafe(entry))
            contents.entries.append(entry);
        else
            wellFormed = false;
    }
    contents.committed = ended && wellFormed && committedFiles &&
                         *committedFiles == contents.entries.size() && !contents.entries.isEmpty();
    return contents;
}

} // namespace savejournal
