/*
 * Builds the dialog from labels, an icon, a frame and a button set at pixel positions, with no
 * layout to move them. The children belong to the dialog, which deletes them, and a click on the
 * button accepts it.
 */
#include "window/AboutBox.h"

#include "look/AppIcon.h"
#include "look/Fonts.h"

#include <QFrame>
#include <QLabel>
#include <QToolButton>

namespace {

QLabel* addLabel(QWidget* parent, const QString& name, const QString& text, QPoint at, int pixelSize) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    useBlueSongFont(label, pixelSize);
    label->move(at);
    // Comes after the font is set, since the size is taken from the text as it is drawn by then.
    label->adjustSize();
    return label;
}

} // namespace

AboutBox::AboutBox(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("关于Tobrin"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setGeometry(203, 168, 379, 256);
    // As large as the starting size, so the window can grow but not shrink over its fixed
    // children.
    setMinimumSize(379, 256);

    // Made before the labels: later siblings are drawn over earlier ones, which keeps the frame
    // behind them.
    auto* bevel = new QFrame(this);
    bevel->setObjectName(QStringLiteral("Bevel1"));
    bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    bevel->setGeometry(4, 4, 365, 193);

    addLabel(this, QStringLiteral("Label1"), QStringLiteral("Quelmar系列之二"), {16, 16}, 13);
    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    image->setPixmap(tobrinIcon().pixmap(32, 32));
    image->setGeometry(80, 40, 37, 37);
    addLabel(this, QStringLiteral("Label2"), QStringLiteral("Tobrin     Zentavo"), {124, 52}, 16);
    addLabel(this, QStringLiteral("Label3"), QStringLiteral("谢谢使用Quelmar系列网络工具"), {60, 108}, 13);
    addLabel(this, QStringLiteral("Label4"), QStringLiteral("全免费"), {256, 108}, 13);

    auto* ok = new QToolButton(this);
    ok->setObjectName(QStringLiteral("SpeedButton2"));
    ok->setText(QStringLiteral("知道啦(&O)"));
    ok->setIcon(QIcon(QStringLiteral(":/icons/glyphs/ok.png")));
    ok->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ok->setAutoRaise(true);
    useBlueSongFont(ok, 13, true);
    ok->setGeometry(110, 204, 139, 22);
    connect(ok, &QToolButton::clicked, this, &QDialog::accept);
}
