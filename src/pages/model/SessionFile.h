#pragma once

#include "pages/model/ClosedPages.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The numbered pages shown while the program runs, kept in "hh.qor" so that they can come back after the
// program ended without exiting (killed, crashed, a power cut); a normal exit removes the file.
//
// The file, GB18030 with CR LF after every line:
//   Tobrin页面 1            what the file is, and the version of its form
//   并排 <0|1>              whether the compare view was on
//   页数 <n>                how many pages follow, 0 to 10
//   当前 <i>                the current page: 0 the home page, else the i-th page below
//   then for each page, in page order:
//   标题 <caption>          the tab's caption
//   地址 <address>
//   历史 <base64>           the browser's saved history, empty for none
//   校验 <sha1>             SHA-1 of every byte before this line, in lower-case hex; nothing follows
struct Session {
    QList<ClosedPage> pages; // at most 10; wasCurrent marks the current one, if a numbered page was
    bool comparing = false;

    friend bool operator==(const Session&, const Session&) = default;
};

inline const QString SessionFileName = QStringLiteral("hh.qor");

// Larger than this is no file of the program's: ten pages with long histories take far less.
constexpr qsizetype MaxSessionFileBytes = 8 * 1024 * 1024;

QByteArray sessionBytes(const Session& session);

struct SessionReading {
    enum class Outcome {
        Read,
        Damaged,  // the program's, but cut short or changed
        TooLarge, // over MaxSessionFileBytes
        Foreign,  // not of this program, or of a form it does not know
    };
    Outcome outcome = Outcome::Damaged;
    Session session; // when Read
};

// bytes: the file's first MaxSessionFileBytes + 1 bytes.
SessionReading readSession(const QByteArray& bytes);

// Replaces the file whole (replaceFileAtomically): a kill leaves the old content or the new one. Fails with
// "Cannot create file <path>".
void writeSession(const QString& path, const Session& session);
