#pragma once

#include <QByteArray>

// One site of a navigator list. Both fields are the file's GB bytes, carried unchanged so that a rewrite
// gives back exactly what was read.
struct SiteEntry {
    QByteArray name;
    QByteArray address;

    friend bool operator==(const SiteEntry&, const SiteEntry&) = default;
};
