/*
 * Turns calls from two desktop search interfaces on the session bus into requests to the program
 * of the working folder. Two adaptors hang on one service object and translate between bus types
 * and its functions: typed terms become a keyword, which is also the result's id, so activating a
 * result brings the whole search text back. No offered result is remembered; the only state shared
 * between calls is the deadline of the next warm-up. The run function connects the service to the
 * hand-over, publishes it and then enters the event loop, where each desktop call restarts the
 * timer that ends an idle process.
 */
#include "program/desktopsearch/DesktopSearchService.h"

#include "program/ProgramRequest.h"
#include "program/desktopsearch/ProgramHandOver.h"
#include "search/SelectionSearch.h"

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDir>
#include <QProcess>
#include <QTimer>
#include <QVariantMap>

#include <chrono>
#include <cstdio>

namespace desktopsearch {

// KRunner's match and action, as org.kde.krunner1 carries them: (sssida{sv}) and (sss).
struct RemoteMatch {
    QString id;
    QString text;
    QString iconName;
    int type = 0;
    double relevance = 0;
    QVariantMap properties;
};
struct RemoteAction {
    QString id;
    QString text;
    QString iconName;
};

// The order and types of the fields written here make up the D-Bus signature, so a field added,
// moved or retyped changes what KRunner receives.
QDBusArgument& operator<<(QDBusArgument& argument, const RemoteMatch& match) {
    argument.beginStructure();
    argument << match.id << match.text << match.iconName << match.type << match.relevance << match.properties;
    argument.endStructure();
    return argument;
}
// Must read in the same order as the writing operator. Registering the type needs both directions,
// though the adaptors here only send matches.
const QDBusArgument& operator>>(const QDBusArgument& argument, RemoteMatch& match) {
    argument.beginStructure();
    argument >> match.id >> match.text >> match.iconName >> match.type >> match.relevance >> match.properties;
    argument.endStructure();
    return argument;
}
QDBusArgument& operator<<(QDBusArgument& argument, const RemoteAction& action) {
    argument.beginStructure();
    argument << action.id << action.text << action.iconName;
    argument.endStructure();
    return argument;
}
const QDBusArgument& operator>>(const QDBusArgument& argument, RemoteAction& action) {
    argument.beginStructure();
    argument >> action.id >> action.text >> action.iconName;
    argument.endStructure();
    return argument;
}

using RemoteMatches = QList<RemoteMatch>;
using RemoteActions = QList<RemoteAction>;
using ResultMetas = QList<QVariantMap>;

} // namespace desktopsearch

// These declarations specialise a Qt template, so they stand outside the namespace and give full
// names. The lists of these types need none of their own.
Q_DECLARE_METATYPE(desktopsearch::RemoteMatch)
Q_DECLARE_METATYPE(desktopsearch::RemoteAction)

namespace desktopsearch {

const QString IconName = QStringLiteral("tobrin");

// The public slots are the interface: their names and parameter types become the D-Bus methods, so
// renaming one breaks the desktop's calls. The service is the parent and deletes the adaptor.
class ShellSearchProvider final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.Shell.SearchProvider2")
public:
    explicit ShellSearchProvider(DesktopSearchService* service)
        : QDBusAbstractAdaptor(service), m_service(service) {}

public Q_SLOTS:
    QStringList GetInitialResultSet(const QStringList& terms) {
        Q_EMIT m_service->used();
        return m_service->offerResults(terms);
    }
    // Earlier results cannot be narrowed, since an id is the whole text: after "to", typing "tob"
    // gives a new id.
    QStringList GetSubsearchResultSet(const QStringList& /*previousResults*/, const QStringList& terms) {
        return GetInitialResultSet(terms);
    }
    desktopsearch::ResultMetas GetResultMetas(const QStringList& identifiers) {
        Q_EMIT m_service->used();
        ResultMetas metas;
        // The limit counts ids as they arrive, before the check: of ten ids the last two are not
        // looked at, even when some of the first eight are skipped. The qMin keeps first() within
        // a shorter list.
        for (const QString& keyword :
             identifiers.first(qMin(identifiers.size(), DesktopSearchService::MaxDescribedResults)))
            if (DesktopSearchService::isOffered(keyword))
                metas.append({{QStringLiteral("id"), keyword},
                              {QStringLiteral("name"), DesktopSearchService::captionFor(keyword)},
                              {QStringLiteral("description"), QStringLiteral("用选中的搜索引擎同时搜索")},
                              {QStringLiteral("gicon"), IconName}});
        return metas;
    }
    void ActivateResult(const QString& identifier, const QStringList& /*terms*/, uint /*timestamp*/) {
        m_service->search(identifier);
    }
    // Starts from the terms instead of an id, so they are joined and cut here; blank terms give a
    // keyword that search() ignores.
    void LaunchSearch(const QStringList& terms, uint /*timestamp*/) {
        m_service->search(DesktopSearchService::keywordFor(terms));
    }

private:
    DesktopSearchService* m_service;
};

