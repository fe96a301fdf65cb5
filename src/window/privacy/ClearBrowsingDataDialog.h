#pragma once

#include "window/privacy/ClearBrowsingData.h"

#include <QDialog>
#include <QList>

class Dialogs;
class EngineRecord;
class KeywordHistory;
class QCheckBox;
class QLabel;
class QPushButton;
class WebProfiles;

// 清除浏览数据: a check box per item that can be cleared, a note on what waits for the next start, OK and
// Cancel. It only asks; clearBrowsingData does the clearing.
class ClearBrowsingDataDialog final : public QDialog {
    Q_OBJECT
public:
    explicit ClearBrowsingDataDialog(bool keywordHistoryEmpty, bool engineRecordEmpty = true,
                                     QWidget* parent = nullptr);

    QList<BrowsingData> ticked() const;
    BrowsingDataClearing clearing() const;
    // The item's check box; none when the item is not offered.
    QCheckBox* checkBox(BrowsingData which) const;
    QLabel* note() const { return m_note; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    void showNote();

    bool m_keywordHistoryEmpty = true;
    bool m_engineRecordEmpty = true;
    QList<std::pair<BrowsingData, QCheckBox*>> m_boxes;
    QLabel* m_note = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

// Clears what `clearing` names: the profiles' cache, cookies and visited links at once, the keyword
// history, the engines' record, and marks the site data for the next start. Throws Failure when the
// history, the record or the mark cannot be written; what went before stays cleared.
void clearBrowsingData(const BrowsingDataClearing& clearing, WebProfiles& profiles, KeywordHistory& history,
                       EngineRecord& record);

// Opens the dialog over the window; its OK clears, inside the command guard.
ClearBrowsingDataDialog* openClearBrowsingDataDialog(QWidget& window, Dialogs& dialogs, WebProfiles& profiles,
                                                     KeywordHistory& history, EngineRecord& record);
