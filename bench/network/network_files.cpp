// Writes what the network benchmark serves and searches: into DIR/work the program's catalogue with the ten
// engines at https://e1.test ... https://e10.test, into DIR/pages the search benchmark's result page (its
// path left as "/@PATH@" for the engine's server to fill in), style sheet and script, and into
// DIR/addresses.txt the ten addresses a search loads, one a line.
#include "BenchCatalogue.h"
#include "SearchPages.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (app.arguments().size() != 2) {
        std::fputs("usage: network_files DIR\n", stderr);
        return 2;
    }
    const QString dir = app.arguments().at(1);
    const EngineOrigins origins{0, true, "https"};
    writeBenchCatalogue(dir + QStringLiteral("/work"), origins);
    writeBenchFile(dir + QStringLiteral("/pages/page.html"), resultPage("/@PATH@"));
    writeBenchFile(dir + QStringLiteral("/pages/style.css"), resultStyleSheet());
    writeBenchFile(dir + QStringLiteral("/pages/app.js"), resultScript());
    QByteArray addresses;
    for (const QByteArray& address : searchAddresses(origins))
        addresses += address + "\n";
    writeBenchFile(dir + QStringLiteral("/addresses.txt"), addresses);
    std::printf("%s\n", BenchKeyword.toUtf8().constData());
    return 0;
}
