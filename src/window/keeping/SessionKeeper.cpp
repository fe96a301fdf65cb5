#include "window/keeping/SessionKeeper.h"

#include "core/Dialogs.h"
#include "core/Failure.h"
#include "core/TextFile.h"
#include "pages/browser/WebProfiles.h"
#include "pages/model/PageActions.h"
#include "pages/model/PageReopening.h"
#include "pages/tabs/PageTabs.h"
#include "state/ProgramState.h"
#include "window/WindowHost.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>

namespace {

constexpr int WriteIntervalMs = 1000;

QString unreadableNote(const QString& path, SessionReading::Outcome outcome) {
    using Outcome = SessionReading::Outcome;
    const QString why = outcome == Outcome::TooLarge  ? QStringLiteral("太大")
                        : outcome == Outcome::Foreign ? QStringLiteral("不是Tobrin的页面记录")
                                                      : QStringLiteral("已损坏");
    return QStringLiteral("上次打开的页面记录 %1 %2，已忽略。").arg(path, why);
}

} // namespace

SessionKeeper::SessionKeeper(WindowHost& host, ProgramState& state, PageSlotTable& pageSlots,
                             WebProfiles& profiles, Dialogs& dialogs, QString path)
    : QObject(&host.frame()), m_host(host), m_state(state), m_pageSlots(pageSlots), m_profiles(profiles),
      m_dialogs(dialogs), m_path(std::move(path)), m_written(sessionBytes({})) {
    m_writeTimer.setSingleShot(true);
    connect(&m_writeTimer, &QTimer::timeout, this, [this] {
        m_state.quietWrites().write(this, [keeper = QPointer<SessionKeeper>(this)] {
            if (keeper)
                keeper->writeNow();
        });
    });
    connect(qApp, &QCoreApplication::aboutToQuit, this, &SessionKeeper::endNormally);
    m_host.whenStartedUp([this] { offerOrKeep(); });
}

QString SessionKeeper::offerText(qsizetype pages) {
    return QStringLiteral("上次没有正常退出。恢复上次打开的 %1 个页面？").arg(pages);
}

QString SessionKeeper::crowdedText(qsizetype pages) {
    return QStringLiteral("没有足够的空闲浏览页恢复上次打开的 %1 个页面。\n"
                          "要关闭这次打开的页面，换成上次的页面吗？\n"
                          "按“取消”什么都不变，恢复的提示仍然留着。")
        .arg(pages);
}

void SessionKeeper::offerOrKeep() {
    if (!QFileInfo::exists(m_path)) {
        keep();
        return;
    }
    SessionReading reading;
    // Anything but a file (a folder, a pipe that would never end) is no record of the program's.
    if (!QFileInfo(m_path).isFile())
        reading.outcome = SessionReading::Outcome::Foreign;
    else
        try {
            reading = readSession(readFileStart(m_path, MaxSessionFileBytes + 1));
        } catch (const Failure&) {
            reading.outcome = SessionReading::Outcome::Damaged;
        }
    if (reading.outcome != SessionReading::Outcome::Read) {
        m_host.showNotice(unreadableNote(m_path, reading.outcome));
        keep();
        return;
    }
    if (reading.session.pages.isEmpty()) {
        QFile::remove(m_path);
        keep();
        return;
    }
    m_found = reading.session;
    showOffer();
}

// A bar and no box: the window stays usable while the user makes up their mind, and what the start asked
// for (the start mode, a search from the command line) is not held up.
void SessionKeeper::showOffer() {
    m_offer = new QToolBar(QStringLiteral("恢复页面"), &m_host.frame());
    m_offer->setObjectName(QStringLiteral("sessionOffer"));
    m_offer->setAccessibleName(QStringLiteral("恢复页面"));
    m_offer->setMovable(false);
    m_offer->setStyleSheet(QStringLiteral("QToolBar#sessionOffer { background: #fff4c2; }"));
    auto* text = new QLabel(offerText(m_found.pages.size()));
    text->setObjectName(QStringLiteral("sessionOfferText"));
    text->setContentsMargins(6, 0, 12, 0);
    m_offer->addWidget(text);
    auto* restoreButton = new QPushButton(QStringLiteral("恢复"));
    restoreButton->setObjectName(QStringLiteral("restoreSession"));
    auto* declineButton = new QPushButton(QStringLiteral("不用"));
    declineButton->setObjectName(QStringLiteral("declineSession"));
    m_offer->addWidget(restoreButton);
    m_offer->addWidget(declineButton);
    // Through whenStartedUp, which runs them at once now, inside the command guard.
    connect(restoreButton, &QPushButton::clicked, this,
            [this] { m_host.whenStartedUp([this] { restore(); }); });
    connect(declineButton, &QPushButton::clicked, this,
            [this] { m_host.whenStartedUp([this] { decline(); }); });
    m_host.offerBar(m_offer);
}

