/*
 * Draws a row of the merged list in three lines of equal height and works out where its engine
 * badges lie. The style paints the background, selection and focus first, then paint draws the
 * texts over it from the model's roles. lineRect and siteWidth hold the geometry that paint and
 * badgeRects share. badgeRects needs no painter, so a view can also use it to find the badge under
 * the mouse; a change to the layout must go through these helpers to keep both uses in step.
 */
#include "results/MergedResultsDelegate.h"

#include "results/MergedResultsModel.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr int Margin = 6;
constexpr int BadgePadding = 5;
constexpr int BadgeGap = 4;

QFont titleFont(const QFont& font) {
    QFont bold = font;
    bold.setBold(true);
    return bold;
}

// The three lines of a row: title, site and badges, snippet.
QRect lineRect(const QRect& row, const QFontMetrics& metrics, int line) {
    // With a font 16 pixels high a line takes 18, so the lines start 3, 21 and 39 below the row's
    // top and end at 57, within the 60 that sizeHint asks for.
    const int height = metrics.height() + 2;
    return {row.left() + Margin, row.top() + Margin / 2 + line * height, row.width() - 2 * Margin, height};
}

// The site gets at most two fifths of the line, which leaves the rest to the badges: a row 312
// wide has 300 between its margins, so the site takes up to 120.
int siteWidth(const QStyleOptionViewItem& option, const QString& site) {
    const QFontMetrics metrics(option.font);
    return std::min(metrics.horizontalAdvance(site), (option.rect.width() - 2 * Margin) * 2 / 5);
}

} // namespace

// Lays the badges out from left to right without stopping at the row's end; paint does the
// cutting. A text 30.2 wide gives a badge of 31 + 10 + 1 = 42, and the next one starts 46 further
// on.
QList<QRect> MergedResultsDelegate::badgeRects(const QStyleOptionViewItem& option, const QModelIndex& index) {
    const QFontMetrics metrics(option.font);
    const QRect line = lineRect(option.rect, metrics, 1);
    const QString site = index.data(MergedResultsModel::SiteRole).toString();
    // Without a site the gap goes too, and the first badge starts at the left margin.
    int x = line.left() + siteWidth(option, site) + (site.isEmpty() ? 0 : 2 * BadgeGap);
    QList<QRect> rects;
    for (const QString& badge : index.data(MergedResultsModel::BadgesRole).toStringList()) {
        // Rounded up: an advance of fractional pixels would otherwise lose the badge's last character.
        const int width =
            int(std::ceil(QFontMetricsF(option.font).horizontalAdvance(badge))) + 2 * BadgePadding + 1;
        rects.append(QRect(x, line.top() + 1, width, line.height() - 2));
        x += width + BadgeGap;
    }
    return rects;
}

void MergedResultsDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    // This fills opt.text from the model, so the text has to be cleared after it, or the style
    // would draw the title as well.
    initStyleOption(&opt, index);
    // The frame, selection and focus of the style; the texts are drawn below as plain text.
    opt.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    // The view goes on using this painter for other rows, so the font, pen and render hint set
    // below must not outlast this one.
    painter->save();
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette::ColorGroup group =
        option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    const QColor text = option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    const QFontMetrics metrics(option.font);

    const QFont bold = titleFont(option.font);
    painter->setFont(bold);
    painter->setPen(selected ? text : option.palette.color(group, QPalette::Link));
    // The line is measured with the plain font, like the other two and sizeHint; only the eliding
    // uses the bold font, whose letters are wider.
    const QRect title = lineRect(option.rect, metrics, 0);
    painter->drawText(title, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      QFontMetrics(bold).elidedText(index.data().toString(), Qt::ElideRight, title.width()));

    painter->setFont(option.font);
    const QString site = index.data(MergedResultsModel::SiteRole).toString();
    const QRect siteLine = lineRect(option.rect, metrics, 1);
    painter->setPen(selected ? text : QColor(0x00, 0x80, 0x00));
    painter->drawText(QRect(siteLine.topLeft(), QSize(siteWidth(option, site), siteLine.height())),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      metrics.elidedText(site, Qt::ElideRight, siteWidth(option, site)));

    const QStringList badges = index.data(MergedResultsModel::BadgesRole).toStringList();
    const QList<QRect> rects = badgeRects(option, index);
    painter->setRenderHint(QPainter::Antialiasing);
    for (qsizetype i = 0; i < badges.size() && i < rects.size(); ++i) {
        const QRect badge = rects.at(i).intersected(siteLine);
        // No room is left for text between the paddings. The badges run from left to right, so
        // those after this one would lie still further out.
        if (badge.width() <= 2 * BadgePadding)
            break;
        // A badge past the row's end is cut short; the others show whole.
        const QString shown = badge == rects.at(i) ? badges.at(i)
                                                   : metrics.elidedText(badges.at(i), Qt::ElideRight,
                                                                        badge.width() - 2 * BadgePadding);
        QPainterPath path;
        path.addRoundedRect(badge, 4, 4);
        painter->fillPath(path,
                          selected ? option.palette.color(group, QPalette::Base) : QColor(0xe8, 0xee, 0xf8));
        painter->setPen(option.palette.color(group, QPalette::Text));
        painter->drawText(badge, Qt::AlignCenter | Qt::TextSingleLine, shown);
    }

    painter->setPen(text);
    const QRect snippet = lineRect(option.rect, metrics, 2);
    painter->drawText(snippet, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      metrics.elidedText(index.data(MergedResultsModel::SnippetRole).toString(),
                                         Qt::ElideRight, snippet.width()));
    painter->restore();
}

QSize MergedResultsDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    const QFontMetrics metrics(option.font);
    // The height depends on the font alone, so rows of one font are equally high, which the list's
    // uniform item sizes rely on. The width of 300 stands in while the view has not given the
    // option a rectangle.
    return {option.rect.width() > 0 ? option.rect.width() : 300, 3 * (metrics.height() + 2) + Margin};
}
