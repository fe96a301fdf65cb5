/*
 * Saves a file repeatedly and words the outcome for the user: replace() remembers whether the last
 * write failed, so only the first failure in a row yields a note.
 */
#include "core/TrackedSave.h"

#include "core/Failure.h"
#include "core/TextFile.h"

FileWrite TrackedSave::replace(const QString& path, const QByteArray& bytes) {
    // Taken before the write changes it: fail, fail, succeed, fail returns Failed, FailedAgain,
    // Written, Failed.
    const bool wasFailing = m_lastFailed;
    try {
        replaceFileAtomically(path, bytes);
        m_lastFailed = false;
        m_lastError = 0;
        return FileWrite::Written;
    } catch (const Failure& failure) {
        m_lastFailed = true;
        m_lastError = failure.error();
        return wasFailing ? FileWrite::FailedAgain : FileWrite::Failed;
    }
}

QString TrackedSave::lastFailureReason() const {
    return m_lastFailed ? reasonForError(m_lastError) : QString();
}

QString unsavedNote(FileWrite write, const QString& what, const QString& path, const QString& reason) {
    if (write != FileWrite::Failed)
        return {};
    const QString note = QStringLiteral("%1无法保存到 %2").arg(what, path);
    // arg() fills only the suffix here, so a "%1" inside the path is left alone.
    return reason.isEmpty() ? note : note + QStringLiteral("（%1）").arg(reason);
}

QString unreadNote(const QString& what, const QString& path, const Failure& failure) {
    if (failure.isMissingFile())
        return {};
    return withReason(QStringLiteral("没有读取%1 %2").arg(what, path), failure);
}
