#pragma once

#include <QString>
#include <QWidget>

class MergedResultsModel;
class QComboBox;
class QLabel;
class QListView;
class QMenu;
class QSpinBox;
class QToolButton;

// 结果汇总: the merged list of the current search with its filters. A click or Enter on a row asks to open
// the result, a middle click to open it behind the list; a click on a badge, or its item in the row's
// menu (the menu key), asks for that engine's page.
class MergedResultsPanel final : public QWidget {
    Q_OBJECT
public:
    explicit MergedResultsPanel(MergedResultsModel& model, QWidget* parent = nullptr);

    QListView* list() const { return m_list; }
    // The engines changed (a new search): the leave-out choices follow them, none chosen.
    void enginesChanged();
    // The count line after every change of the rows.
    void rowsChanged();

Q_SIGNALS:
    void openRequested(const QString& address, bool behind);
    void enginePageRequested(int engine);
    void saveRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyFilter();
    void openRow(const QModelIndex& index, bool behind);
    void showRowMenu(const QModelIndex& index, const QPoint& globalAt);

    MergedResultsModel& m_model;
    QComboBox* m_kind = nullptr;
    QSpinBox* m_agreeing = nullptr;
    QToolButton* m_leaveOut = nullptr;
    QMenu* m_leaveOutMenu = nullptr;
    QLabel* m_count = nullptr;
    QListView* m_list = nullptr;
    QString m_current; // the address of the current row, across a change of the rows
};
