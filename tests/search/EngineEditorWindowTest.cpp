#include "pages/tabs/MultiRowTabBar.h"
#include "pages/tabs/PageTabs.h"
#include "search/CategoryTabs.h"
#include "search/EngineEditorDialog.h"
#include "search/EngineRecord.h"
#include "search/EngineTable.h"
#include "support/RunEvents.h"
#include "window/MainWindowFixture.h"
#include "window/engines/EngineEditing.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

namespace {

// The main window with its engine editor, driven through the editor's own controls.
class EngineEditor : public MainWindowFixture {
protected:
    QPointer<EngineEditorDialog> dialog; // gone once closed and the event loop ran

    void openFromMenu() {
        window->action(QStringLiteral("EngineSettings"))->trigger();
        dialog = window->findChild<EngineEditing*>()->editor();
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(dialog->isVisible());
    }
    QTableView* table() const { return dialog->findChild<QTableView*>(QStringLiteral("engineTable")); }
    QModelIndex cell(int row, int column) const { return table()->model()->index(row, column); }
    void click(const char* button) const {
        auto* control = dialog->findChild<QPushButton*>(QLatin1String(button));
        ASSERT_NE(control, nullptr) << button;
        QTest::mouseClick(control, Qt::LeftButton);
    }
    void selectRow(int row) const {
        table()->scrollTo(cell(row, 0));
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, {},
                          table()->visualRect(cell(row, 0)).center());
    }
    // Opens a cell as the user does from the keyboard: the edit key on the current cell.
    void openCell(int row, int column) const {
        table()->setCurrentIndex(cell(row, column));
        QTest::keyClick(table(), Qt::Key_F2);
    }
    // Types into a cell as the user does: the edit key opens the cell, Enter closes it.
    void typeIntoCell(int row, int column, const QString& text) const {
        openCell(row, column);
        typeIntoOpenCell(text);
    }
    // Closed editors linger, hidden, until the event loop deletes them.
    template <typename Editor> QList<Editor*> openEditors() const {
        QList<Editor*> open;
        for (Editor* editor : table()->viewport()->findChildren<Editor*>())
            if (!editor->isHidden())
                open.append(editor);
        return open;
    }
    void typeIntoOpenCell(const QString& text) const {
        const QList<QLineEdit*> open = openEditors<QLineEdit>();
        ASSERT_EQ(open.size(), 1) << "no cell editor open";
        QLineEdit* editor = open.front();
        editor->selectAll();
        // Chinese comes from the input method as committed text, the rest as keys.
        QInputMethodEvent typed;
        typed.setCommitString(text);
        QApplication::sendEvent(editor, &typed);
        QTest::keyClick(editor, Qt::Key_Return);
        // The view takes the cell's text from its event loop; a click before then would meet a closing
        // editor.
        ASSERT_TRUE(runEventsUntil([this] { return openEditors<QLineEdit>().isEmpty(); }));
    }
    QStringList column(int column) const {
        QStringList texts;
        for (int row = 0; row < table()->model()->rowCount(); ++row)
            texts.append(cell(row, column).data().toString());
        return texts;
    }
    QListWidget* engineList() const { return window->categoryTabs()->engineList(0); }
};

const QByteArray OldNames = "ty-1\r\nty-2\r\nty-3\r\nty-4\r\n";

