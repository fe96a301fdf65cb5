#pragma once

// The known contents that the saving child writes step after step, shared by the child and the tests that
// check what it left. Step s writes, in this order: the append list with one more entry, the rewritten list,
// the category tree and the start-up setting, each through the program's own save. Every content names its
// step in its first bytes, so a file found on disk tells which step wrote it.

#include "core/Failure.h"
#include "core/GbText.h"
#include "navigator/CategoryTree.h"
#include "navigator/CategoryTreeFile.h"
#include "navigator/SiteEntry.h"
#include "navigator/SiteListFile.h"
#include "pages/model/SessionFile.h"
#include "search/EngineEdits.h"
#include "window/StartMode.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace savesequence {

inline const QString ListPath = QStringLiteral("dh/za/列表.txt");   // rewritten whole
inline const QString AppendPath = QStringLiteral("dh/za/追加.txt"); // appended to
inline const QString TreePath = QStringLiteral("qor.qor");
inline const QString SettingPath = QStringLiteral("sz.qor");
inline const QStringList AllPaths{ListPath, AppendPath, TreePath, SettingPath};

// The append list starts afresh (by a rewrite) every AppendBlock steps, so it never grows without bound.
constexpr int AppendBlock = 50;

inline QByteArray stepName(const char* kind, int step) {
    static const QByteArray site = toGb(QStringLiteral("网站"));
    return QByteArray(kind) + ' ' + QByteArray::number(step) + ' ' + site;
}

// Lists of very different lengths (a few bytes to some 100 KB), so that kills land inside long writes too.
inline QList<SiteEntry> listAt(int step) {
    static const QByteArray site = toGb(QStringLiteral("站点"));
    QList<SiteEntry> entries{{stepName("list", step), "http://www.example.com.cn/"}};
    const int more = (step * 379) % 1500;
    for (int k = 0; k < more; ++k)
        entries.append(
            {site + QByteArray::number(k), "http://site" + QByteArray::number(k) +
                                               ".example.com.cn/path?step=" + QByteArray::number(step)});
    return entries;
}

inline SiteEntry appendedEntry(int step) {
    return {stepName("append", step), "http://append" + QByteArray::number(step) + ".example.com.cn/"};
}

inline int appendBlockStart(int step) {
    return ((step - 1) / AppendBlock) * AppendBlock + 1;
}

// Step 0 is the state before the first save: an empty append list.
inline QList<SiteEntry> appendedAt(int step) {
    QList<SiteEntry> entries;
    for (int k = step > 0 ? appendBlockStart(step) : 1; k <= step; ++k)
        entries.append(appendedEntry(k));
    return entries;
}

inline CategoryTree treeAt(int step) {
    static const QByteArray category = toGb(QStringLiteral("分类"));
    CategoryTree tree;
    tree.add({}, stepName("tree", step));
    for (int top = 0; top < 1 + step % 40; ++top) {
        const NodePath parent = tree.add({}, category + QByteArray::number(top));
        for (int child = 0; child < top % 7; ++child)
            tree.add(parent, "sub" + QByteArray::number(child));
    }
    return tree;
}

inline StartMode modeAt(int step) {
    static constexpr StartMode modes[] = {StartMode::Search, StartMode::Navigator,
                                          StartMode::NavigatorWithSites};
    return modes[step % 3];
}

// The bytes each save writes: lines with CR LF, as the file formats define them.
inline QByteArray siteListBytes(const QList<SiteEntry>& entries) {
    QByteArray bytes;
    for (const SiteEntry& entry : entries)
        bytes += entry.name + "\r\n" + entry.address + "\r\n";
    return bytes;
}

inline void appendTreeBytes(QByteArray& bytes, const std::vector<CategoryNode>& nodes, int depth) {
    for (const CategoryNode& node : nodes) {
        bytes += QByteArray(depth, '\t') + node.text + "\r\n";
        appendTreeBytes(bytes, node.children, depth + 1);
    }
}

