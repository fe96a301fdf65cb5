#pragma once

#include <QString>

// A short page of the program's own, shown in a page in place of a document: `title` is the page's title
// and heading, `body` the HTML below it, which the caller has escaped. Its look is the same wherever it
// shows; the class "text" marks text quoted from the user or a file.
QString programPage(const QString& title, const QString& body);
