#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <list>

// Writes of the files the program rewrites as pages load (the engine record at the end of each search
// page, the keyword history at each search, the session), held back while pages load. A write waits for
// the disk, two syncs for each file, in the thread that also serves the engine's side of every page; ten of
// them in a search held the pages still loading back. bench/search --slow-sync 30 (every sync of the main
// thread 30 ms longer, as on a slow disk; two cores, medians of 3 rounds), written at once against held:
// the last of ten pages 853 against 245 ms, page 1 108 against 47, 群开 329 against 260 (the same as with
// a fast disk). Held, they run in one go once no page loads, MaxWait after the first was held at the latest
// (a page may load for ever), and at flush.
class QuietWrites final : public QObject {
public:
    using Key = const void*;
    static constexpr std::chrono::milliseconds MaxWait = std::chrono::seconds(10);

    // pagesLoading: whether a page loads now.
    explicit QuietWrites(std::function<bool()> pagesLoading, std::chrono::milliseconds maxWait = MaxWait,
                         QObject* parent = nullptr);

    // Runs write now when no page loads, else once none does. A write of the same key already held stands
    // for this one: a write saves what its file's owner holds when it runs.
    void write(Key key, std::function<void()> write);
    // The pages' loads changed: the held writes run when none loads any more.
    void pagesChanged();
    // Runs the held writes now, in the order they were first held.
    void flush();
    bool isHolding() const { return !m_held.empty(); }
    bool holds(Key key) const;

private:
    struct Held {
        Key key;
        std::function<void()> write;
    };

    std::function<bool()> m_pagesLoading;
    std::list<Held> m_held;
    QTimer m_deadline;
};
