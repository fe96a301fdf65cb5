#pragma once

#include <QString>

// The name of the persistent web profile of the program working in a folder; the engine keeps a named
// profile's data and its cache in folders of that name ($XDG_DATA_HOME/tobrin/QtWebEngine/<name> and
// $XDG_CACHE_HOME/tobrin/QtWebEngine/<name>). The default working folder keeps the name its profile has
// always had, so nothing a user has moves; any other folder gets a name of its own, derived from where it
// is, so that two programs on two folders share neither cookies, history nor cache.
//
// The engine of Qt 6.4 writes a named profile's settings to its default place as the profile is made,
// before any other place could be set: a name of its own keeps that write off another folder's profile.
//
// defaultFolder is the default working folder ($XDG_DATA_HOME/tobrin); a folder reached through a link
// counts as the folder it leads to.
QString profileNameFor(const QString& workingFolder, const QString& defaultFolder, const QString& baseName);
