#include "app/EngineEditing.h"
#include "app/MainWindowFixture.h"
#include "search/CategoryTabs.h"
#include "search/EngineEditorDialog.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace {

// The main window with its engine editor, driven through the editor's own controls.
class EngineEditor : public MainWindowFixture {
protected:
    EngineEditorDialog* dialog = nullptr;

    void openFromMenu() {
        window->action(QStringLiteral("EngineSettings"))->trigger();
        dialog = window->findChild<EngineEditing*>()->editor();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->isVisible());
    }
    QTableWidget* table() const { return dialog->findChild<QTableWidget*>(QStringLiteral("engineTable")); }
    void click(const char* button) const {
        auto* control = dialog->findChild<QPushButton*>(QLatin1String(button));
        ASSERT_NE(control, nullptr) << button;
        QTest::mouseClick(control, Qt::LeftButton);
    }
    void selectRow(int row) const {
        const QRect cell = table()->visualItemRect(table()->item(row, 0));
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // Types into a cell as the user does: the edit key opens the cell, Enter closes it.
    void typeIntoCell(int row, int column, const QString& text) const {
        table()->setCurrentCell(row, column);
        QTest::keyClick(table(), Qt::Key_F2);
        typeIntoOpenCell(text);
    }
    void typeIntoOpenCell(const QString& text) const {
        QLineEdit* editor = nullptr;
        // Closed editors linger, hidden, until the event loop deletes them.
        for (QLineEdit* open : table()->viewport()->findChildren<QLineEdit*>())
            if (!open->isHidden())
                editor = open;
        ASSERT_NE(editor, nullptr) << "no cell editor open";
        editor->selectAll();
        // Chinese comes from the input method as committed text, the rest as keys.
        QInputMethodEvent typed;
        typed.setCommitString(text);
        QApplication::sendEvent(editor, &typed);
        QTest::keyClick(editor, Qt::Key_Return);
    }
    QStringList column(int column) const {
        QStringList texts;
        for (int row = 0; row < table()->rowCount(); ++row)
            texts.append(table()->item(row, column)->text());
        return texts;
    }
    QListWidget* engineList() const { return window->categoryTabs()->engineList(0); }
};

const QByteArray OldNames = "ty-1\r\nty-2\r\nty-3\r\nty-4\r\n";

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
    ASSERT_EQ(table()->rowCount(), 4);
    typeIntoOpenCell(QStringLiteral("新引擎")); // the add opened the name for typing
    typeIntoCell(3, 1, QStringLiteral("ftp://new.test/%s"));
    auto* encoding = qobject_cast<QComboBox*>(table()->cellWidget(3, 2));
    ASSERT_NE(encoding, nullptr);
    encoding->setCurrentText(QStringLiteral("GBK"));

    click("okButton");
    EXPECT_EQ(dialogs.shown,
              QStringList{QStringLiteral(
                  "information 综合搜索 第 4 个搜索引擎: 搜索地址必须是以 http:// 或 https:// 开头的网址")});
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(TempWorkDir::read(QStringLiteral("ty/a.txt")), OldNames);

    typeIntoCell(3, 1, QStringLiteral("https://new.test/s?kw=%s&f=%%s"));
    selectRow(3);
    dialog->findChild<QLineEdit*>(QStringLiteral("tryKeywordField"))->setText(QStringLiteral("天气"));
    click("tryEngineButton");
    // The first free page, as the address bar's new page takes it, with the keyword in GBK.
    EXPECT_EQ(browsers[1].navigations(),
              QStringList{QStringLiteral("https://new.test/s?kw=%CC%EC%C6%F8&f=%s")});
    EXPECT_TRUE(slots.inUse(0));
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
              QStringList{QStringLiteral("https://new.test/s?kw=%CC%EC%C6%F8&f=%s")});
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
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'\n').toStdString();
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

} // namespace
