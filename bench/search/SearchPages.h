#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The search benchmark's ten engines and the pages the loopback server answers them with.

inline const QString BenchKeyword = QStringLiteral("C++ 你好 a&b");
// The keyword as the program encodes it into a query.
inline const QByteArray BenchKeywordEncoded = "C%2B%2B%20%E4%BD%A0%E5%A5%BD%20a%26b";

// Engine n's origin: the server itself, or with distinct sites the host "e<n>.test", which the browsers
// are told to resolve to 127.0.0.1. Ten hosts are ten sites to the browser, as ten real engines are; one
// host is one site, whose pages a browser may put into one renderer process.
struct EngineOrigins {
    quint16 port = 0;
    bool distinctSites = false;

    QByteArray of(int engine) const {
        const QByteArray host =
            distinctSites ? QByteArray("e" + QByteArray::number(engine) + ".test") : QByteArray("127.0.0.1");
        return "http://" + host + ":" + QByteArray::number(port);
    }
};
// The switch that resolves the engines' hosts to the loopback server.
inline const QString LoopbackResolverRule = QStringLiteral("--host-resolver-rules=MAP *.test 127.0.0.1");

inline QByteArray engineHead(const EngineOrigins& origins, int engine) {
    return origins.of(engine) + "/e" + QByteArray::number(engine) + "?q=";
}
inline QByteArray engineTail(int engine) {
    return "&x=" + QByteArray::number(engine);
}
// The addresses a search for the keyword loads: engines 7 and 10 take their head alone.
inline QList<QByteArray> searchAddresses(const EngineOrigins& origin) {
    QList<QByteArray> addresses;
    for (int engine = 1; engine <= 10; ++engine)
        addresses.append(engine == 7 || engine == 10
                             ? engineHead(origin, engine)
                             : engineHead(origin, engine) + BenchKeywordEncoded + engineTail(engine));
    return addresses;
}

// A small result page: a heading, a style sheet and twenty result entries whose links open in a new window,
// as most engines' do. When it has loaded it asks the server for "/loaded?<path>", so the driver sees each
// page's load event in every browser alike.
inline QByteArray resultPage(const QByteArray& target) {
    const QByteArray path = target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?'));
    QByteArray entries;
    for (int i = 1; i <= 20; ++i) {
        const QByteArray n = QByteArray::number(i);
        entries += "<li><a href=\"/r" + n + "\" target=\"_blank\">结果 " + n + " 的标题</a><p>这是第 " + n +
                   " 条结果的摘要, 一段说明文字. Result " + n + " summary text.</p></li>";
    }
    return "<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
           "<link rel=\"icon\" href=\"data:,\"><title>结果 " +
           path +
           "</title><style>body{font:14px sans-serif;margin:16px}li{margin:8px 0}a{color:#1a0dab}"
           "p{margin:2px 0;color:#444}</style></head><body><h1>搜索结果 " +
           path + "</h1><ol>" + entries +
           "</ol><script>addEventListener('load',function(){fetch('/loaded?'+location.pathname,"
           "{cache:'no-store'})});</script></body></html>";
}