void SessionKeeper::closeOffer() {
    if (!m_offer)
        return;
    m_host.withdrawBar(m_offer);
    m_offer->deleteLater();
    m_offer = nullptr;
}

void SessionKeeper::restore() {
    if (!m_offer)
        return;
    PageSet& pages = m_state.pages();
    // Pages that would not all come back stay on offer unless the user gives this run's pages up for them.
    if (freePagesForReopening(pages, m_pageSlots) < m_found.pages.size()) {
        if (!m_dialogs.confirm(crowdedText(m_found.pages.size()), ApplicationTitle))
            return;
        closeAllPages(pages, m_pageSlots);
    }
    closeOffer();
    // The compare view was over the pages of that run, and never takes others in.
    const bool alone = !anyPageShowsDocument(pages);
    reopenPages(pages, m_pageSlots, m_found.pages);
    if (m_found.comparing && alone)
        m_host.pageArea().setCompareView(true);
    m_found = {};
    keep();
}

void SessionKeeper::decline() {
    if (!m_offer)
        return;
    closeOffer();
    m_found = {};
    QFile::remove(m_path);
    keep();
}

void SessionKeeper::keep() {
    m_keeping = true;
    m_state.pages().setWatcher([this] { scheduleWrite(); });
    connect(&m_host.pageArea(), &PageTabs::compareViewChanged, this, &SessionKeeper::scheduleWrite,
            Qt::UniqueConnection);
    scheduleWrite();
}

bool SessionKeeper::isWritePending() const {
    return m_writeTimer.isActive() || m_state.quietWrites().holds(this);
}

void SessionKeeper::scheduleWrite() {
    if (!m_keeping || m_cannotWrite || m_writeTimer.isActive())
        return;
    // A second after the change, not at once: the change is mostly pages that start to load, and the write
    // would hold their start back on a slow disk; a second later it waits for them to end (QuietWrites).
    m_writeTimer.start(WriteIntervalMs);
}

void SessionKeeper::writeNow() {
    if (!m_keeping || m_cannotWrite)
        return;
    const Session session = shownPages();
    const QByteArray bytes = sessionBytes(session);
    if (bytes == m_written)
        return;
    try {
        writeSession(m_path, session);
    } catch (const Failure& failure) {
        m_cannotWrite = true;
        const QString reason = failure.reason();
        m_host.showNotice(
            QStringLiteral("无法写入页面记录 %1%2：这次打开的页面在意外退出后不能恢复。")
                .arg(m_path, reason.isEmpty() ? QString() : QStringLiteral("（%1）").arg(reason)));
        return;
    }
    m_written = bytes;
}

Session SessionKeeper::shownPages() const {
    Session session;
    if (m_profiles.isPrivate())
        return session;
    const PageSet& pages = m_state.pages();
    for (int k = 1; k <= PageSet::NumberedPages; ++k) {
        if (!pages.isShown(k))
            continue;
        const BrowserControl* browser = pages.browser(k);
        const QString address = browser->address();
        if (!address.isEmpty())
            session.pages.append(
                {pages.caption(k), address, browser->saveHistory(), pages.current() == k, false});
    }
    session.comparing = m_host.pageArea().isComparing() && !session.pages.isEmpty();
    return session;
}

void SessionKeeper::endNormally() {
    m_keeping = false;
    m_writeTimer.stop();
    m_state.pages().setWatcher({});
    // An offer not answered is offered again at the next start.
    if (!m_offer)
        QFile::remove(m_path);
}
