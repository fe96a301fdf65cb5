#pragma once

#include <QString>
#include <QUrl>

// Address text as a browser's address field reads it: "www.a.cn" is "http://www.a.cn", an empty text is the
// blank page. Text that cannot name a page (words with blanks between them, a javascript: address) is not
// loaded; the page says so instead.
struct AddressReading {
    QUrl url;       // what to load, when the text is an address
    QString reason; // why the text is not an address; empty when it is one

    bool isAddress() const { return reason.isEmpty(); }
};

AddressReading readAddress(const QString& text);

// The status line's text for text that is not an address.
QString notAnAddressStatus(const QString& text, const QString& reason);

// The short page shown in place of text that is not an address: it names the text and says why.
QString notAnAddressPage(const QString& text, const QString& reason);