inline QByteArray treeBytes(int step) {
    QByteArray bytes;
    appendTreeBytes(bytes, treeAt(step).topLevel(), 0);
    return bytes;
}

// The step whose save a content names in its first (or, for the append list, its last entry's) name line.
inline std::optional<int> stepNamed(const QByteArray& nameLine, const char* kind) {
    const QList<QByteArray> words = nameLine.split(' ');
    if (words.size() != 3 || words[0] != kind)
        return std::nullopt;
    bool ok = false;
    const int step = words[1].toInt(&ok);
    return ok ? std::optional<int>(step) : std::nullopt;
}

inline QByteArray settingBytes(int step) {
    return QByteArray(1, char(modeAt(step))) + "\r\n";
}

// What the save of a step writes to each of the four files.
inline QByteArray contentAt(const QString& path, int step) {
    if (path == ListPath)
        return siteListBytes(listAt(step));
    if (path == AppendPath)
        return siteListBytes(appendedAt(step));
    if (path == TreePath)
        return treeBytes(step);
    return settingBytes(step);
}

// Runs the four saves of a step through the program's own file code, in order, and gives the message of
// each that failed. The append list starts afresh at the first step of a block, else gains one entry.
inline QStringList saveStep(int step) {
    QStringList failures;
    const auto attempt = [&failures](const std::function<void()>& save) {
        try {
            save();
        } catch (const Failure& failure) {
            failures.append(failure.message() + QStringLiteral(" | ") + failure.reason());
        }
    };
    attempt([step] {
        if (step == appendBlockStart(step))
            rewriteSiteList(AppendPath, {appendedEntry(step)});
        else
            appendSiteEntry(AppendPath, appendedEntry(step));
    });
    attempt([step] { rewriteSiteList(ListPath, listAt(step)); });
    attempt([step] {
        const CategoryTree tree = treeAt(step);
        saveCategoryTree(TreePath, tree);
    });
    attempt([step] { writeStartMode(modeAt(step), SettingPath); });
    return failures;
}

// The engine editor's save of the first category, step after step: every engine names the step in all
// four of its lines, so engines read from files of two steps show it. Counts vary so that kills land in
// short and long saves.
inline QList<StoredEngine> enginesAt(int step) {
    QList<StoredEngine> engines;
    const QByteArray s = QByteArray::number(step);
    for (int k = 0; k < 1 + (step * 37) % 300; ++k) {
        const QByteArray n = QByteArray::number(k);
        engines.append({"engine " + s + ' ' + n, "http://e" + n + ".example.com.cn/s" + s + "?q=",
                        "&step=" + s, step % 2 ? "gb2312" : "utf-8"});
    }
    return engines;
}

inline void saveEnginesStep(int step) {
    writeCategoryEngines({CategoryEdit{0, enginesAt(step), {}}});
}

// The session file as the program keeps it, step after step: every page's caption names the step, and the
// histories run from none to some 300 KB, so that kills land in short and long writes.
inline Session sessionAt(int step) {
    Session session;
    session.comparing = step % 2 == 1;
    const int pages = 1 + step % 10;
    for (int k = 0; k < pages; ++k)
        session.pages.append(
            {stepName("session", step), QStringLiteral("http://s%1.example.com.cn/?step=%2").arg(k).arg(step),
             QByteArray((step * 7919 + k * 104729) % 30000, char('a' + k)), k == step % pages, false});
    return session;
}

// The step the session file shows, none when it is not one whole session of a step.
inline std::optional<int> sessionStepOf(const QByteArray& bytes) {
    const SessionReading reading = readSession(bytes);
    if (reading.outcome != SessionReading::Outcome::Read || reading.session.pages.isEmpty())
        return std::nullopt;
    const std::optional<int> step = stepNamed(reading.session.pages.first().caption, "session");
    return step && bytes == sessionBytes(sessionAt(*step)) ? step : std::nullopt;
}

} // namespace savesequence