class KRunner final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.krunner1")
public:
    explicit KRunner(DesktopSearchService* service) : QDBusAbstractAdaptor(service), m_service(service) {}

public Q_SLOTS:
    desktopsearch::RemoteActions Actions() {
        Q_EMIT m_service->used();
        return {};
    }
    // Asked for where the runner is declared with the newer API: no query without a character to search.
    QVariantMap Config() {
        Q_EMIT m_service->used();
        return {{QStringLiteral("MatchRegex"), QStringLiteral("\\S")}};
    }
    // The match session is over; nothing of it is kept.
    void Teardown() { Q_EMIT m_service->used(); }
    // The query goes in as a single term, so blanks inside it stay as typed.
    desktopsearch::RemoteMatches Match(const QString& query) {
        Q_EMIT m_service->used();
        // KRunner's own kinds of match: this one is possible, and ranks below what matches exactly.
        constexpr int PossibleMatch = 30;
        constexpr double Relevance = 0.5;
        RemoteMatches matches;
        for (const QString& keyword : m_service->offerResults({query}))
            matches.append(
                {keyword, DesktopSearchService::captionFor(keyword), IconName, PossibleMatch, Relevance, {}});
        return matches;
    }
    // The one match has no actions but its default one.
    void Run(const QString& matchId, const QString& actionId) {
        // search() reports the use itself, so only the other branch has to.
        if (actionId.isEmpty())
            m_service->search(matchId);
        else
            Q_EMIT m_service->used();
    }

private:
    DesktopSearchService* m_service;
};

} // namespace desktopsearch

// `search` must hold a function, as it is called unchecked; `warmUp` may be empty.
DesktopSearchService::DesktopSearchService(std::function<void(const QString&)> search,
                                           std::function<void()> warmUp, QObject* parent)
    : QObject(parent), m_search(std::move(search)), m_warmUp(std::move(warmUp)) {
    // Registered before publish() exports slots that use these types, and each structure before
    // its list, whose signature is built from the element's.
    qDBusRegisterMetaType<desktopsearch::RemoteMatch>();
    qDBusRegisterMetaType<desktopsearch::RemoteMatches>();
    qDBusRegisterMetaType<desktopsearch::RemoteAction>();
    qDBusRegisterMetaType<desktopsearch::RemoteActions>();
    qDBusRegisterMetaType<desktopsearch::ResultMetas>();
}

QString DesktopSearchService::keywordFor(const QStringList& terms) {
    QString keyword;
    for (const QString& term : terms) {
        if (keyword.size() > MaxArgumentCharacters)
            break;
        if (!keyword.isEmpty())
            keyword.append(QLatin1Char(' '));
        // One character beyond the limit is kept so that the cut below can tell a too long text
        // from one that just fits. Were the limit 5, "abcdefgh" would be added as "abcdef" and cut
        // to "abcde"; the text could never grow past 12 characters, however long the terms.
        keyword.append(term.left(MaxArgumentCharacters + 1));
    }
    if (keyword.size() <= MaxArgumentCharacters)
        return keyword;
    keyword.truncate(MaxArgumentCharacters);
    // Never half of a character.
    if (keyword.back().isHighSurrogate())
        keyword.chop(1);
    return keyword;
}

