/*
 * Keeps the latest searches of each engine in memory and turns them into the lines of a file and
 * back. Whatever needs the old records goes through loadOnce first, which reads the file one time;
 * record and noteNoResults then change memory and set m_behind, and save writes only when that is
 * set. m_index gives an engine's place in m_records, so the two must change together. lineFor and
 * entryOf are the two directions of one line format and share their checks, so that a line written
 * is a line that can be read.
 */
#include "search/EngineRecord.h"

#include "core/Failure.h"
#include "core/LineBuffer.h"
#include "core/TextFile.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <optional>

namespace {

struct KindToken {
    LoadFailure failure;
    const char* token;
};
// HttpStatus is written "http" and its status.
constexpr KindToken KindTokens[] = {
    {LoadFailure::None, "ok"},
    {LoadFailure::NoConnection, "noconn"},
    {LoadFailure::Incomplete, "partial"},
    {LoadFailure::EmptyResponse, "empty"},
    {LoadFailure::ConnectionClosed, "closed"},
    {LoadFailure::SecureConnection, "tls"},
    {LoadFailure::NameNotFound, "nodns"},
    {LoadFailure::ConnectionRefused, "refused"},
    {LoadFailure::Certificate, "cert"},
    {LoadFailure::TimedOut, "timeout"},
    {LoadFailure::TooManyRedirects, "redirects"},
    {LoadFailure::RendererStopped, "crashed"},
    {LoadFailure::Other, "other"},
};

// A load that came but gave no result to read.
constexpr QByteArrayView NoResultsToken = "noresults";

// Both bounds have three digits, which is why outcomeOf can ask for exactly three.
constexpr int LowestFailedStatus = 400;
constexpr int HighestStatus = 999;

// The outcome as the file can hold it: a status only with HttpStatus, and a status the file cannot name
// is still a failure.
LoadOutcome storable(const LoadOutcome& outcome) {
    // A status beside another failure is dropped, so that an outcome in memory equals the one read
    // back later. HttpStatus with 503 passes unchanged; with 302 it becomes Other and 0.
    if (outcome.failure != LoadFailure::HttpStatus)
        return {outcome.failure, 0};
    if (outcome.httpStatus < LowestFailedStatus || outcome.httpStatus > HighestStatus)
        return {LoadFailure::Other, 0};
    return outcome;
}

// Expects an outcome that went through storable, as the status is written here without a check of
// its range.
QByteArray kindToken(const LoadOutcome& outcome) {
    if (outcome.failure == LoadFailure::HttpStatus)
        return "http" + QByteArray::number(outcome.httpStatus);
    for (const KindToken& kind : KindTokens)
        if (kind.failure == outcome.failure)
            return kind.token;
    // A failure without a row in KindTokens still gets a kind that outcomeOf can read, and comes
    // back as Other.
    return "other";
}

bool allDigits(QByteArrayView text) {
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<LoadOutcome> outcomeOf(QByteArrayView token) {
    for (const KindToken& kind : KindTokens)
        if (token == kind.token)
            return LoadOutcome{kind.failure, 0};
    // The min keeps the cut inside a token shorter than four bytes. "http503" leaves "503"; "http"
    // leaves nothing and "http1000" four digits, and both are refused below.
    const QByteArrayView status = token.sliced(std::min<qsizetype>(4, token.size()));
    if (!token.startsWith("http") || status.size() != 3 || !allDigits(status))
        return std::nullopt;
    const int code = status.toInt();
    // "http302" is refused here. The upper bound needs no test, since three digits end at 999.
    if (code < LowestFailedStatus)
        return std::nullopt;
    return LoadOutcome{LoadFailure::HttpStatus, code};
}

std::optional<qint64> millisecondsOf(QByteArrayView text) {
    // Nine digits reach 999999999 at most, so the length test is the range test too, and the
    // conversion cannot overflow. A longer number is refused even when its first digits are zeros.
    constexpr qsizetype MaxDigits = 9; // MaxMilliseconds
    if (!allDigits(text) || text.size() > MaxDigits)
        return std::nullopt;
    return text.toLongLong();
}

// With a space not allowed, the first space of a line is sure to end the folder.
bool isFolder(QByteArrayView folder) {
    const auto folderChar = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    };
    return !folder.isEmpty() && std::all_of(folder.begin(), folder.end(), folderChar);
}

// A name is GB text the engine lists can show: it decodes whole, without a control character. One
// decoder serves a whole file, as making one costs more than decoding a name; it drops a character cut in
// half at the end and turns a stray byte into U+0000, so a name is one only if it encodes back to itself.
class NameCheck final {
public:
    bool operator()(QByteArrayView name) {
        if (name.isEmpty())
            return false;
        // Plain ASCII reads the same in GB18030, so such a name is settled by its bytes without
        // the decoder.
        if (std::all_of(name.begin(), name.end(), [](char byte) { return uchar(byte) < 0x80; }))
            return std::none_of(name.begin(), name.end(),
                                [](char byte) { return uchar(byte) < 0x20 || byte == 0x7f; });
        const QString text = m_decoder.decode(name);
        // A stray byte, decoded to U+0000, already fails as a control character. A character cut
        // in half at the end is dropped in decoding, so the text encodes back shorter than the
        // name and the comparison fails.
        return std::none_of(text.cbegin(), text.cend(),
                            [](QChar c) { return c.category() == QChar::Other_Control; }) &&
               QByteArray(m_encoder.encode(text)) == name;
    }

private:
    // Stateless matters because the decoder is shared: half a character at the end of one name
    // must not run into the next name.
    static constexpr QStringConverter::Flags Flags =
        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInvalidToNull;
    QStringDecoder m_decoder{"GB18030", Flags};
    QStringEncoder m_encoder{"GB18030", QStringConverter::Flag::Stateless};
};

// A line as long as a line keeps may have been cut: its name or its number would be wrong.
bool fitsALine(qsizetype lineBytes) {
    return lineBytes < LineBuffer::MaxLineBytes;
}

std::optional<std::pair<EngineKey, EngineLoad>> entryOf(QByteArrayView line, NameCheck& isName) {
    if (!fitsALine(line.size()))
        return std::nullopt;
    // Only the first three spaces part fields, and the rest is the name. In "ty ok 1234 A B" they
    // stand at 2, 5 and 10, so the kind is the 2 bytes from 3, the time the 4 bytes from 6, and
    // the name "A B". Two spaces in a row make an empty field, which the checks below refuse.
    const qsizetype first = line.indexOf(' ');
    const qsizetype second = first < 0 ? -1 : line.indexOf(' ', first + 1);
    const qsizetype third = second < 0 ? -1 : line.indexOf(' ', second + 1);
    if (third < 0)
        return std::nullopt;
    const QByteArrayView folder = line.first(first);
    const QByteArrayView name = line.sliced(third + 1);
    const QByteArrayView kind = line.sliced(first + 1, second - first - 1);
    // Tested apart because the token has no row in KindTokens: outcomeOf would refuse it.
    const bool noResults = kind == NoResultsToken;
    const std::optional<LoadOutcome> outcome = noResults ? LoadOutcome{} : outcomeOf(kind);
    const std::optional<qint64> ms = millisecondsOf(line.sliced(second + 1, third - second - 1));
    if (!isFolder(folder) || !outcome || !ms || !isName(name))
        return std::nullopt;
    // The key gets bytes of its own, as the views point into the file's buffer.
    return std::pair{EngineKey{QString::fromLatin1(folder), name.toByteArray()},
                     EngineLoad{*outcome, *ms, noResults}};
}

// The oldest loads stand in front, so the cut is made there: 53 loads lose their first 3.
void keepNewest(QList<EngineLoad>& loads) {
    if (loads.size() > EngineRecord::MaxLoads)
        loads.remove(0, loads.size() - EngineRecord::MaxLoads);
}

} // namespace

