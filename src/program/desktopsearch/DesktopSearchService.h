#pragma once

#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// The desktops' search boxes on the session bus: GNOME Shell's search provider
// (org.gnome.Shell.SearchProvider2) and a KRunner runner (org.kde.krunner1). For any typed text both offer
// one result, 用Tobrin搜索“…”; activating it hands the text to `search`, which searches it as the command
// line does.
//
// The service is a small process of its own that the bus starts when a desktop asks: it never shows a
// window while the user types, and the program starts only when a result is chosen. While results are asked
// for, `warmUp` tells a program that already runs that a search may come, without the terms.
class DesktopSearchService final : public QObject {
    Q_OBJECT
public:
    static inline const QString BusName = QStringLiteral("org.example.quelmar.tobrin.SearchProvider");
    // Both interfaces, at the path the GNOME Shell .ini file and the KRunner .desktop file name.
    static inline const QString ObjectPath = QStringLiteral("/org/example/quelmar/tobrin/SearchProvider");

    explicit DesktopSearchService(std::function<void(const QString& keyword)> search,
                                  std::function<void()> warmUp = {}, QObject* parent = nullptr);

    // Takes the bus name and puts both interfaces on the session bus; false, with the reason in `error`,
    // when the bus cannot be reached or another process has the name.
    bool publish(QString* error);

    // The terms joined with single blanks, cut to what the program takes as a keyword (the longest the
    // command line takes); terms beyond that are not read.
    static QString keywordFor(const QStringList& terms);
    // The one result offered for the typed terms: its id, which is the keyword; none for blank terms.
    static QStringList resultsFor(const QStringList& terms);
    // What a desktop is answered when it asks for results: resultsFor, and for terms that are not blank a
    // warm-up, at most once every WarmUpIntervalMs.
    QStringList offerResults(const QStringList& terms);
    static constexpr int WarmUpIntervalMs = 5000;
    // Whether the id is one that resultsFor gives, so that activating it can be carried out.
    static bool isOffered(const QString& id);
    static QString captionFor(const QString& keyword);
    // Searches an offered id; anything else is ignored.
    void search(const QString& keyword);

    // The most ids a desktop's request for the results' descriptions is answered for: only one result is
    // ever offered, and the answer must stay far below what the bus carries.
    static constexpr qsizetype MaxDescribedResults = 8;

Q_SIGNALS:
    // Any call from a desktop; the service ends after a while without one.
    void used();

private:
    std::function<void(const QString&)> m_search;
    std::function<void()> m_warmUp;
    QDeadlineTimer m_nextWarmUp{0};
};

// The service as the program's --search-service mode runs it: it hands the keyword to the program that works
// in the current (working) folder, starting one when none runs (a warm-up goes only to one that runs), and
// ends after some minutes without a call or as soon as the session bus goes. Returns the exit status.
int runDesktopSearchService(int argc, char** argv);
