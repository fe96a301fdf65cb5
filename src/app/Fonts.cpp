/*
 * Builds a font from an ordered list of Chinese families and applies it, with blue text, to single
 * widgets.
 */
#include "app/Fonts.h"

#include <QWidget>

QFont songFont(int pixelSize, bool underline) {
    QFont font;
    // Earlier families take precedence.
    font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"), QStringLiteral("WenQuanYi Zen Hei"),
                      QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans SC")});
    font.setPixelSize(pixelSize);
    font.setUnderline(underline);
    return font;
}

void useBlueSongFont(QWidget* widget, int pixelSize, bool underline) {
    widget->setFont(songFont(pixelSize, underline));
    // Starting from the widget's own palette keeps its other colours; different widgets read
    // different text roles.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    palette.setColor(QPalette::ButtonText, Qt::blue);
    palette.setColor(QPalette::Text, Qt::blue);
    widget->setPalette(palette);
}
