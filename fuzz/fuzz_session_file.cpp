// The session file "hh.qor": reading any bytes, the same bytes with their checksum made right (so the
// reading gets past it), and writing what was read back to the same bytes.

#include "FuzzSupport.h"
#include "core/GbText.h"
#include "pages/model/SessionFile.h"

#include <QCryptographicHash>

using namespace fuzz;

namespace {

// The bytes with their last line replaced by the checksum line of what precedes it.
QByteArray resummed(const QByteArray& bytes) {
    const QByteArray mark = toGb(u"校验 ");
    const qsizetype last = bytes.lastIndexOf(mark);
    const QByteArray body = last < 0 ? bytes : bytes.left(last);
    return body + mark + QCryptographicHash::hash(body, QCryptographicHash::Sha1).toHex() + "\r\n";
}

void readAndWriteBack(const QByteArray& bytes) {
    const SessionReading reading = readSession(bytes);
    if (reading.outcome != SessionReading::Outcome::Read) {
        check(reading.session.pages.isEmpty(), "an unread file gave pages");
        return;
    }
    check(reading.session.pages.size() <= 10, "more than ten pages read");
    int current = 0;
    for (const ClosedPage& page : reading.session.pages) {
        check(!page.address.isEmpty(), "a page without an address read");
        current += page.wasCurrent ? 1 : 0;
    }
    check(current <= 1, "more than one current page read");
    // Addresses are GB18030 text: bytes that do not decode cleanly need not come back the same.
    const QByteArray again = sessionBytes(reading.session);
    if (again != bytes)
        check(readSession(again).session == reading.session, "what was read is not written back");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    enterScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    readAndWriteBack(bytes);
    readAndWriteBack(resummed(bytes));

    // Fields as a session: written, it reads back the same (line ends in captions become blanks).
    const QList<QByteArray> parts = fields(data, size, 4);
    Session session;
    session.comparing = parts[0].size() % 2 == 1;
    const QString address = fromGb(parts[2]).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    if (!address.isEmpty())
        session.pages.append({parts[1], address, parts[3], true, false});
    const SessionReading reading = readSession(sessionBytes(session));
    check(reading.outcome == SessionReading::Outcome::Read, "a written session does not read");
    if (!session.pages.isEmpty()) {
        check(reading.session.pages.size() == 1, "the written page does not read back");
        check(reading.session.pages[0].history == parts[3], "the history does not read back");
    }
    return 0;
}
