#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <vector>

// Bookmarks files as browsers export and import them: HTML marked "NETSCAPE-Bookmark-file-1", where
// <DT><H3> names a folder whose <DL> follows, and <DT><A HREF=...> is a link of the folder it stands in.

struct BookmarkLink {
    QString name;
    QString address;

    friend bool operator==(const BookmarkLink&, const BookmarkLink&) = default;
};

// A folder with its links and subfolders in file order. The file's outermost level is a folder without a
// name: its links stand outside any folder.
struct BookmarkFolder {
    QString name;
    QList<BookmarkLink> links;
    std::vector<BookmarkFolder> folders;

    friend bool operator==(const BookmarkFolder&, const BookmarkFolder&) = default;
};

struct Bookmarks {
    BookmarkFolder top;
    // The links left out, counted by why (the address's scheme, or no address).
    QMap<QString, int> skipped;
    // What the navigator's sites cannot hold, of the links taken: their keywords (SHORTCUTURL) and the
    // distinct tags they carry (TAGS, separated by commas).
    int keywords = 0;
    QSet<QString> tags;
};

inline constexpr qint64 MaxBookmarkFileBytes = 50 * 1024 * 1024;
// Folders nested deeper than this keep their links and subfolders in the folder at this depth.
inline constexpr int MaxBookmarkDepth = 64;

// Reads a bookmarks file. Only http, https and ftp links are taken. The text is UTF-8 unless a byte order
// mark or a declared charset says otherwise; without either, text that is no valid UTF-8 is read as GB.
// Fails, with a message saying that nothing was imported, for a file that cannot be read, is larger than
// 50 MB, is no bookmarks file, or declares a charset that cannot be decoded.
Bookmarks readBookmarkFile(const QString& path);
// The same for bytes already read; path only names the file in the messages.
Bookmarks parseBookmarks(const QByteArray& bytes, const QString& path);

// A bookmarks file in UTF-8 holding the folder's links and subfolders, names and addresses escaped for HTML.
QByteArray bookmarkFileBytes(const BookmarkFolder& top);

// Whether the navigator takes a link of this address, and if not, why, as shown to the user.
bool isTakenAddress(const QString& address);
QString skipReason(const QString& address);
