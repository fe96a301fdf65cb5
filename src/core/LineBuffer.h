#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <algorithm>
#include <cstring>

// Lines of bytes, as the data files hold them.
//
// Reading rules of every data file: CR LF, a lone CR and a lone LF each end a line (so LF CR is two line
// ends); a line end at the very end of the text opens no further line; every other empty line counts;
// only the first 4096 bytes of a line are kept. Reading a line past the end gives an empty text.
class LineBuffer final {
public:
    static constexpr qsizetype MaxLineBytes = 4096;

    LineBuffer() = default;
    explicit LineBuffer(QList<QByteArray> lines) : m_lines(std::move(lines)) {}

    static LineBuffer fromBytes(QByteArrayView bytes);
    // Hands each line of the text, cut as above, to take(QByteArrayView) in order; for readers that build
    // their own records straight from the text.
    template <typename Take> static void forEachLine(QByteArrayView bytes, Take&& take);
    // Reads the whole file; fails with "Cannot open file <path>".
    static LineBuffer load(const QString& path);

    qsizetype count() const { return m_lines.size(); }
    QByteArray line(qsizetype index) const;
    const QList<QByteArray>& lines() const { return m_lines; }

    void append(const QByteArray& line) { m_lines.append(line); }

    // Every line followed by CR LF.
    QByteArray toBytes() const;

private:
    QList<QByteArray> m_lines;
};

namespace linebuffer_detail {
inline const char* findByte(const char* from, const char* end, char byte) {
    if (from == end) // an empty view may have no data pointer at all
        return end;
    const auto* found = static_cast<const char*>(std::memchr(from, byte, size_t(end - from)));
    return found ? found : end;
}
} // namespace linebuffer_detail

template <typename Take> void LineBuffer::forEachLine(QByteArrayView bytes, Take&& take) {
    using linebuffer_detail::findByte;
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
        take(QByteArrayView(pos, std::min<qsizetype>(lineEnd - pos, MaxLineBytes)));
        if (lineEnd == end)
            break;
        pos = lineEnd + 1;
        if (*lineEnd == '\r' && pos < end && *pos == '\n')
            ++pos;
    }
}