TEST_F(EngineEditor, SuggestionAddressIsEditedInItsColumnCheckedAndWrittenToItsFile) {
    TempWorkDir::write(QStringLiteral("ty/e.txt"), "\r\nhttps://s.test/su?q=%s\r\n");
    start();
    openFromMenu();
    const int suggestions = EngineTableModel::SuggestionColumn;
    EXPECT_EQ(column(suggestions),
              (QStringList{QString(), QStringLiteral("https://s.test/su?q=%s"), QString(), QString()}));

    typeIntoCell(0, suggestions, QStringLiteral("https://s.test/su?q="));
    QCoreApplication::processEvents(); // the cell takes its text from the event loop
    click("okButton");
    EXPECT_EQ(dialogs.shown,
              QStringList{QStringLiteral(
                  "information 综合搜索 第 1 个搜索引擎：搜索建议地址必须是以 http:// 或 https:// "
                  "开头、带一处 %s 的网址，或者留空。")});
    EXPECT_EQ(TempWorkDir::read(QStringLiteral("ty/e.txt")), "\r\nhttps://s.test/su?q=%s\r\n");

    typeIntoCell(0, suggestions, QStringLiteral("https://t.test/su?w=%s"));
    openCell(1, suggestions);
    QTest::keyClick(openEditors<QLineEdit>().front(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(openEditors<QLineEdit>().front(), Qt::Key_Delete);
    QTest::keyClick(openEditors<QLineEdit>().front(), Qt::Key_Return);
    QCoreApplication::processEvents();
    click("okButton");
    EXPECT_FALSE(dialog && dialog->isVisible());
    EXPECT_EQ(TempWorkDir::read(QStringLiteral("ty/e.txt")), "https://t.test/su?w=%s\r\n\r\n\r\n\r\n");
    EXPECT_FALSE(QDir(QStringLiteral("rj")).exists(QStringLiteral("e.txt")));
}

TEST_F(EngineEditor, EditedCategoryIsWrittenOnOkAndTheWindowAndNextSearchUseIt) {
    start();
    // The user unticks ty-2 and ty-3 before editing.
    engineList()->item(1)->setCheckState(Qt::Unchecked);
    engineList()->item(2)->setCheckState(Qt::Unchecked);
    openFromMenu();
    EXPECT_EQ(column(1).at(0), QStringLiteral("http://ty.test/1?q=%s&n=1"));

    selectRow(2);
    click("moveUpButton"); // ty-1, ty-3, ty-2, ty-4
    selectRow(3);
    click("deleteEngineButton"); // ty-4 goes
    click("addEngineButton");
    ASSERT_EQ(table()->model()->rowCount(), 4);
    typeIntoOpenCell(QStringLiteral("新引擎")); // the add opened the name for typing
    typeIntoCell(3, 1, QStringLiteral("ftp://new.test/%s"));
    openCell(3, 2);
    const QList<QComboBox*> encoding = openEditors<QComboBox>();
    ASSERT_EQ(encoding.size(), 1) << "the encoding cell did not open as a choice";
    encoding.front()->setCurrentText(QStringLiteral("GBK"));
    Q_EMIT encoding.front()->activated(encoding.front()->currentIndex()); // as a click in its list does
    EXPECT_EQ(cell(3, 2).data().toString(), QStringLiteral("GBK"));

    click("okButton");
    EXPECT_EQ(
        dialogs.shown,
        QStringList{QStringLiteral(
            "information 综合搜索 第 4 个搜索引擎：搜索地址必须是以 http:// 或 https:// 开头的网址。")});
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(TempWorkDir::read(QStringLiteral("ty/a.txt")), OldNames);

    typeIntoCell(3, 1, QStringLiteral("https://new.test/s?kw=%s&f=%%s"));
    selectRow(3);
    dialog->findChild<QLineEdit*>(QStringLiteral("tryKeywordField"))->setText(QStringLiteral("天气"));
    click("tryEngineButton");
    // A page that is neither shown nor in use, as a link asking for a new window takes it, with the keyword
    // in GBK. The start showed the category's four pages.
    EXPECT_EQ(browsers[5].navigations(),
              QStringList{QStringLiteral("https://new.test/s?kw=%CC%EC%C6%F8&f=%25s")});
    EXPECT_TRUE(slots.inUse(4));
    EXPECT_EQ(fromGb(window->pages().caption(5)), QStringLiteral("新引擎"));
    EXPECT_EQ(TempWorkDir::read(QStringLiteral("ty/a.txt")), OldNames);

    click("okButton");
    EXPECT_FALSE(dialog && dialog->isVisible());
    EXPECT_EQ(TempWorkDir::read(QStringLiteral("ty/a.txt")),
              "ty-1\r\nty-3\r\nty-2\r\n" + toGb(QStringLiteral("新引擎")) + "\r\n");
    EXPECT_EQ(
        TempWorkDir::read(QStringLiteral("ty/b.txt")),
        "http://ty.test/1?q=\r\nhttp://ty.test/3?q=\r\nhttp://ty.test/2?q=\r\nhttps://new.test/s?kw=\r\n");
    EXPECT_EQ(TempWorkDir::read(QStringLiteral("ty/c.txt")), "&n=1\r\n&n=3\r\n&n=2\r\n&f=%s\r\n");
    EXPECT_EQ(TempWorkDir::read(QStringLiteral("ty/d.txt")), "\r\n\r\n\r\nGBK\r\n");
    EXPECT_EQ(TempWorkDir::read(QStringLiteral("rj/a.txt")), "rj-1\r\nrj-2\r\nrj-3\r\nrj-4\r\n");
    EXPECT_FALSE(QDir(QStringLiteral("rj")).exists(QStringLiteral("d.txt")));

    // The list shows the new catalogue; ty-3 and ty-2 stay unticked where they went.
    ASSERT_EQ(engineList()->count(), 4);
    EXPECT_EQ(engineList()->item(1)->text(), QStringLiteral("ty-3"));
    EXPECT_EQ(engineList()->item(3)->text(), QStringLiteral("新引擎"));
    EXPECT_EQ(engineList()->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(engineList()->item(1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(engineList()->item(2)->checkState(), Qt::Unchecked);
    EXPECT_EQ(engineList()->item(3)->checkState(), Qt::Checked);

    clearCalls();
    window->keywordField()->setText(QStringLiteral("天气"));
    window->findChild<QToolButton*>(QStringLiteral("SpeedButton1"))->click();
    EXPECT_EQ(shownNumbered(), QList<int>({1, 4}));
    EXPECT_EQ(browsers[4].navigations(),
              QStringList{QStringLiteral("https://new.test/s?kw=%CC%EC%C6%F8&f=%25s")});
    EXPECT_EQ(fromGb(window->pages().caption(4)), QStringLiteral("新引擎"));
    EXPECT_EQ(dialogs.shown.size(), 1) << dialogs.shown.join(u'\n').toStdString();
}

TEST_F(EngineEditor, CancelWritesNothingAndKeepsTheList) {
    start();
    openFromMenu();
    dialog->findChild<QListWidget*>(QStringLiteral("categoryList"))->setCurrentRow(1);
    EXPECT_EQ(column(0), QStringList({QStringLiteral("rj-1"), QStringLiteral("rj-2"), QStringLiteral("rj-3"),
                                      QStringLiteral("rj-4")}));
    selectRow(0);
    click("deleteEngineButton");
    click("cancelButton");
    EXPECT_FALSE(dialog && dialog->isVisible());
    EXPECT_EQ(TempWorkDir::read(QStringLiteral("rj/a.txt")), "rj-1\r\nrj-2\r\nrj-3\r\nrj-4\r\n");
    EXPECT_EQ(window->categoryTabs()->engineList(1)->count(), 4);
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("confirm 搜索引擎设置|放弃所做的修改？")});
}

TEST_F(EngineEditor, RowsSayWhatTheSearchDoesWithThem) {
    start("0\r\n", 12);
    openFromMenu();
    const QStringList notes = column(3);
    ASSERT_EQ(notes.size(), 12);
    EXPECT_EQ(notes.at(5), QString());
    EXPECT_EQ(notes.at(6), QStringLiteral("只打开地址，不带关键词"));
    EXPECT_EQ(notes.at(9), QStringLiteral("只打开地址，不带关键词"));
    EXPECT_EQ(notes.at(10), QStringLiteral("不参与搜索（只用前十个）"));
    EXPECT_EQ(notes.at(11), QStringLiteral("不参与搜索（只用前十个）"));
    // A seventh engine with a tail shows where the tail goes, though the search opens its head alone.
    EXPECT_EQ(column(1).at(6), QStringLiteral("http://ty.test/7?q=%s&n=7"));
    // Moving a row up past the tenth makes it searched.
    selectRow(10);
    click("moveUpButton");
    EXPECT_EQ(column(0).at(9), QStringLiteral("ty-11"));
    EXPECT_EQ(column(3).at(10), QStringLiteral("不参与搜索（只用前十个）"));
    click("okButton");
    EXPECT_EQ(readCategoryEngines(0).at(9).name, "ty-11");
    EXPECT_EQ(readCategoryEngines(0).at(10).name, "ty-10");
}

// The dialog active, as the user has it after opening it, so that its access keys work.
class EngineEditorKeys : public EngineEditor {
protected:
    void openActive() {
        openFromMenu();
        dialog->activateWindow();
        // Not qWaitForWindowActive: a dialog without modality reads as active while its parent window is.
        ASSERT_TRUE(runEventsUntil([this] { return QApplication::activeWindow() == dialog; }));
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    // An access key as the user presses it: its button goes down and, a moment later, clicks.
    void useAccessKey(Qt::Key key) const {
        press(key, Qt::AltModifier);
        ASSERT_TRUE(runEventsUntil([this] {
            if (!dialog)
                return true;
            for (const QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
                if (button->isDown())
                    return false;
            return true;
        }));
    }
    // Enter closes the cell; the view takes its text from the event loop.
    void finishCell() const {
        press(Qt::Key_Return);
        ASSERT_TRUE(runEventsUntil([this] { return openEditors<QLineEdit>().isEmpty(); }));
    }
    bool focusInTable() const {
        const QWidget* focus = QApplication::focusWidget();
        return focus && (focus == table() || table()->isAncestorOf(focus));
    }
};

TEST_F(EngineEditorKeys, TabLeavesTheTableEvenFromAnOpenCell) {
    start();
    openActive();
    table()->setFocus();
    press(Qt::Key_Tab);
    EXPECT_FALSE(focusInTable()) << "Tab walked into the next cell";
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), table());
    press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_FALSE(focusInTable()) << "Ctrl+Tab walked into the next cell";

    // From a cell being edited, Tab keeps what was typed and goes on past the table.
    openCell(1, 0);
    ASSERT_EQ(openEditors<QLineEdit>().size(), 1);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
    press(Qt::Key_Tab);
    EXPECT_FALSE(focusInTable());
    EXPECT_EQ(dialog->drafts(0).at(1).name, QStringLiteral("x"));
}

TEST_F(EngineEditorKeys, KeyboardAloneAddsMovesTriesAndSavesAnEngine) {
    start();
    openActive();
    useAccessKey(Qt::Key_A); // 添加 opens the new name for typing
    ASSERT_EQ(table()->model()->rowCount(), 5) << "no access key adds an engine";
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("kb"));
    finishCell();
    press(Qt::Key_Right);
    press(Qt::Key_F2);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("https://kb.test/?q=%s"));
    finishCell();
    useAccessKey(Qt::Key_U); // 上移 twice, 下移 once
    useAccessKey(Qt::Key_U);
    useAccessKey(Qt::Key_N);
    EXPECT_EQ(column(0), QStringList({QStringLiteral("ty-1"), QStringLiteral("ty-2"), QStringLiteral("ty-3"),
                                      QStringLiteral("kb"), QStringLiteral("ty-4")}));
    useAccessKey(Qt::Key_S); // to the table, then the next row
    press(Qt::Key_Down);
    useAccessKey(Qt::Key_D); // 删除 ty-4
    EXPECT_EQ(table()->model()->rowCount(), 4);

    useAccessKey(Qt::Key_K); // the keyword field of 试一试
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("wx"));
    useAccessKey(Qt::Key_T); // the selected engine, kb
    EXPECT_EQ(browsers[5].navigations(), QStringList{QStringLiteral("https://kb.test/?q=wx")});

    useAccessKey(Qt::Key_O);
    EXPECT_FALSE(dialog && dialog->isVisible());
    EXPECT_EQ(TempWorkDir::read(QStringLiteral("ty/a.txt")), "ty-1\r\nty-2\r\nty-3\r\nkb\r\n");
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'\n').toStdString();
}

