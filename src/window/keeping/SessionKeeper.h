#pragma once

#include "pages/model/SessionFile.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QToolBar>

class Dialogs;
class PageSlotTable;
class ProgramState;
class WebProfiles;
class WindowHost;

// Keeps the shown numbered pages in the session file while the program runs, and offers them back after a
// run that did not exit normally. Private pages are never written. A write comes a second after a change,
// with the changes of that second, once no page loads (QuietWrites), and none is made while what would be
// written stays the same; a normal exit removes the file.
//
// A session file found at start is offered, once the start-up sequence has run, in a bar above the pages
// (上次没有正常退出。恢复上次打开的 N 个页面？ 恢复 / 不用); nothing is written before the choice, so a
// second crash, or a normal exit, meanwhile loses nothing. 恢复 opens the pages into free pages as reopening
// does, or, when too few are free, in place of this run's pages if the user agrees (else the offer stays);
// 不用 deletes the file. A file that cannot be read as the program's is ignored, with a note in the status
// line; one that cannot be written turns the keeping off for the run, with one note.
class SessionKeeper final : public QObject {
public:
    SessionKeeper(WindowHost& host, ProgramState& state, PageSlotTable& pageSlots, WebProfiles& profiles,
                  Dialogs& dialogs, QString path = SessionFileName);

    // The program ends normally: no offer at the next start.
    void endNormally();

    // The offer's bar, while it waits for the choice.
    QToolBar* offer() const { return m_offer; }
    void restore();
    void decline();
    bool isWritePending() const;

    static QString offerText(qsizetype pages);
    // Asked when 恢复 finds too few pages that show nothing.
    static QString crowdedText(qsizetype pages);

private:
    void offerOrKeep();
    void showOffer();
    void closeOffer();
    void keep();
    void scheduleWrite();
    void writeNow();
    Session shownPages() const;

    WindowHost& m_host;
    ProgramState& m_state;
    PageSlotTable& m_pageSlots;
    WebProfiles& m_profiles;
    Dialogs& m_dialogs;
    QString m_path;
    Session m_found; // the pages offered
    QPointer<QToolBar> m_offer;
    bool m_keeping = false;
    bool m_cannotWrite = false;
    QByteArray m_written; // what the file holds as this run wrote it
    QTimer m_writeTimer;
};