QStringList DesktopSearchService::resultsFor(const QStringList& terms) {
    const QString keyword = keywordFor(terms);
    // Trimming serves the test only; the id keeps its outer blanks.
    if (keyword.trimmed().isEmpty())
        return {};
    return {keyword};
}

// The deadline starts expired, so the first terms that are not blank warm up at once. After a
// warm-up at 0 s, keys at 1 s and 4 s cause none, and one at 5 s does.
QStringList DesktopSearchService::offerResults(const QStringList& terms) {
    QStringList results = resultsFor(terms);
    // Asked at every key: once in a while is enough, as the program renews what it warmed.
    if (!results.isEmpty() && m_warmUp && m_nextWarmUp.hasExpired()) {
        m_nextWarmUp.setRemainingTime(WarmUpIntervalMs);
        m_warmUp();
    }
    return results;
}

// Ids come back from the bus and may be anything, so length and content are tested again by the
// rules resultsFor follows.
bool DesktopSearchService::isOffered(const QString& id) {
    return id.size() <= MaxArgumentCharacters && !id.trimmed().isEmpty();
}

QString DesktopSearchService::captionFor(const QString& keyword) {
    return selectionSearchCaption(keyword);
}

// The use is reported before the check, so an ignored id also keeps the service running.
void DesktopSearchService::search(const QString& keyword) {
    Q_EMIT used();
    if (isOffered(keyword))
        m_search(keyword);
}

bool DesktopSearchService::publish(QString* error) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        *error = bus.lastError().message();
        return false;
    }
    // One object carries both interfaces; each desktop is told its path by its own file.
    new desktopsearch::ShellSearchProvider(this);
    new desktopsearch::KRunner(this);
    if (!bus.registerObject(ObjectPath, this, QDBusConnection::ExportAdaptors)) {
        *error = bus.lastError().message();
        return false;
    }
    // The name is taken last: a caller waiting for it then finds the object already in place.
    if (!bus.registerService(BusName)) {
        *error = bus.lastError().message();
        return false;
    }
    return true;
}

#include "DesktopSearchService.moc"

int runDesktopSearchService(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    // The service's folder is the working folder the launcher chose: the keyword goes to the program that
    // runs there, or to the one program started there for it.
    ProgramHandOver handOver(QDir::currentPath(), [] {
        // Detached, so the program outlives this service. It gets no arguments; the keyword
        // reaches it later through the hand-over.
        return QProcess::startDetached(QCoreApplication::applicationFilePath(), {}, QDir::currentPath());
    });
    // Declared after the hand-over, which both callbacks hold by reference, and so destroyed
    // before it.
    DesktopSearchService service(
        [&handOver](const QString& keyword) {
            handOver.hand({ProgramRequest::Action::Search, keyword, std::nullopt});
        },
        [&handOver] {
            handOver.handIfRunning({ProgramRequest::Action::WarmUp, {}, std::nullopt});
        });
    QString error;
    if (!service.publish(&error)) {
        std::fprintf(stderr, "tobrin: the desktop search cannot use the session bus: %s\n",
                     qPrintable(error));
        return 1;
    }
    // The bus starts the service again when a desktop asks next.
    QTimer idle;
    idle.setSingleShot(true);
    // Counted from the latest call: one at minute 9 moves the end to minute 19. This also outlasts
    // the 60 seconds a hand-over waits for a started program.
    idle.setInterval(std::chrono::minutes(10));
    QObject::connect(&idle, &QTimer::timeout, &application, &QCoreApplication::quit);
    QObject::connect(&service, &DesktopSearchService::used, &idle, qOverload<>(&QTimer::start));
    // Started here too, so that a service nobody calls also ends.
    idle.start();
    // Without its bus the service can never be called again. Qt tells no signal when the bus goes, so the
    // connection is looked at now and then.
    QTimer busWatch;
    busWatch.setInterval(std::chrono::seconds(1));
    QObject::connect(&busWatch, &QTimer::timeout, &application, [] {
        if (!QDBusConnection::sessionBus().isConnected())
            QCoreApplication::quit();
    });
    busWatch.start();
    return application.exec();
}
