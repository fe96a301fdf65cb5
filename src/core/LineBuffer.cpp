#include "core/LineBuffer.h"

#include "core/TextFile.h"

#include <cstring>

namespace {

const char* findLineEnd(const char* from, const char* end) {
    // Scanning for CR and LF separately with memchr keeps long lines fast.
    const auto* lf = static_cast<const char*>(std::memchr(from, '\n', size_t(end - from)));
    const char* limit = lf ? lf : end;
    const auto* cr = static_cast<const char*>(std::memchr(from, '\r', size_t(limit - from)));
    return cr ? cr : limit;
}

} // namespace

LineBuffer LineBuffer::fromBytes(QByteArrayView bytes) {
    QList<QByteArray> lines;
    const char* pos = bytes.data();
    const char* end = pos + bytes.size();
    while (pos < end) {
        const char* lineEnd = findLineEnd(pos, end);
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
