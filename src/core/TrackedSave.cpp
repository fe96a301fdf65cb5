#include "core/TrackedSave.h"

#include "core/Failure.h"
#include "core/TextFile.h"

FileWrite TrackedSave::replace(const QString& path, const QByteArray& bytes) {
    const bool wasFailing = m_lastFailed;
    try {
        replaceFileAtomically(path, bytes);
        m_lastFailed = false;
        return FileWrite::Written;
    } catch (const Failure&) {
        m_lastFailed = true;
        return wasFailing ? FileWrite::FailedAgain : FileWrite::Failed;
    }
}

QString unsavedNote(FileWrite write, const QString& what, const QString& path) {
    return write == FileWrite::Failed ? QStringLiteral("%1无法保存到 %2").arg(what, path) : QString();
}

QString unreadNote(const QString& what, const QString& path, const Failure& failure) {
    if (failure.isMissingFile())
        return {};
    return withReason(QStringLiteral("没有读取%1 %2").arg(what, path), failure);
}
