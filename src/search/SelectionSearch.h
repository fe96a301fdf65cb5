#pragma once

#include <QString>

// Searching the text selected in a page: the keyword it gives and the context menu entry that offers it.

// The longest keyword a selection gives, as many characters as the input box takes.
constexpr qsizetype MaxSelectionKeyword = 255;
// How much of the keyword the menu entry shows.
constexpr qsizetype SelectionCaptionCharacters = 20;

// The selection with every run of blanks and line breaks (tabs, no-break and ideographic spaces included)
// made one blank, trimmed, then cut at MaxSelectionKeyword characters; a cut never splits a character
// outside the basic plane, and a blank it leaves at the end goes. Empty: nothing to search.
QString selectionKeyword(const QString& selection);

// 用Tobrin搜索“<the first 20 characters of the keyword>…”, without the … when the keyword is no longer.
QString selectionSearchCaption(const QString& keyword);
// The caption as a menu item's text: an '&' of the page's text is shown, not taken for an access key.
QString selectionSearchMenuText(const QString& keyword);
