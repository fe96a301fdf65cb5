#include "look/Fonts.h"

#include <QWidget>

QFont songFont(int pixelSize, bool underline) {
    QFont font;
    font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"), QStringLiteral("WenQuanYi Zen Hei"),
                      QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans SC")});
    font.setPixelSize(pixelSize);
    font.setUnderline(underline);
    return font;
}

void useBlueSongFont(QWidget* widget, int pixelSize, bool underline) {
    widget->setFont(songFont(pixelSize, underline));
    QPalette palette = widget->palette();
    // Blue while enabled only: a command that cannot act shows the style's grey, as its icon does.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
            palette.setColor(group, role, Qt::blue);
    widget->setPalette(palette);
}
