/*
 * GoogleTest finds these PrintTo overloads by argument-dependent lookup, so they sit in Qt's
 * namespace, and prints the values of failed assertions through them.
 */
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <ostream>

// Readable failure output for Qt's string types.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QByteArray& bytes, std::ostream* os) {
    *os << "bytes \"";
    for (char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        // A backslash is escaped too, so it cannot pass for the start of an escape: byte 0x0A
        // prints as \x0A, a backslash as \x5C.
        if (u >= 0x20 && u < 0x7f && c != '\\')
            *os << c;
        else {
            static const char hex[] = "0123456789ABCDEF";
            *os << "\\x" << hex[u >> 4] << hex[u & 15];
        }
    }
    *os << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* os) {
    *os << '[';
    for (qsizetype i = 0; i < list.size(); ++i)
        *os << (i ? ", \"" : "\"") << list[i].toStdString() << '"';
    *os << ']';
}
QT_END_NAMESPACE
