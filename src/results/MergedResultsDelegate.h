#pragma once

#include <QList>
#include <QRect>
#include <QStyledItemDelegate>

// Paints a row of the merged list as plain text only: the title, the site with a badge per engine, the
// snippet, each on one line and cut to fit. A page's text is drawn as the characters it holds, never taken
// for markup.
class MergedResultsDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Where each badge of the row is drawn, in the order of MergedResultsModel::BadgesRole.
    static QList<QRect> badgeRects(const QStyleOptionViewItem& option, const QModelIndex& index);
};
