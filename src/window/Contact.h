#pragma once

#include <QString>

// The author's contact texts, handed to the desktop's mail program and web browser.
inline const QString AuthorMailAddress = QStringLiteral("tobrin@quelmar.example.org");
inline const QString AuthorHomePage = QStringLiteral("https://quelmar.example.org/tobrin/");
