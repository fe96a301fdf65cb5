#pragma once

#include "navigator/SiteEntry.h"

#include <QByteArray>
#include <QList>
#include <QString>

// A site list file: line 2k is the name of entry k, line 2k+1 its address, paired by position alone. Lines
// are read by the rules of every data file (see LineBuffer); an odd last line is a name with an empty
// address. Written lines end in CR LF. A write to a path that does not lie straight inside "dh/za/" or
// "dh/sy/" fails with "Cannot create file <path>" and touches nothing.

// Fails with "Cannot open file <path>".
QList<SiteEntry> loadSiteList(const QString& path);

// The text of a list holding the entries: name and address lines in order, each ending in CR LF.
QByteArray siteListText(const QList<SiteEntry>& entries);

// Replaces the file with the entries, name and address lines in order; no entries give an empty file.
// Fails with "Cannot create file <path>", leaving the old file as it was.
void rewriteSiteList(const QString& path, const QList<SiteEntry>& entries);

// Rewrites the file with the entry added as its last two lines, keeping every existing line byte for byte
// and ending in a line end exactly when the file did (an empty file gains one). Fails with "Cannot open
// file <path>" before anything is written, or with "Cannot create file <path>".
void appendSiteEntry(const QString& path, const SiteEntry& entry);

// The write of appendSiteEntry, for a file whose text was read already.
void replaceWithAppendedSiteEntry(const QString& path, const QByteArray& text, const SiteEntry& entry);

// The text appendSiteEntry writes for a file holding text: line ends made CR LF, an empty address line
// added first when the line count is odd so that names and addresses stay paired, then the entry.
QByteArray withAppendedSiteEntry(const QByteArray& text, const SiteEntry& entry);
