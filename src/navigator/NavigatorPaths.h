#pragma once

#include <QByteArray>
#include <QString>

// Where the navigator's files live, relative to the current directory. Category names are GB bytes; their
// files carry the same names in UTF-8, the file system's encoding.

inline const QString CommonListFolder = QStringLiteral("dh/za/");
inline const QString AllListFolder = QStringLiteral("dh/sy/");
inline const QString DefaultListPath = QStringLiteral("dh/za/缺省.txt");
inline const QString CategoryTreePath = QStringLiteral("qor.qor");

// A category's list: the folder, the name as the tree shows it, then ".txt".
QString categoryListPath(const QString& folder, const QByteArray& name);

// A name typed by the user or read from the tree file becomes part of a path. One that holds "/", "\" or
// NUL, or is "." or "..", would reach outside the folder or cut the path short, so it never reaches the
// file system: its list can be neither opened nor created.
bool staysInFolder(const QByteArray& name);

// A category name from outside (a folder of imported bookmarks) made into one the navigator can keep: "/"
// and "\" become their full-width forms, "." and ".." full-width full stops, NUL is dropped, line breaks
// become blanks and the leading blanks and TABs that the tree file reads as depth are dropped; an empty name
// becomes "未命名", and a long one is cut so that its list file's name fits the file system.
QString keptCategoryName(const QString& name);

// The navigator writes nothing but these: a site list lies straight inside "dh/za/" or "dh/sy/", the tree is
// "qor.qor". Every write checks its path against them, whatever the command composed.
bool isSiteListPath(const QString& path);
bool isCategoryTreePath(const QString& path);
