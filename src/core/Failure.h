#pragma once

#include <QString>

#include <exception>

// A failure that ends the command it happens in and is shown to the user in the standard error box.
// The message is the user's text, exactly as shown (before the full-stop rule).
class Failure : public std::exception {
public:
    explicit Failure(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

    static Failure cannotOpen(const QString& path);
    static Failure cannotCreate(const QString& path);

    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// The standard error box's text: a full stop is added when the message's last character sorts after ".",
// unless it ends a Chinese sentence (。！？).
QString withFullStop(const QString& message);
