#pragma once

#include <QString>

#include <exception>

// Why a file could not be read that no system error number names.
inline constexpr int NotRegularFile = -1; // a pipe, a device, a socket
inline constexpr int FileTooLarge = -2;   // larger than any file of its kind the program writes

// A failure that ends the command it happens in and is shown to the user in the standard error box.
// The message is the user's text, exactly as shown (before the full-stop rule). A file's failure also
// keeps why it failed (the system's error number, or one of the two above), which messages of their own
// may tell beside the path.
class Failure : public std::exception {
public:
    explicit Failure(QString message, int error = 0, QString path = {})
        : m_message(std::move(message)), m_utf8(m_message.toUtf8()), m_error(error), m_path(std::move(path)) {
    }

    static Failure cannotOpen(const QString& path, int error = 0);
    static Failure cannotCreate(const QString& path, int error = 0);

    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }
    int error() const noexcept { return m_error; }
    // The file that could not be opened or created; empty for other failures.
    const QString& path() const noexcept { return m_path; }
    // The file was not there at all (as opposed to there but not readable).
    bool isMissingFile() const noexcept;
    // Why, in the user's words; empty when not known.
    QString reason() const;

private:
    QString m_message;
    QByteArray m_utf8;
    int m_error = 0;
    QString m_path;
};

// A system error number (or NotRegularFile, FileTooLarge) in the user's words: "磁盘空间不足", "没有权限",
// "文件系统只读" ...; empty for 0.
QString reasonForError(int error);

// "<what> <path>：<reason>", or without the reason when none is known.
QString withReason(const QString& what, const Failure& failure);

// A failed write of a command the user knows by name: "<doing>：无法写入 <path>（<reason>）。".
QString cannotWriteText(const QString& doing, const Failure& failure);

// The standard error box's text: a full stop is added when the message's last character sorts after ".",
// unless it ends a Chinese sentence (。！？).
QString withFullStop(const QString& message);
