#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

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
    // Reads the whole file; fails with "Cannot open file <path>".
    static LineBuffer load(const QString& path);

    qsizetype count() const { return m_lines.size(); }
    bool isEmpty() const { return m_lines.isEmpty(); }
    QByteArray line(qsizetype index) const;
    const QList<QByteArray>& lines() const { return m_lines; }

    void clear() { m_lines.clear(); }
    void append(const QByteArray& line) { m_lines.append(line); }

    // Every line followed by CR LF.
    QByteArray toBytes() const;

private:
    QList<QByteArray> m_lines;
};
