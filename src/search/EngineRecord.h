#pragma once

#include "core/TrackedSave.h"
#include "pages/model/LoadOutcome.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <utility>

// An engine as its record knows it: its category's folder and its name as the names file holds it, so a
// renamed engine starts a record of its own.
struct EngineKey {
    QString folder;
    QByteArray name;

    friend bool operator==(const EngineKey&, const EngineKey&) = default;
};
inline size_t qHash(const EngineKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.folder, key.name);
}

// How one search's page ended, and the time its load took.
struct EngineLoad {
    LoadOutcome outcome;
    qint64 milliseconds = 0;
    // It loaded, but no result could be read from it (a CAPTCHA, a page of no results, a broken rule).
    bool noResults = false;

    friend bool operator==(const EngineLoad&, const EngineLoad&) = default;
};

// Each engine's record over the user's own searches: how its last MaxLoads searches ended, kept in the line
// file "yq.qor" of the working folder.
//
// The file holds one search a line, GB2312 (GB18030 where a name needs it), CR LF, and is replaced whole
// through a temporary. An engine's lines stand together, oldest first; the engines in the order they were
// first recorded. A line is four fields parted by one space, the name last, so that it may hold spaces:
//
//     <folder> <kind> <milliseconds> <name>
//     ty ok 1234 百度
//     ty http503 212 Example Search
//     news timeout 30000 新闻 搜索
//
// The kinds: ok (loaded), http<status> (a main document with a status of 400 to 999), noconn, nodns,
// refused, cert, timeout (the engine's own, or still loading after the page's time was up), redirects,
// crashed (the page's renderer process died), other; and, since files written before them hold noconn
// there, partial (the answer broke off), empty (no answer at all), closed (the connection was closed or
// reset) and tls (no secure connection); and noresults (loaded, but no result could be read from it). The
// folder is letters, digits and '_'; the milliseconds plain digits, at most MaxMilliseconds.
//
// Reading follows the line-file rules. A line not of that form (an unknown kind, a sign or a letter in the
// number, an empty name, a name that does not decode or holds a control character, a line as long as a
// line keeps, which may have been cut) is skipped, and so is a last line without its line end: the file
// was cut short there. Past MaxLoads an engine keeps its newest lines. Only the first MaxReadBytes of the
// file are read, so a huge file costs what a full one does; nothing is read before the record is first
// used, which is never at start-up. A missing or unreadable file is an empty record.
class EngineRecord final {
public:
    static constexpr int MaxLoads = 50;
    static constexpr qint64 MaxMilliseconds = 999'999'999;
    static constexpr qsizetype MaxReadBytes = 4 * 1024 * 1024;
    static inline const QString DefaultPath = QStringLiteral("yq.qor");

    using Records = QList<std::pair<EngineKey, QList<EngineLoad>>>;

    explicit EngineRecord(QString path = DefaultPath) : m_path(std::move(path)) {}

    // Adds the search to the engine's record; save writes it. Unchanged for an engine the file cannot hold
    // (see above); a time out of range is kept as 0 or MaxMilliseconds.
    void record(const EngineKey& engine, const EngineLoad& load);
    // The engine's newest search, when it loaded, gave no result that could be read.
    void noteNoResults(const EngineKey& engine);
    // Writes the file when it is behind the record: Unchanged when nothing was recorded since the last
    // write that worked.
    FileWrite save();
    // The engine's searches, oldest first; none for an engine never recorded.
    QList<EngineLoad> loads(const EngineKey& engine);
    bool isEmpty();
    // Empties the record and the file; false when the file could not be written (the record is empty all the
    // same, but the next start reads the old file).
    bool clear();
    // Drops the records of every engine but these, once the catalogue has changed: the file keeps the
    // engines there are. Unchanged when every recorded engine is among them.
    FileWrite keepOnly(const QSet<EngineKey>& engines);

    const QString& path() const { return m_path; }
    // Why the last write failed; empty when it did not.
    QString unsavedReason() const { return m_save.lastFailureReason(); }
    // Why the file, first read just now, was there but could not be read (not a regular file, too large),
    // for the status line once; empty after that, and when it read the file or there was none.
    QString takeReadNote() { return std::exchange(m_readNote, QString()); }

    // The file's bytes for these records.
    static QByteArray toFileBytes(const Records& records);
    // The records a file's bytes hold, by the reading rules above.
    static Records fromFileBytes(QByteArrayView bytes);
    // The file's line for a search, or nothing when the file cannot hold it.
    static QByteArray lineFor(const EngineKey& engine, const EngineLoad& load);

private:
    void loadOnce();
    void index();
    FileWrite write();

    QString m_path;
    bool m_loaded = false;
    QString m_readNote;
    Records m_records;
    QHash<EngineKey, qsizetype> m_index;
    TrackedSave m_save;
    bool m_behind = false; // the file lacks what was recorded since its last write
};
