#include "core/GbText.h"

#include <QStringDecoder>
#include <QStringEncoder>

QString fromGb(QByteArrayView bytes) {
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