QByteArray EngineRecord::lineFor(const EngineKey& engine, const EngineLoad& load) {
    const QByteArray folder = engine.folder.toLatin1();
    // A folder with characters outside Latin-1 does not survive toLatin1. Comparing it with the
    // original keeps such an engine from being written under another key.
    if (!isFolder(folder) || QString::fromLatin1(folder) != engine.folder || !NameCheck()(engine.name))
        return {};
    const qint64 ms = std::clamp<qint64>(load.milliseconds, 0, MaxMilliseconds);
    // The flag counts only for a load; a failure that carries it is written as that failure.
    const QByteArray kind = load.noResults && load.outcome.loaded() ? NoResultsToken.toByteArray()
                                                                    : kindToken(storable(load.outcome));
    QByteArray line = folder + ' ' + kind + ' ' + QByteArray::number(ms) + ' ' + engine.name;
    return fitsALine(line.size()) ? line : QByteArray();
}

// Keeps the order of the engines and of their loads, which fromFileBytes relies on to find the
// newest at the end. A load without a valid line is left out and the rest are still written.
QByteArray EngineRecord::toFileBytes(const Records& records) {
    QByteArray bytes;
    for (const auto& [engine, loads] : records)
        for (const EngineLoad& load : loads)
            if (const QByteArray line = lineFor(engine, load); !line.isEmpty())
                bytes += line + "\r\n";
    return bytes;
}

