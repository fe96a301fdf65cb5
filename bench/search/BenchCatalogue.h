/*
 * Lays out under one directory the text files a benchmarked program starts from: three parallel
 * lists for each category, then the navigator's files. The addresses come from the helpers in
 * SearchPages.h, so a run must build its expected addresses from the same EngineOrigins, or the
 * pages served will not match.
 */
#pragma once

#include "SearchPages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

inline void writeBenchFile(const QString& path, const QByteArray& bytes) {
    // QFile creates no folders, so the parent path comes first; if that fails, the open below
    // fails too and ends the process.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// The program's data folder for the benchmarks: category 1 lists the ten engines, the other categories one
// each.
inline void writeBenchCatalogue(const QString& dir, const EngineOrigins& origins) {
    const QStringList folders = {QStringLiteral("ty"),    QStringLiteral("rj"),   QStringLiteral("mp3"),
                                 QStringLiteral("gc"),    QStringLiteral("news"), QStringLiteral("qd"),
                                 QStringLiteral("rjsms"), QStringLiteral("ghsj"), QStringLiteral("zxxw"),
                                 QStringLiteral("zxrj")};
    for (const QString& folder : folders) {
        const int engines = folder == folders.front() ? 10 : 1;
        QByteArray names, heads, tails;
        for (int engine = 1; engine <= engines; ++engine) {
            names += "engine " + QByteArray::number(engine) + "\r\n";
            heads += engineHead(origins, engine) + "\r\n";
            tails += engineTail(engine) + "\r\n";
        }
        writeBenchFile(dir + QLatin1Char('/') + folder + QStringLiteral("/a.txt"), names);
        writeBenchFile(dir + QLatin1Char('/') + folder + QStringLiteral("/b.txt"), heads);
        writeBenchFile(dir + QLatin1Char('/') + folder + QStringLiteral("/c.txt"), tails);
    }
    writeBenchFile(dir + QStringLiteral("/sz.qor"), "0\r\n");
    // The navigator window reads its default list and category tree when it is created; its sites are the
    // ten engines' result pages.
    QByteArray sites;
    // These addresses already hold the encoded keyword, so opening all ten sites requests the same
    // pages as the ten-engine search.
    const QList<QByteArray> addresses = searchAddresses(origins);
    for (int site = 1; site <= int(addresses.size()); ++site)
        sites += "site " + QByteArray::number(site) + "\r\n" + addresses.at(site - 1) + "\r\n";
    writeBenchFile(dir + QStringLiteral("/dh/za/缺省.txt"), sites);
    writeBenchFile(dir + QStringLiteral("/qor.qor"), "news\r\n");
}
