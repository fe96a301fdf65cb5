#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The text encodings the program sends and reads by name, whichever of their common spellings a file or a
// site gives: "UTF-8" (also "utf8"), "GB18030" for GB2312, GBK and GB18030 (GB18030 is the superset of the
// other two, "cp936", "gb-2312", "x-gbk", ... included) and "Big5" ("big-5", "cp950", ...). Case, "-" and "_"
// do not count; blanks around the name are ignored. Empty for any other name.
QByteArray supportedEncodingNamed(QByteArrayView name);

// The usual name of a spelling supportedEncodingNamed knows, telling GB2312, GBK and GB18030 apart as a
// user knows them: "UTF-8" for "utf8", "GBK" for "cp936" and " gbk ", "GB2312" for "euc-cn", "Big5" for
// "cp950". Empty for any other name.
QByteArray usualEncodingName(QByteArrayView name);