TEST_F(EngineEditorKeys, CancelHasItsAccessKey) {
    start();
    openActive();
    useAccessKey(Qt::Key_C);
    EXPECT_FALSE(dialog && dialog->isVisible());
}

// A box belongs to the main window, and the desktop activates that window as the box closes, whichever key
// closed it.
TEST_F(EngineEditorKeys, AfterARefusalTheKeyboardIsBackInTheEditorOnTheRowAtFault) {
    start();
    openActive();
    typeIntoCell(2, 1, QStringLiteral("ftp://bad.test/%s"));
    selectRow(0);
    dialogs.whileShown = [this] { window->activateWindow(); };
    useAccessKey(Qt::Key_O);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(runEventsUntil([this] { return QApplication::activeWindow() == dialog; }))
        << "the main window kept the keyboard";
    EXPECT_TRUE(focusInTable());
    EXPECT_EQ(table()->currentIndex().row(), 2);
    EXPECT_EQ(table()->currentIndex().column(), 1) << "not on the address at fault";
    EXPECT_EQ(table()->selectionModel()->selectedRows().value(0).row(), 2);
    // The next key edits the cell at fault.
    press(Qt::Key_F2);
    const QList<QLineEdit*> open = openEditors<QLineEdit>();
    ASSERT_EQ(open.size(), 1) << "the key went elsewhere";
    EXPECT_EQ(open.front()->text(), QStringLiteral("ftp://bad.test/%s"));
}

