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
// Port 0 is the scheme's own port, left out of the address.
struct EngineOrigins {
    quint16 port = 0;
    bool distinctSites = false;
    QByteArray scheme = "http";

    QByteArray of(int engine) const {
        const QByteArray host =
            distinctSites ? QByteArray("e" + QByteArray::number(engine) + ".test") : QByteArray("127.0.0.1");
        return scheme + "://" + host + (port ? ":" + QByteArray::number(port) : QByteArray());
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

// A result page of a usual engine's weight: forty result entries whose links open in a new window, as most
// engines' do, a style sheet and a script of its own that do some work when the page is built. When it has
// loaded it asks the server for "/loaded?<path>", so the driver sees each page's load event in every
// browser alike.
inline QByteArray resultPage(const QByteArray& target) {
    const QByteArray path = target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?'));
    QByteArray entries;
    for (int i = 1; i <= 40; ++i) {
        const QByteArray n = QByteArray::number(i);
        entries += "<li class=\"result r" + n + "\"><h3><a href=\"/r" + n + "\" target=\"_blank\">结果 " + n +
                   " 的标题，一个较长的网页标题</a></h3><cite>www.site" + n +
                   ".example/path/to/page.html</cite><p>这是第 " + n +
                   " 条结果的摘要，一段说明文字，写着网页里与关键词有关的几句话。Result " + n +
                   " summary text with a few more words about what the page holds.</p></li>";
    }
    return "<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
           "<link rel=\"icon\" href=\"data:,\"><title>结果 " +
           path + "</title><link rel=\"stylesheet\" href=\"/style.css\"></head><body><h1>搜索结果 " + path +
           "</h1><div id=\"bar\"></div><ol id=\"results\">" + entries +
           "</ol><script src=\"/app.js\"></script>"
           "<script>addEventListener('load',function(){fetch('/loaded?'+location.pathname,"
           "{cache:'no-store'})});</script></body></html>";
}

// The result pages' style sheet: some hundred rules, as an engine's page carries.
inline QByteArray resultStyleSheet() {
    QByteArray css =
        "body{font:14px/1.5 sans-serif;margin:16px 24px;color:#222}h1{font-size:20px}"
        "ol{list-style:none;padding:0;max-width:640px}li{margin:12px 0}"
        "h3{margin:0;font-size:16px;font-weight:normal}a{color:#1a0dab;text-decoration:none}"
        "a:hover{text-decoration:underline}cite{color:#006621;font-style:normal;font-size:13px}"
        "p{margin:2px 0;color:#444}#bar span{display:inline-block;margin-right:8px;padding:2px 6px;"
        "border:1px solid #ddd;border-radius:3px}";
    for (int i = 1; i <= 120; ++i) {
        const QByteArray n = QByteArray::number(i);
        css += ".r" + n + " h3 a{letter-spacing:0." + QByteArray::number(i % 3) + "px}.r" + n +
               ":hover{background:#f" + QByteArray::number(i % 10) + "f" + QByteArray::number(i % 10) +
               "f8}.box" + n + ">span{box-shadow:0 1px " + QByteArray::number(i % 4) + "px #ccc}";
    }
    return css;
}

// The result pages' script: it builds a row of filters and marks each result, as engines' scripts do, and
// works a little on data of its own.
inline QByteArray resultScript() {
    return "(function(){var bar=document.getElementById('bar');"
           "var words=['全部','网页','图片','视频','新闻','地图','知道','文库','更多'];"
           "for(var i=0;i<words.length;i++){var s=document.createElement('span');s.textContent=words[i];"
           "bar.appendChild(s);}"
           "var items=document.querySelectorAll('#results li');"
           "for(var j=0;j<items.length;j++){items[j].dataset.rank=j+1;"
           "items[j].title=items[j].querySelector('a').textContent.length+' 字';}"
           "var data=[];for(var k=0;k<20000;k++)data.push((k*7919)%10007);"
           "data.sort(function(a,b){return a-b;});"
           "var h=0;for(var m=0;m<data.length;m++)h=(h*31+data[m])%1000003;"
           "document.body.dataset.sum=h;"
           "var w=document.body.offsetWidth;document.body.dataset.width=w;})();";
}
