#pragma once

#include <QByteArray>
#include <QString>

// The data files' text is GB2312. It stays bytes in the model and is decoded only to be shown or handed
// to the browser; GB18030 is the superset of GB2312 and GBK, so every such file decodes.
QString fromGb(QByteArrayView bytes);
// Text typed by the user becomes GB bytes for the model. Characters outside GB18030 cannot occur: it covers
// all of Unicode.
QByteArray toGb(QStringView text);

// An entry renamed in place takes the GB bytes of the new text, unless the text is what its bytes already
// read as: an edit closed without a change keeps the bytes read, even where they do not decode cleanly.
// True when the bytes changed.
bool renameGbText(QByteArray& bytes, const QString& text);