EngineRecord::Records EngineRecord::fromFileBytes(QByteArrayView bytes) {
    // A file cut short (by the read's cap or by damage) ends inside its last line.
    if (!bytes.isEmpty() && !bytes.endsWith('\n') && !bytes.endsWith('\r')) {
        // Without any line end both searches give -1, and first(0) leaves nothing to read.
        const qsizetype lastEnd = std::max(bytes.lastIndexOf('\n'), bytes.lastIndexOf('\r'));
        bytes = bytes.first(lastEnd + 1);
    }
    Records records;
    // Holds places rather than pointers, since appending to records may move its entries.
    QHash<EngineKey, qsizetype> at;
    NameCheck isName;
    LineBuffer::forEachLine(bytes, [&](QByteArrayView line) {
        auto entry = entryOf(line, isName);
        if (!entry)
            return;
        auto found = at.constFind(entry->first);
        if (found == at.cend()) {
            found = at.insert(entry->first, records.size());
            records.append({entry->first, {}});
        }
        // Taken only after the append above, which could leave an earlier reference dangling.
        QList<EngineLoad>& loads = records[*found].second;
        loads.append(entry->second);
        // Trimmed now and then, not at every line: a file of one engine's lines stays linear.
        if (loads.size() >= 2 * MaxLoads)
            keepNewest(loads);
    });
    // An engine may still hold up to 99 loads here, as the loop trims only on reaching 100.
    for (auto& [engine, loads] : records)
        keepNewest(loads);
    return records;
}

void EngineRecord::loadOnce() {
    if (m_loaded)
        return;
    // Set before the read, so that a failed read is not tried again at each call: the record then
    // starts empty and the note tells why.
    m_loaded = true;
    try {
        m_records = fromFileBytes(readFileStart(m_path, MaxReadBytes));
    } catch (const Failure& failure) {
        m_records.clear();
        m_readNote = unreadNote(QStringLiteral("搜索引擎记录"), m_path, failure);
    }
    index();
}

// Built anew because a removal shifts the place of every entry behind it.
void EngineRecord::index() {
    m_index.clear();
    for (qsizetype i = 0; i < m_records.size(); ++i)
        m_index.insert(m_records[i].first, i);
}

void EngineRecord::record(const EngineKey& engine, const EngineLoad& load) {
    // An empty line means the file cannot hold this engine. Asking before loadOnce spares reading
    // the file for a search that is not kept.
    if (lineFor(engine, load).isEmpty())
        return;
    loadOnce();
    auto found = m_index.constFind(engine);
    if (found == m_index.cend()) {
        // The size before the append is the place the new entry is about to take, so the index has
        // to come first.
        found = m_index.insert(engine, m_records.size());
        m_records.append({engine, {}});
    }
    QList<EngineLoad>& loads = m_records[*found].second;
    const LoadOutcome outcome = storable(load.outcome);
    // Keeps the values lineFor would write, not the raw ones, so that the figures are the same
    // before and after a restart.
    loads.append({outcome, std::clamp<qint64>(load.milliseconds, 0, MaxMilliseconds),
                  load.noResults && outcome.loaded()});
    keepNewest(loads);
    m_behind = true;
}

// Marks the newest load on record, so it has to follow the record call for the same search and
// come before the engine's next one.
void EngineRecord::noteNoResults(const EngineKey& engine) {
    loadOnce();
    const auto found = m_index.constFind(engine);
    if (found == m_index.cend() || m_records[*found].second.isEmpty())
        return;
    EngineLoad& newest = m_records[*found].second.back();
    // A load already marked is left alone, which also spares a needless write.
    if (!newest.outcome.loaded() || newest.noResults)
        return;
    newest.noResults = true;
    m_behind = true;
}

QList<EngineLoad> EngineRecord::loads(const EngineKey& engine) {
    loadOnce();
    const auto found = m_index.constFind(engine);
    return found == m_index.cend() ? QList<EngineLoad>() : m_records[*found].second;
}

bool EngineRecord::isEmpty() {
    loadOnce();
    return m_records.isEmpty();
}

bool EngineRecord::clear() {
    // Set without reading: the old records are to go, and a later loadOnce would otherwise bring
    // them back from the file if the write failed.
    m_loaded = true;
    m_records.clear();
    m_index.clear();
    return write() == FileWrite::Written;
}

FileWrite EngineRecord::keepOnly(const QSet<EngineKey>& engines) {
    loadOnce();
    const qsizetype removed =
        m_records.removeIf([&](const auto& entry) { return !engines.contains(entry.first); });
    // Speaks of the removal alone: loads recorded but not yet written still wait for save.
    if (removed == 0)
        return FileWrite::Unchanged;
    // The places behind a removed entry have moved, so lookups would hit the wrong engine until
    // this is done.
    index();
    return write();
}

FileWrite EngineRecord::save() {
    return m_behind ? write() : FileWrite::Unchanged;
}

FileWrite EngineRecord::write() {
    const FileWrite written = m_save.replace(m_path, toFileBytes(m_records));
    // Only Written clears the mark, so after a failed write the next save tries again.
    m_behind = written != FileWrite::Written;
    return written;
}
