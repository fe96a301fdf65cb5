#pragma once

#include "core/Dialogs.h"
#include "results/ResultRule.h"
#include "search/EngineEdits.h"
#include "search/EngineFigures.h"
#include "search/SearchCategories.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>

class EngineRecord;
class EngineTableModel;
class EngineTableView;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The engine editor: the ten categories in a list and the chosen category's engines in a table of 名称,
// 搜索地址 (one text, "%s" for the keyword) and 编码, with a note where the search treats a position apart.
// It reads the catalogue files when loaded and writes nothing before OK. OK checks every engine the user
// added or changed, writes the changed categories together and closes; a problem or a file that cannot be
// written keeps the dialog open, with its message, and changes no file.
class EngineEditorDialog final : public QDialog {
    Q_OBJECT
public:
    // Opens the selected engine's search for the typed keyword in a page of the program, captioned with the
    // engine's name.
    using TryOpener = std::function<void(const QString& caption, const QString& address)>;

    EngineEditorDialog(Dialogs& dialogs, TryOpener openTry, QWidget* parent = nullptr);
    ~EngineEditorDialog() override;

    // Reads the page a try just opened by the engine's rule (none: the general reader) once it has loaded,
    // and tells what it read; the editor shows it beside 试一试.
    using TryReader =
        std::function<void(const std::optional<ResultRule>& rule, std::function<void(const QString&)> tell)>;
    void setTryReader(TryReader reader) { m_tryReader = std::move(reader); }

    // Reads every category's files and shows the category; fails with the message of a file that cannot be
    // read.
    void load(int category);
    // Shows each engine's figures over its last searches; the record must outlive the dialog.
    void showRecord(EngineRecord& record);
    // Appends a new engine to the category and selects it. Where it lands at a position the search does not
    // send the keyword to, the dialog offers to put it among the first ten.
    void addEngine(int category, const EngineDraft& draft);

    int shownCategory() const { return m_category; }
    const QList<EngineDraft>& drafts(int category) const { return m_drafts.at(category); }

    // Commands of the buttons, each run inside the command guard.
    void addEmptyEngine();
    void deleteEngine();
    void moveEngine(int step);
    void tryEngine();
    void save();

    // 取消, Esc and the window's close button: with edits, only once the user agrees to drop them.
    void reject() override;

Q_SIGNALS:
    // After OK wrote the files: the categories that changed, as written.
    void saved(const QList<CategoryEdit>& edits);

private:
    // A box belongs to the main window, which the desktop activates when the box closes: the editor takes
    // the keyboard back, its focus where it was (the row at fault, for a refusal).
    void takeBackKeyboard();
    void buildLayout();
    QFrame* buildPlacementOffer();
    void showCategory(int category);
    void selectRow(int row);
    // Selects the row and keeps it in sight once the dialog's layout has settled (the offer above the table
    // takes room from it).
    void revealRow(int row);
    int selectedRow() const;
    // The offer for a row the search does not send the keyword to; any other change of the list ends it.
    void offerPlacement(int row);
    void endPlacementOffer();
    void placeOfferedEngine(bool inPlaceOfChosen);
    // The first engine the user added or changed that the search could not use, shown and told.
    bool everyChangedEngineUsable();
    // The first engine that would be written cut, shown and told.
    bool everyEngineWritableAsRead(const QList<CategoryEdit>& edits);
    bool isUnchanged(int category, const EngineDraft& draft) const;
    QList<CategoryEdit> changedCategories() const;
    void guarded(const std::function<void()>& command);

    std::unique_ptr<Dialogs> m_boxes; // the window's boxes, followed by takeBackKeyboard
    Dialogs& m_dialogs = *m_boxes;
    TryOpener m_openTry;
    TryReader m_tryReader;
    std::array<QList<StoredEngine>, SearchCategoryCount> m_stored;
    std::array<QList<CutLine>, SearchCategoryCount> m_cutLines;
    std::array<QList<EngineDraft>, SearchCategoryCount> m_drafts;
    int m_category = 0;
    bool m_switching = false;
    int m_offeredRow = -1;
    std::function<EngineFigures(int row)> m_figures; // of the shown category's rows, once a record is shown

    QListWidget* m_categories = nullptr;
    EngineTableModel* m_model = nullptr;
    EngineTableView* m_table = nullptr;
    QLineEdit* m_tryKeyword = nullptr;
    QLabel* m_tryResult = nullptr;
    QFrame* m_placement = nullptr;
    QLabel* m_placementText = nullptr;
    QComboBox* m_placementChoice = nullptr;
    QPushButton* m_placeTenth = nullptr;
};
