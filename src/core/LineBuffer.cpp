#include "core/LineBuffer.h"

#include "core/TextFile.h"

#include <cstring>

namespace {

const char* findByte(const char* from, const char* end, char byte) {
    if (from == end) // an empty view may have no data pointer at all
        return end;
    const auto* found = static_cast<const char*>(std::memchr(from, byte, size_t(end - from)));
    return found ? found : end;
}

} // namespace

LineBuffer LineBuffer::fromBytes(QByteArrayView bytes) {
    QList<QByteArray> lines;
    const char* pos = bytes.data();
    const char* end = pos + bytes.size();
    // The next CR and the next LF are each found once and kept until the scan passes them. Searching afresh
    // for both on every line would run to the end of the text for the kind of line end it does not use,
    // which makes a file of lone CRs (or one with a single LF at its end) quadratic.
    const char* nextCr = findByte(pos, end, '\r');
    const char* nextLf = findByte(pos, end, '\n');
    while (pos < end) {
        if (nextCr < pos)
            nextCr = findByte(pos, end, '\r');
        if (nextLf < pos)
            nextLf = findByte(pos, end, '\n');
        const char* lineEnd = std::min(nextCr, nextLf);
        lines.append(QByteArray(pos, std::min<qsizetype>(lineEnd - pos, MaxLineBytes)));
        if (lineEnd == end)
            break;
        pos = lineEnd + 1;
        if (*lineEnd == '\r' && pos < end && *pos == '\n')
            ++pos;
    }
    return LineBuffer(std::move(lines));
}

LineBuffer LineBuffer::load(const QString& path) {
    return fromBytes(readWholeFile(path));
}

QByteArray LineBuffer::line(qsizetype index) const {
    return index >= 0 && index < m_lines.size() ? m_lines.at(index) : QByteArray();
}

QByteArray LineBuffer::toBytes() const {
    qsizetype size = 0;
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
