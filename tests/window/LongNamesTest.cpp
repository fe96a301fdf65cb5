#include "support/NextModalBox.h"
#include "window/MainWindowFixture.h"
#include "window/QtDialogs.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>

#include <functional>

namespace {

// Where the next modal box stood, with its buttons, before it was closed.
struct BoxPlace {
    QRect frame;
    QList<QRect> buttons;
};

BoxPlace placeOfNextBox(const std::function<void()>& open) {
    BoxPlace place;
    lookAtNextModalBox(open, [&](QDialog* box) {
        place.frame = box->frameGeometry();
        for (const QAbstractButton* button : box->findChildren<QAbstractButton*>())
            if (button->isVisible())
                place.buttons.append(QRect(button->mapToGlobal(QPoint(0, 0)), button->size()));
        box->reject();
    });
    return place;
}

struct LongBoxCase {
    const char* name;
    std::function<void(QtDialogs&)> open;
};

void PrintTo(const LongBoxCase& row, std::ostream* os) {
    *os << row.name;
}

// A line of a data file, read whole up to its 4 KB, with no place to break it.
const QString LongLine = QStringLiteral("gb2312") + QString(4090, QLatin1Char('x'));
const QString LongChineseText = QString(1500, QChar(u'长'));

class LongBoxes : public ::testing::TestWithParam<LongBoxCase> {};

// No box is wider than the screen: whatever its text, its sides and its buttons stay on it.
TEST_P(LongBoxes, StayOnTheScreen) {
    QtDialogs dialogs;
    const BoxPlace place = placeOfNextBox([&] { GetParam().open(dialogs); });
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_FALSE(place.frame.isEmpty());
    EXPECT_LE(place.frame.width(), screen.width());
    EXPECT_GE(place.frame.left(), screen.left());
    EXPECT_LE(place.frame.right(), screen.right());
    ASSERT_FALSE(place.buttons.isEmpty());
    for (const QRect& button : place.buttons) {
        EXPECT_GE(button.left(), screen.left());
        EXPECT_LE(button.right(), screen.right());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, LongBoxes,
    ::testing::Values(LongBoxCase{"Information", [](QtDialogs& d) { d.information(LongLine); }},
                      LongBoxCase{"Error", [](QtDialogs& d) { d.error(LongChineseText); }},
                      LongBoxCase{"Confirmation", [](QtDialogs& d) { d.confirm(LongChineseText, LongLine); }},
                      LongBoxCase{"Input",
                                  [](QtDialogs& d) { d.input(LongLine, LongChineseText, LongLine); }}),
    [](const auto& row) { return std::string(row.param.name); });

class LongNamesWindow : public MainWindowFixture {};

// A d.txt line of 4 KB that names no encoding: the error box quotes the start of it, not the whole line.
TEST_F(LongNamesWindow, UnknownEncodingOfAWholeLineIsQuotedShort) {
    writeCatalogue(2);
    TempWorkDir::write(searchCategories().at(0).keywordEncodingFile(), "\r\n" + LongLine.toLatin1() + "\r\n");
    TempWorkDir::write(QStringLiteral("sz.qor"), "0\r\n");
    createWindow();
    showWindow();
    window->keywordField()->setText(QStringLiteral("天气"));
    window->action(QStringLiteral("D1"))->trigger();
    ASSERT_EQ(dialogs.shown.size(), 1);
    const QString& box = dialogs.shown.first();
    EXPECT_TRUE(box.startsWith(QStringLiteral("error ")));
    EXPECT_LT(box.size(), 200) << box.left(300).toStdString();
    EXPECT_TRUE(box.contains(QStringLiteral("gb2312xxxx"))) << box.toStdString();
    EXPECT_TRUE(box.contains(QStringLiteral("…"))) << box.toStdString();
}

} // namespace