struct DiscardCase {
    const char* name;
    bool edited;
    std::deque<bool> answers; // to 放弃所做的修改？
    bool closes;
};

void PrintTo(const DiscardCase& row, std::ostream* os) {
    *os << row.name;
}

class DiscardEdits : public EngineEditorKeys,
                     public ::testing::WithParamInterface<std::tuple<DiscardCase, const char*>> {
protected:
    void leave(const char* way) {
        if (way == std::string("CancelButton"))
            click("cancelButton");
        else if (way == std::string("Escape"))
            press(Qt::Key_Escape);
        else
            dialog->close();
    }
};

// 取消, Esc and the close button ask before they drop edits, and only then.
TEST_P(DiscardEdits, AsksOnlyWhenThereAreEdits) {
    const auto& [row, way] = GetParam();
    start();
    openActive();
    if (row.edited) {
        selectRow(0);
        click("deleteEngineButton");
    }
    table()->setFocus();
    dialogs.confirmAnswers = row.answers;
    leave(way);
    const QStringList asked =
        row.edited ? QStringList{QStringLiteral("confirm 搜索引擎设置|放弃所做的修改？")} : QStringList();
    EXPECT_EQ(dialogs.shown, asked);
    EXPECT_EQ(dialog && dialog->isVisible(), !row.closes);
    if (!row.closes) {
        EXPECT_EQ(column(0).size(), 3) << "the edit went";
    }
    EXPECT_EQ(TempWorkDir::read(QStringLiteral("ty/a.txt")), OldNames);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, DiscardEdits,
    ::testing::Combine(::testing::Values(DiscardCase{"NoEdits", false, {}, true},
                                         DiscardCase{"EditsKept", true, {false}, false},
                                         DiscardCase{"EditsDropped", true, {true}, true}),
                       ::testing::Values("CancelButton", "Escape", "CloseButton")),
    [](const auto& row) { return std::string(std::get<0>(row.param).name) + "_" + std::get<1>(row.param); });

