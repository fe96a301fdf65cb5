#pragma once

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>
#include <QTemporaryDir>

// A temporary current directory for a test, holding the data files it writes; the old one comes back after.
class TempWorkDir final {
public:
    TempWorkDir() : m_previous(QDir::currentPath()) { QDir::setCurrent(m_dir.path()); }
    ~TempWorkDir() { QDir::setCurrent(m_previous); }
    TempWorkDir(const TempWorkDir&) = delete;
    TempWorkDir& operator=(const TempWorkDir&) = delete;

    QString path() const { return m_dir.path(); }

    // Writes bytes to a relative path, creating its folders.
    static void write(const QString& relativePath, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(relativePath).path());
        QFile file(relativePath);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write fixture file");
    }
    // Copies every file below a fixture folder to the same relative path here.
    static void copyFolder(const QString& folder) {
        QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile source(files.next());
            if (!source.open(QIODevice::ReadOnly))
                qFatal("cannot read fixture file");
            write(QDir(folder).relativeFilePath(source.fileName()), source.readAll());
        }
    }
    static QByteArray read(const QString& relativePath) {
        QFile file(relativePath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Every file under the working folder, hidden ones too, with its bytes.
    static QMap<QString, QByteArray> filesNow() {
        QMap<QString, QByteArray> files;
        QDirIterator it(QStringLiteral("."), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = QDir().relativeFilePath(it.next());
            files.insert(path, read(path));
        }
        return files;
    }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};
