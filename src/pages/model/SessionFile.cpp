/*
 * Turns a session into checksummed text and back. sessionBytes writes keyword lines in a fixed
 * order and ends with a SHA-1 of all the bytes before it. readSession first sorts out files by
 * size and first line, then parse takes the same lines in the same order through Lines and gives
 * up at the first mismatch. A change to the written form therefore needs the matching change in
 * parse.
 */
#include "pages/model/SessionFile.h"

#include "core/GbText.h"
#include "core/TextFile.h"

#include <QCryptographicHash>

#include <algorithm>
#include <optional>

namespace {

const QByteArray Crlf = "\r\n";

QByteArray gb(const char16_t* text) {
    return toGb(QStringView(text));
}

// A caption or an address on one line, whatever it holds.
QByteArray oneLine(QByteArray text) {
    // A line break left in a value would end its line early, and the file would read back as
    // damaged. Replacing bytes is enough, as GB18030 never uses CR or LF inside a multibyte
    // character.
    return text.replace('\r', ' ').replace('\n', ' ');
}

QByteArray checksum(QByteArrayView bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex();
}

// The lines of the file, each of which must end in CR LF.
class Lines final {
public:
    // Keeps only a reference, so the bytes must outlive this object.
    explicit Lines(const QByteArray& bytes) : m_bytes(bytes) {}

    // The next line's text after "<keyword> ", or none.
    std::optional<QByteArray> take(const QByteArray& keyword) {
        const qsizetype end = m_bytes.indexOf(Crlf, m_at);
        if (end < 0)
            return std::nullopt;
        const QByteArray line = m_bytes.mid(m_at, end - m_at);
        const QByteArray head = keyword + ' ';
        // A lone CR or LF inside a line is no line of the program's: it writes none.
        if (!line.startsWith(head) || line.contains('\r') || line.contains('\n'))
            return std::nullopt;
        // The position moves only on success; a refused line leaves it where it was.
        m_at = end + Crlf.size();
        return line.mid(head.size());
    }
    std::optional<int> takeNumber(const QByteArray& keyword, int max) {
        const std::optional<QByteArray> text = take(keyword);
        bool ok = false;
        // Without text, ok stays false, so the test below never dereferences an empty optional.
        // "07" parses as 7 but prints as "7", so it is refused too.
        const int number = text ? text->toInt(&ok) : -1;
        // Digits only: toInt would take "+1" and " 1".
        if (!ok || number < 0 || number > max || *text != QByteArray::number(number))
            return std::nullopt;
        return number;
    }
    qsizetype at() const { return m_at; }
    bool atEnd() const { return m_at == m_bytes.size(); }

private:
    const QByteArray& m_bytes;
    qsizetype m_at = 0;
};

std::optional<Session> parse(const QByteArray& bytes) {
    Lines lines(bytes);
    if (!lines.take(gb(u"Tobrin页面")))
        return std::nullopt;
    const std::optional<int> comparing = lines.takeNumber(gb(u"并排"), 1);
    const std::optional<int> count = lines.takeNumber(gb(u"页数"), 10);
    // The page count is the upper limit: with 3 pages, 0 to 3 are accepted. 0 matches no page in
    // the loop below, so none is marked current.
    const std::optional<int> current = count ? lines.takeNumber(gb(u"当前"), *count) : std::nullopt;
    if (!comparing || !current)
        return std::nullopt;
    Session session;
    session.comparing = *comparing == 1;
    for (int i = 1; i <= *count; ++i) {
        const std::optional<QByteArray> caption = lines.take(gb(u"标题"));
        const std::optional<QByteArray> address = caption ? lines.take(gb(u"地址")) : std::nullopt;
        const std::optional<QByteArray> history = address ? lines.take(gb(u"历史")) : std::nullopt;
        // The program writes addresses as GB text: bytes that do not read back as themselves (half a
        // character) were never written by it.
        const QString text = address ? fromGb(*address) : QString();
        if (!history || text.isEmpty() || toGb(text) != *address)
            return std::nullopt;
        // By default the decoder skips invalid characters; this option makes it report them
        // instead.
        const auto decoded =
            QByteArray::fromBase64Encoding(*history, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return std::nullopt;
        session.pages.append({*caption, text, *decoded, i == *current, false});
    }
    // Taken before the checksum line is read, so the sum covers exactly the bytes that
    // sessionBytes had when it computed it.
    const qsizetype summed = lines.at();
    const std::optional<QByteArray> sum = lines.take(gb(u"校验"));
    if (!sum || !lines.atEnd() || *sum != checksum(QByteArrayView(bytes).first(summed)))
        return std::nullopt;
    return session;
}

} // namespace

QByteArray sessionBytes(const Session& session) {
    QByteArray bytes = gb(u"Tobrin页面 1") + Crlf;
    bytes += gb(u"并排 ") + (session.comparing ? "1" : "0") + Crlf;
    bytes += gb(u"页数 ") + QByteArray::number(session.pages.size()) + Crlf;
    // Positions count from 1 and 0 means no page was current; if several are marked, the last one
    // wins.
    qsizetype current = 0;
    for (qsizetype i = 0; i < session.pages.size(); ++i)
        if (session.pages[i].wasCurrent)
            current = i + 1;
    bytes += gb(u"当前 ") + QByteArray::number(current) + Crlf;
    for (const ClosedPage& page : session.pages) {
        bytes += gb(u"标题 ") + oneLine(page.caption) + Crlf;
        bytes += gb(u"地址 ") + oneLine(toGb(page.address)) + Crlf;
        bytes += gb(u"历史 ") + page.history.toBase64() + Crlf;
    }
    // The sum is computed before the line is appended, so it does not cover itself.
    bytes += gb(u"校验 ") + checksum(bytes) + Crlf;
    return bytes;
}

SessionReading readSession(const QByteArray& bytes) {
    using Outcome = SessionReading::Outcome;
    if (bytes.size() > MaxSessionFileBytes)
        return {Outcome::TooLarge, {}};
    const QByteArray mark = gb(u"Tobrin页面 ");
    if (!bytes.startsWith(mark))
        return {Outcome::Foreign, {}};
    // Another form of the file, from a later release.
    const qsizetype formEnd = bytes.indexOf(Crlf);
    // "1" goes on to parse, while "2" is foreign. An empty form needs its own test, because all_of
    // is true for an empty range. Without any CR LF, parse fails and the file counts as damaged.
    const QByteArray form = bytes.mid(mark.size(), formEnd - mark.size());
    if (formEnd > 0 && form != "1" && !form.isEmpty() &&
        std::all_of(form.begin(), form.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return {Outcome::Foreign, {}};
    if (std::optional<Session> session = parse(bytes))
        return {Outcome::Read, *std::move(session)};
    return {Outcome::Damaged, {}};
}

void writeSession(const QString& path, const Session& session) {
    // The whole content is built in memory before the file is replaced.
    replaceFileAtomically(path, sessionBytes(session));
}
