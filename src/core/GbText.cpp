#include "core/GbText.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

QString fromGb(QByteArrayView bytes) {
    // GB18030 keeps ASCII as it is; most of an engine list or a site list is ASCII, and making a decoder
    // costs more than reading the text.
    if (std::all_of(bytes.begin(), bytes.end(), [](char byte) { return uchar(byte) < 0x80; }))
        return QString::fromLatin1(bytes);
    QStringDecoder decoder("GB18030");
    return decoder.decode(bytes);
}

QByteArray toGb(QStringView text) {
    QStringEncoder encoder("GB18030");
    return encoder.encode(text);
}

bool renameGbText(QByteArray& bytes, const QString& text) {
    if (text == fromGb(bytes))
        return false;
    bytes = toGb(text);
    return true;
}