TEST_F(EngineEditor, ListTableAndKeywordFieldAreNamedForScreenReaders) {
    start();
    openFromMenu();
    for (const char* name : {"categoryList", "engineTable", "tryKeywordField"}) {
        auto* control = dialog->findChild<QWidget*>(QLatin1String(name));
        ASSERT_NE(control, nullptr) << name;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(accessible, nullptr) << name;
        EXPECT_FALSE(accessible->text(QAccessible::Name).trimmed().isEmpty()) << name << " has no name";
    }
}

TEST_F(EngineEditor, WheelOverTheEncodingColumnScrollsTheTableAndChangesNoEngine) {
    start("0\r\n", 60);
    openFromMenu();
    const QPoint at = table()->visualRect(cell(0, 2)).center();
    QWidget* under = table()->viewport()->childAt(at);
    QWidget* target = under ? under : table()->viewport();
    const QPoint local = target->mapFrom(table()->viewport(), at);
    QWheelEvent wheel(local, target->mapToGlobal(local), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
    EXPECT_EQ(dialog->drafts(0).at(0).encoding, QString()) << "the wheel changed the first engine's encoding";
    EXPECT_GT(table()->verticalScrollBar()->value(), 0) << "the table did not scroll";
}

// A category of many engines gets no editor per row: one opens for the cell being edited.
TEST_F(EngineEditor, OnlyTheCellBeingEditedHasAnEditor) {
    start("0\r\n", 300);
    openFromMenu();
    EXPECT_TRUE(table()->findChildren<QComboBox*>().isEmpty());
    openCell(250, 2);
    const QList<QComboBox*> open = openEditors<QComboBox>();
    ASSERT_EQ(open.size(), 1);
    QTest::keyClick(open.front(), Qt::Key_Down); // UTF-8 to GBK, and back
    EXPECT_EQ(dialog->drafts(0).at(250).encoding, QStringLiteral("GBK"));
    QTest::keyClick(open.front(), Qt::Key_Up);
    EXPECT_EQ(dialog->drafts(0).at(250).encoding, QStringLiteral("UTF-8"));
    QTest::keyClick(open.front(), Qt::Key_Escape);
    EXPECT_TRUE(openEditors<QComboBox>().isEmpty());
}

struct EncodingLineCase {
    const char* name;
    QByteArray line; // of d.txt
    QString shown;   // in the cell, and chosen when it opens
    bool unknown;
};

void PrintTo(const EncodingLineCase& row, std::ostream* os) {
    *os << row.name;
}

class EncodingLine : public EngineEditor, public ::testing::WithParamInterface<EncodingLineCase> {};

// A spelling the search accepts shows as the name the choice offers; a name it does not know is marked in the
// note, with a warning, and the choice offers the encodings the search knows beside it.
TEST_P(EncodingLine, ShowsAsTheSearchReadsIt) {
    TempWorkDir::write(QStringLiteral("ty/d.txt"), "\r\n" + GetParam().line + "\r\n");
    start();
    openFromMenu();
    EXPECT_EQ(cell(1, 2).data().toString(), GetParam().shown);
    const QString note = cell(1, 3).data().toString();
    EXPECT_EQ(note.contains(QStringLiteral("未知的编码")), GetParam().unknown) << note.toStdString();
    EXPECT_EQ(!cell(1, 2).data(Qt::DecorationRole).isNull(), GetParam().unknown);
    EXPECT_EQ(cell(0, 3).data().toString(), QString());

    openCell(1, 2);
    const QList<QComboBox*> open = openEditors<QComboBox>();
    ASSERT_EQ(open.size(), 1);
    QStringList offered;
    for (int i = 0; i < open.front()->count(); ++i)
        offered.append(open.front()->itemText(i));
    for (const QString& name : EngineTableModel::EncodingChoices)
        EXPECT_TRUE(offered.contains(name)) << name.toStdString();
    EXPECT_EQ(offered.size(), EngineTableModel::EncodingChoices.size() + (GetParam().unknown ? 1 : 0))
        << offered.join(u' ').toStdString();
    EXPECT_TRUE(open.front()->currentText().startsWith(GetParam().shown)) << offered.join(u' ').toStdString();
    // Opened and left, the line stays as written; the file keeps its spelling.
    QTest::keyClick(open.front(), Qt::Key_Escape);
    EXPECT_EQ(dialog->drafts(0).at(1).encoding, QString::fromLatin1(GetParam().line));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, EncodingLine,
    ::testing::Values(EncodingLineCase{"Utf8", "utf8", QStringLiteral("UTF-8"), false},
                      EncodingLineCase{"Cp936", "cp936", QStringLiteral("GBK"), false},
                      EncodingLineCase{"GbkInBlanks", " gbk ", QStringLiteral("GBK"), false},
                      EncodingLineCase{"EucCn", "euc-cn", QStringLiteral("GB2312"), false},
                      EncodingLineCase{"Unknown", "XYZ", QStringLiteral("XYZ"), true}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(EngineEditor, ChoosingAnEncodingForAnUnknownNameMendsTheRow) {
    TempWorkDir::write(QStringLiteral("ty/d.txt"), "\r\nXYZ\r\n");
    start();
    openFromMenu();
    openCell(1, 2);
    const QList<QComboBox*> open = openEditors<QComboBox>();
    ASSERT_EQ(open.size(), 1);
    open.front()->setCurrentIndex(open.front()->findText(QStringLiteral("GBK")));
    Q_EMIT open.front()->activated(open.front()->currentIndex());
    EXPECT_EQ(cell(1, 3).data().toString(), QString());
    click("okButton");
    EXPECT_EQ(TempWorkDir::read(QStringLiteral("ty/d.txt")), "\r\nGBK\r\n\r\n\r\n");
}

TEST_F(EngineEditor, PastedLineBreakShowsInTheCellAndTheRefusalNamesIt) {
    start();
    openFromMenu();
    QApplication::clipboard()->setText(QStringLiteral("ty-2\r\n"));
    openCell(1, 0);
    const QList<QLineEdit*> open = openEditors<QLineEdit>();
    ASSERT_EQ(open.size(), 1);
    QTest::keyClick(open.front(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(open.front(), Qt::Key_Return);
    // The view takes the cell's text from its event loop.
    ASSERT_TRUE(runEventsUntil([this] { return openEditors<QLineEdit>().isEmpty(); }));
    EXPECT_EQ(cell(1, 0).data().toString(), QStringLiteral("ty-2⏎"));
    click("okButton");
    EXPECT_EQ(dialogs.shown,
              QStringList{QStringLiteral("information 综合搜索 第 2 个搜索引擎：名称、搜索地址和编码"
                                         "中不能有换行（表格中显示为 ⏎）。")});
}

TEST_F(EngineEditor, TryOpensInAPageNotShownAndThePagesStayUsableWithTheEditorOpen) {
    start();
    window->keywordField()->setText(QStringLiteral("天气"));
    window->findChild<QToolButton*>(QStringLiteral("SpeedButton1"))->click();
    ASSERT_EQ(shownNumbered(), QList<int>({1, 2, 3, 4}));
    openFromMenu();
    clearCalls();
    selectRow(1);
    dialog->findChild<QLineEdit*>(QStringLiteral("tryKeywordField"))->setText(QStringLiteral("tq"));
    click("tryEngineButton");
    // The results stay; the try takes the first page neither shown nor in use and is shown at once.
    for (int page = 1; page <= 4; ++page)
        EXPECT_TRUE(browsers[page].calls.isEmpty()) << "result page " << page << " was replaced";
    EXPECT_EQ(browsers[5].navigations(), QStringList{QStringLiteral("http://ty.test/2?q=tq&n=2")});
    EXPECT_EQ(window->pages().current(), 5);
    EXPECT_EQ(fromGb(window->pages().caption(5)), QStringLiteral("ty-2"));
    EXPECT_TRUE(dialog->isVisible());

    // The page area takes clicks with the editor open; the window's commands wait for it.
    MultiRowTabBar* tabs = window->pageTabs()->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
    EXPECT_EQ(window->pages().current(), 2);
    clearCalls();
    QTest::mouseClick(window->findChild<QToolButton*>(QStringLiteral("SpeedButton1")), Qt::LeftButton);
    EXPECT_TRUE(browsers[1].calls.isEmpty()) << "a search ran behind the open editor";
    click("cancelButton");
    QTest::mouseClick(window->findChild<QToolButton*>(QStringLiteral("SpeedButton1")), Qt::LeftButton);
    EXPECT_FALSE(browsers[1].navigations().isEmpty()) << "the window stayed held after the editor closed";
}

TEST_F(EngineEditor, TryWithEveryPageShownSaysHowToFreeOneAndReplacesNoResult) {
    start("0\r\n", 10);
    window->keywordField()->setText(QStringLiteral("天气"));
    window->findChild<QToolButton*>(QStringLiteral("SpeedButton1"))->click();
    ASSERT_EQ(shownNumbered().size(), 10);
    openFromMenu();
    clearCalls();
    selectRow(0);
    click("tryEngineButton");
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown.front().contains(QStringLiteral("请先关闭一个页面")))
        << dialogs.shown.front().toStdString();
    for (const RecordingBrowser& browser : browsers)
        EXPECT_TRUE(browser.navigations().isEmpty());

    // With the editor open, a middle click closes the third page, which the next try then takes.
    MultiRowTabBar* tabs = window->pageTabs()->tabBar();
    QTest::mouseClick(tabs, Qt::MiddleButton, {}, tabs->tabRect(3).center());
    click("tryEngineButton");
    EXPECT_EQ(browsers[3].navigations(), QStringList{QStringLiteral("http://ty.test/1?q=&n=1")});
    EXPECT_EQ(window->pages().current(), 3);
}

struct PlacementCase {
    const char* name;
    const char* button;
    int choice; // the position chosen to be replaced, from 0
    QStringList names;
};

void PrintTo(const PlacementCase& row, std::ostream* os) {
    *os << row.name;
}

class EngineFromPagePlacement : public EngineEditor, public ::testing::WithParamInterface<PlacementCase> {};

// Every shipped category has ten engines: an engine added from a page would land eleventh and never search.
TEST_P(EngineFromPagePlacement, EditorOffersToPutItAmongTheFirstTen) {
    start("0\r\n", 10);
    openFromMenu();
    dialog->addEngine(0, EngineDraft{QStringLiteral("新"), QStringLiteral("https://new.test/?q=%s"), {}, -1});
    auto* offer = dialog->findChild<QFrame*>(QStringLiteral("placementOffer"));
    ASSERT_TRUE(offer && offer->isVisible()) << "the new engine stays eleventh unsaid";
    EXPECT_TRUE(offer->findChild<QLabel*>()->text().contains(QStringLiteral("第 11 位")));
    auto* choice = offer->findChild<QComboBox*>(QStringLiteral("placementChoice"));
    choice->setCurrentIndex(choice->findData(GetParam().choice));
    click(GetParam().button);
    EXPECT_FALSE(offer->isVisible());
    EXPECT_EQ(column(0), GetParam().names);
    click("okButton");
    EXPECT_EQ(fromGb(readCategoryEngines(0).at(GetParam().names.indexOf(QStringLiteral("新"))).name),
              QStringLiteral("新"));
}

QStringList tyNames(std::initializer_list<const char*> names) {
    QStringList list;
    for (const char* name : names)
        list.append(QString::fromUtf8(name));
    return list;
}

INSTANTIATE_TEST_SUITE_P(
    Choices, EngineFromPagePlacement,
    ::testing::Values(PlacementCase{"InPlaceOfTheThird", "replaceEngineButton", 2,
                                    tyNames({"ty-1", "ty-2", "新", "ty-4", "ty-5", "ty-6", "ty-7", "ty-8",
                                             "ty-9", "ty-10", "ty-3"})},
                      PlacementCase{"Tenth", "placeTenthButton", 2,
                                    tyNames({"ty-1", "ty-2", "ty-3", "ty-4", "ty-5", "ty-6", "ty-7", "ty-8",
                                             "ty-9", "新", "ty-10"})}),
    [](const auto& row) { return std::string(row.param.name); });

struct SuggestionCase {
    const char* name;
    QList<std::pair<const char*, int>> failures; // engine, searches of ten that failed
    int suggested;                               // the position offered to be replaced, from 0
};

void PrintTo(const SuggestionCase& row, std::ostream* os) {
    *os << row.name;
}

class SuggestedReplacement : public EngineEditor, public ::testing::WithParamInterface<SuggestionCase> {};

// The offer for an engine added from a page suggests the engine that serves the user least.
TEST_P(SuggestedReplacement, IsTheEngineThatServesLeast) {
    QByteArray record;
    for (int n = 1; n <= 10; ++n) {
        const QByteArray name = "ty-" + QByteArray::number(n);
        int failed = 0;
        for (const auto& [engine, count] : GetParam().failures)
            if (name == engine)
                failed = count;
        for (int search = 0; search < 10; ++search)
            record += "ty " + QByteArray(search < failed ? "http503" : "ok") + " 300 " + name + "\r\n";
    }
    TempWorkDir::write(EngineRecord::DefaultPath, record);
    start("0\r\n", 10);
    openFromMenu();
    dialog->addEngine(0, EngineDraft{QStringLiteral("新"), QStringLiteral("https://new.test/?q=%s"), {}, -1});
    auto* choice = dialog->findChild<QComboBox*>(QStringLiteral("placementChoice"));
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->currentData().toInt(), GetParam().suggested) << choice->currentText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Records, SuggestedReplacement,
                         ::testing::Values(SuggestionCase{"AllLoaded", {}, 8},
                                           SuggestionCase{"OneFails", {{"ty-4", 5}}, 3},
                                           SuggestionCase{"WorstOfTwo", {{"ty-2", 9}, {"ty-5", 3}}, 1},
                                           SuggestionCase{"OnlyANoKeywordOneFails", {{"ty-7", 10}}, 8}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(EngineEditor, EngineAddedFromAPageIsSelectedAndInSight) {
    start("0\r\n", 30);
    openFromMenu();
    dialog->addEngine(0, EngineDraft{QStringLiteral("新"), QStringLiteral("https://new.test/?q=%s"), {}, -1});
    EXPECT_EQ(table()->currentIndex().row(), 30);
    EXPECT_TRUE(runEventsUntil([this] {
        return table()->viewport()->rect().contains(table()->visualRect(cell(30, 0)));
    })) << "the new row is out of sight";
}

// A name longer than a line of a.txt keeps was read cut: a save would cut it in the file, though the user
// never touched it.
TEST_F(EngineEditor, SaveThatWouldCutALineReadCutIsRefusedNamingTheEngine) {
    writeCatalogue();
    const QByteArray longName = toGb(QString(3000, QChar(0x641C)));
    const QByteArray names = "ty-1\r\n" + longName + "\r\nty-3\r\nty-4\r\n";
    TempWorkDir::write(QStringLiteral("ty/a.txt"), names);
    TempWorkDir::write(QStringLiteral("sz.qor"), "0\r\n");
    createWindow();
    showWindow();
    openFromMenu();
    typeIntoCell(0, 0, QStringLiteral("改名"));
    selectRow(0);
    click("okButton");
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown.front().startsWith(QStringLiteral("information 综合搜索 第 2 个搜索引擎")))
        << dialogs.shown.front().toStdString();
    EXPECT_TRUE(dialogs.shown.front().contains(QStringLiteral("ty/a.txt")))
        << dialogs.shown.front().toStdString();
    EXPECT_TRUE(dialog && dialog->isVisible());
    EXPECT_EQ(table()->currentIndex().row(), 1);
    EXPECT_EQ(TempWorkDir::read(QStringLiteral("ty/a.txt")), names);

    // Gone, it no longer stands in the way.
    click("deleteEngineButton");
    click("okButton");
    EXPECT_EQ(TempWorkDir::read(QStringLiteral("ty/a.txt")),
              toGb(QStringLiteral("改名")) + "\r\nty-3\r\nty-4\r\n");
}

} // namespace
