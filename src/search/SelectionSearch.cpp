#include "search/SelectionSearch.h"

namespace {

// The first `count` UTF-16 units, one fewer where the last would be the first half of a pair.
QString leftWhole(const QString& text, qsizetype count) {
    if (text.size() <= count)
        return text;
    QString cut = text.left(count);
    if (cut.back().isHighSurrogate())
        cut.chop(1);
    return cut;
}

} // namespace

QString selectionKeyword(const QString& selection) {
    QString keyword = leftWhole(selection.simplified(), MaxSelectionKeyword);
    if (keyword.endsWith(QLatin1Char(' ')))
        keyword.chop(1);
    return keyword;
}

QString selectionSearchCaption(const QString& keyword) {
    const QString shown = leftWhole(keyword, SelectionCaptionCharacters);
    const QString more = shown.size() < keyword.size() ? QStringLiteral("…") : QString();
    return QStringLiteral("用Tobrin搜索“%1%2”").arg(shown, more);
}

QString selectionSearchMenuText(const QString& keyword) {
    QString text = selectionSearchCaption(keyword);
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return text;
}
