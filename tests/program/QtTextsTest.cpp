#include "program/QtTranslations.h"
#include "search/OpenSearchDescription.h"
#include "support/NextModalBox.h"
#include "support/QtPrinting.h"
#include "support/RunEvents.h"
#include "window/QtDialogs.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QLabel>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

namespace {

// What the next modal box shows: its caption, its texts and its buttons, left to right; the box is closed.
struct SeenBox {
    QString caption;
    QStringList labels;
    QStringList buttons;
    bool plainText = true; // every text label shows its text as it is, markup included
};

// Looks at the next modal box while it is open, then closes it.
void lookWhileOpen(const std::function<void()>& open, const std::function<void(QDialog*)>& look) {
    lookAtNextModalBox(open, [&](QDialog* box) {
        look(box);
        box->reject();
    });
}

SeenBox seeWhileOpen(const std::function<void()>& open) {
    SeenBox seen;
    lookWhileOpen(open, [&](QDialog* box) {
        seen.caption = box->windowTitle();
        for (const QLabel* label : box->findChildren<QLabel*>())
            if (!label->text().isEmpty()) {
                seen.labels.append(label->text());
                seen.plainText = seen.plainText && label->textFormat() == Qt::PlainText;
            }
        if (const auto* row = box->findChild<QDialogButtonBox*>())
            for (const QAbstractButton* button : row->buttons())
                seen.buttons.append(button->text());
        seen.buttons.sort();
    });
    return seen;
}

struct BoxCase {
    const char* name;
    std::function<void(QtDialogs&)> open;
    QString caption;
    QStringList labels;
    QStringList buttons; // sorted
};

const QString Title = QStringLiteral("Quelmar之 Tobrin");

const BoxCase boxes[] = {
    {"Information",
     [](QtDialogs& d) { d.information(QStringLiteral("没有空闲的浏览页可以使用")); },
     Title,
     {QStringLiteral("没有空闲的浏览页可以使用")},
     {QStringLiteral("确定")}},
    {"Confirmation",
     [](QtDialogs& d) { d.confirm(QStringLiteral("删除分类 新闻?"), QStringLiteral("确认")); },
     QStringLiteral("确认"),
     {QStringLiteral("删除分类 新闻?")},
     {QStringLiteral("取消"), QStringLiteral("确定")}},
    {"Input",
     [](QtDialogs& d) { d.input(QStringLiteral("添加分类"), QStringLiteral("Prompt"), QString()); },
     QStringLiteral("添加分类"),
     {QStringLiteral("Prompt")},
     {QStringLiteral("取消"), QStringLiteral("确定")}},
    {"Error",
     [](QtDialogs& d) { d.error(QStringLiteral("Cannot create file dh/za/a.txt")); },
     Title,
     {QStringLiteral("Cannot create file dh/za/a.txt.")},
     {QStringLiteral("确定")}},
    {"ClearHistoryConfirmation",
     [](QtDialogs& d) { d.confirm(QStringLiteral("确实要清除全部搜索历史吗？"), Title); },
     Title,
     {QStringLiteral("确实要清除全部搜索历史吗？")},
     {QStringLiteral("取消"), QStringLiteral("确定")}},
    {"MarkupInAName",
     [](QtDialogs& d) { d.information(QStringLiteral("下载失败: <b>a</b>.zip")); },
     Title,
     {QStringLiteral("下载失败: <b>a</b>.zip")},
     {QStringLiteral("确定")}},
};

void PrintTo(const BoxCase& box, std::ostream* os) {
    *os << box.name;
}

class ChineseBoxes : public ::testing::TestWithParam<BoxCase> {};

// Qt's own button texts read Chinese; the program's own texts stay exactly as they are.
TEST_P(ChineseBoxes, ButtonsReadChineseAndTheProgramsTextsStay) {
    const QtChineseTexts texts;
    ASSERT_TRUE(texts.loaded()) << "Qt's Chinese translations are not installed";
    QtDialogs dialogs;
    const SeenBox seen = seeWhileOpen([&] { GetParam().open(dialogs); });
    EXPECT_EQ(seen.caption, GetParam().caption);
    EXPECT_EQ(seen.labels, GetParam().labels);
    EXPECT_EQ(seen.buttons, GetParam().buttons);
    EXPECT_TRUE(seen.plainText) << "a box text would be read as markup";
}

INSTANTIATE_TEST_SUITE_P(Boxes, ChineseBoxes, ::testing::ValuesIn(boxes),
                         [](const auto& row) { return std::string(row.param.name); });

class CaptionShown : public ::testing::TestWithParam<BoxCase> {};

// A title bar sets the caption in bold beside the window's icon and its buttons, which take this much.
constexpr int TitleBarControls = 150;

// A box with a short text was too narrow for its caption, which the title bar cut to "Quelm...Tobrin".
TEST_P(CaptionShown, BoxIsWideEnoughForItsCaption) {
    QtDialogs dialogs;
    int width = 0;
    int needed = 0;
    lookWhileOpen([&] { GetParam().open(dialogs); },
                  [&](QDialog* box) {
                      QFont bold = box->font();
                      bold.setBold(true);
                      width = box->width();
                      needed = QFontMetrics(bold).horizontalAdvance(box->windowTitle()) + TitleBarControls;
                  });
    EXPECT_GE(width, needed);
}

INSTANTIATE_TEST_SUITE_P(Boxes, CaptionShown, ::testing::ValuesIn(boxes),
                         [](const auto& row) { return std::string(row.param.name); });

// The refusal of a description that posts its query wrapped its last character onto a line of its own.
TEST(RefusalBox, ShowsEveryLineOfTheTextWhole) {
    const OpenSearchReading reading = readOpenSearchDescription(
        "<?xml version=\"1.0\"?><OpenSearchDescription>"
        "<ShortName>Post</ShortName><Url type=\"text/html\" method=\"post\" template=\"https://p.example/s\">"
        "<Param name=\"q\" value=\"{searchTerms}\"/></Url></OpenSearchDescription>",
        QUrl(QStringLiteral("https://p.example/os.xml")));
    ASSERT_FALSE(reading.engine);
    QtDialogs dialogs;
    bool wrapped = true;
    lookWhileOpen([&] { dialogs.information(refusalText(reading.problem)); },
                  [&](QDialog* box) {
                      const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
                      wrapped = !label || label->wordWrap();
                  });
    EXPECT_FALSE(wrapped) << "the box wrapped " << refusalText(reading.problem).toStdString();
}

} // namespace
