/*
 * Builds the dialog that asks what to clear, and carries the choice out. The boxes are the one
 * record of the choice: it is worked out from them afresh for the note after a toggle and for the
 * clearing after OK. The emptiness of the history and the record is read once, at opening, so the
 * offered boxes and the result rest on the same answer. After acceptance the clearing steps run in
 * a fixed order inside the command guard, and the status bar message follows if none of them
 * throws.
 */
#include "window/privacy/ClearBrowsingDataDialog.h"

#include "core/CommandGuard.h"
#include "core/Failure.h"
#include "pages/browser/WebProfiles.h"
#include "pages/model/ProfileSiteData.h"
#include "search/EngineRecord.h"
#include "search/KeywordHistory.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

ClearBrowsingDataDialog::ClearBrowsingDataDialog(bool keywordHistoryEmpty, bool engineRecordEmpty,
                                                 QWidget* parent)
    : QDialog(parent), m_keywordHistoryEmpty(keywordHistoryEmpty), m_engineRecordEmpty(engineRecordEmpty) {
    setObjectName(QStringLiteral("ClearBrowsingData"));
    setWindowTitle(QStringLiteral("清除浏览数据"));
    setMinimumWidth(380);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("清除以下浏览数据：")));
    for (const BrowsingDataItem& item : offeredBrowsingData(keywordHistoryEmpty, engineRecordEmpty)) {
        auto* box = new QCheckBox(item.caption);
        box->setObjectName(item.objectName);
        box->setAccessibleName(item.caption);
        // The cache only costs a slower first load; the rest is the user's to choose.
        box->setChecked(item.data == BrowsingData::Cache);
        // Connected after the box got its first tick: showNote uses m_note, which is still null
        // while the boxes are being made.
        connect(box, &QCheckBox::toggled, this, &ClearBrowsingDataDialog::showNote);
        layout->addWidget(box);
        m_boxes.append({item.data, box});
    }
    // The note has its room whether it shows or not, so nothing moves when it comes and goes: the next click
    // lands where the user aims. Its one text is set once for the room it takes.
    m_note = new QLabel(nextStartNote(BrowsingDataClearing{.siteDataAtNextStart = true}));
    m_note->setObjectName(QStringLiteral("nextStartNote"));
    m_note->setWordWrap(true);
    QSizePolicy keepsItsRoom = m_note->sizePolicy();
    keepsItsRoom.setRetainSizeWhenHidden(true);
    m_note->setSizePolicy(keepsItsRoom);
    layout->addWidget(m_note);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_cancel = buttons->button(QDialogButtonBox::Cancel);
    m_ok->setObjectName(QStringLiteral("okButton"));
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_ok->setText(QStringLiteral("清除"));
    m_cancel->setText(QStringLiteral("取消"));
    m_ok->setAccessibleName(m_ok->text());
    m_cancel->setAccessibleName(m_cancel->text());
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Sets the first state of the note. With just the cache ticked there is nothing to wait for,
    // so it starts hidden.
    showNote();
}

// The result follows the order in which the items were offered, not the order in which the user
// ticked them.
QList<BrowsingData> ClearBrowsingDataDialog::ticked() const {
    QList<BrowsingData> result;
    for (const auto& [item, box] : m_boxes)
        if (box->isChecked())
            result.append(item);
    return result;
}

BrowsingDataClearing ClearBrowsingDataDialog::clearing() const {
    return clearingFor(ticked(), m_keywordHistoryEmpty, m_engineRecordEmpty);
}

QCheckBox* ClearBrowsingDataDialog::checkBox(BrowsingData which) const {
    for (const auto& [item, box] : m_boxes)
        if (item == which)
            return box;
    return nullptr;
}

void ClearBrowsingDataDialog::showNote() {
    const QString note = nextStartNote(clearing());
    // When there is no note the label is hidden but keeps its old text, since the room it holds is
    // measured from that text.
    if (!note.isEmpty())
        m_note->setText(note);
    m_note->setVisible(!note.isEmpty());
}

// Each step runs only if its flag is set, and a step that throws keeps the later ones from
// running. With cookies, site data and keyword history chosen, a mark that cannot be written
// leaves the cookies cleared and the keyword history untouched.
void clearBrowsingData(const BrowsingDataClearing& clearing, WebProfiles& profiles, KeywordHistory& history,
                       EngineRecord& record) {
    if (clearing.httpCache || clearing.cookies || clearing.visitedLinks) {
        // A run whose start-up ended early has not made the profile yet; its data are on disk all the same.
        profiles.persistent();
        // The three values are passed by position, so their order has to match what clear expects.
        profiles.clear({clearing.httpCache, clearing.cookies, clearing.visitedLinks});
    }
    if (clearing.siteDataAtNextStart && !markSiteDataForRemoval(WebProfiles::persistentFolder()))
        throw Failure::cannotCreate(
            QDir::toNativeSeparators(QDir(WebProfiles::persistentFolder()).filePath(SiteDataMarkName)));
    // The flag is tested first, so history.clear() is not called unless it was asked for; a false
    // result counts as a failure and names the history's path.
    if (clearing.keywordHistory && !history.clear())
        throw Failure::cannotCreate(history.path());
    if (clearing.engineRecord && !record.clear())
        throw Failure::cannotCreate(record.path());
}

ClearBrowsingDataDialog* openClearBrowsingDataDialog(QWidget& window, Dialogs& dialogs, WebProfiles& profiles,
                                                     KeywordHistory& history, EngineRecord& record) {
    // The window is the parent, yet the dialog also deletes itself on closing, so a caller must
    // not use the returned pointer after that.
    auto* dialog = new ClearBrowsingDataDialog(history.isEmpty(), record.isEmpty(), &window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QWidget> owner(&window);
    // The window is the context object, so the connection ends with it. The dialogs, profiles,
    // history and record are held by reference and must live as long as the dialog can be
    // accepted.
    QObject::connect(dialog, &QDialog::accepted, &window,
                     [dialog, owner, &dialogs, &profiles, &history, &record] {
                         runGuarded(dialogs, [&] {
                             // Read once before anything is cleared, so the message below speaks
                             // of the same choice that was carried out.
                             const BrowsingDataClearing clearing = dialog->clearing();
                             clearBrowsingData(clearing, profiles, history, record);
                             if (auto* main = qobject_cast<QMainWindow*>(owner.data()))
                                 main->statusBar()->showMessage(
                                     clearing.siteDataAtNextStart
                                         ? QStringLiteral("浏览数据已清除，网站数据在下次启动时清除")
                                         : QStringLiteral("浏览数据已清除"),
                                     10000);
                         });
                     });
    // Returns at once without waiting for an answer; the clearing comes later, through the
    // accepted signal.
    dialog->open();
    return dialog;
}
