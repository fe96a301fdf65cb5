// GB text: the bytes the model carries. Valid GB18030 decodes and encodes back to the same bytes; any bytes
// decode without harm, and the list model hands back the very bytes it was given unless a name is edited.

#include "FuzzSupport.h"
#include "core/GbText.h"
#include "navigator/SiteListModel.h"

#include <QStringDecoder>

using namespace fuzz;

namespace {

// Valid as the codec itself judges it: decoded as one complete text, without any error.
bool isValidGb(const QByteArray& bytes) {
    QStringDecoder decoder("GB18030", QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

void checkModelKeepsBytes(const QByteArray& bytes) {
    SiteListModel model;
    model.replaceAll({SiteEntry{bytes, bytes}});
    const QModelIndex name = model.index(0, SiteListModel::NameColumn);
    const QString shown = model.data(name).toString();
    check(shown == fromGb(bytes) &&
              model.data(model.index(0, SiteListModel::AddressColumn)).toString() == shown,
          "the model shows other text than its bytes decode to");
    // An editor closed without a change leaves the bytes, valid or not.
    check(!model.setData(name, shown) && model.entry(0) == (SiteEntry{bytes, bytes}),
          "an unchanged edit altered the entry's bytes", model.entry(0).name);
    // A real edit replaces the name alone, with the typed text's GB bytes.
    const QString edited = shown + QStringLiteral("网");
    check(model.setData(name, edited) && model.entry(0).name == toGb(edited) &&
              model.entry(0).address == bytes,
          "an edit did not store exactly the typed name", model.entry(0).name);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    const QString shown = fromGb(bytes);
    if (isValidGb(bytes))
        check(toGb(shown) == bytes, "valid GB18030 does not encode back to its bytes", bytes);
    checkModelKeepsBytes(bytes);

    // The same input read as Unicode text: its GB bytes are valid GB18030 and go both ways unchanged.
    const QString text = QString::fromUtf8(bytes);
    const QByteArray gb = toGb(text);
    check(isValidGb(gb), "encoded text is not valid GB18030", gb);
    check(fromGb(gb) == text, "encoded text decodes to other text", gb);
    check(toGb(fromGb(gb)) == gb, "encoded text does not go both ways unchanged", gb);
    return 0;
}
