/*
 * Turns file bytes into a list of lines and back, with forEachLine doing the cutting.
 */
#include "core/LineBuffer.h"

#include "core/TextFile.h"

LineBuffer LineBuffer::fromBytes(QByteArrayView bytes) {
    QList<QByteArray> lines;
    forEachLine(bytes, [&lines](QByteArrayView line) { lines.append(line.toByteArray()); });
    return LineBuffer(std::move(lines));
}

LineBuffer LineBuffer::load(const QString& path) {
    return fromBytes(readWholeFile(path));
}

QByteArray LineBuffer::line(qsizetype index) const {
    return index >= 0 && index < m_lines.size() ? m_lines.at(index) : QByteArray();
}

// The original line ends are not kept: LF-separated "a" and "b" come back with CR LF after both.
QByteArray LineBuffer::toBytes() const {
    qsizetype size = 0;
    // The 2 counts CR LF, so the appends below fit the reserved size.
    for (const QByteArray& line : m_lines)
        size += line.size() + 2;
    QByteArray bytes;
    bytes.reserve(size);
    for (const QByteArray& line : m_lines) {
        bytes += line;
        bytes += "\r\n";
    }
    return bytes;
}
