/*
 * Turns merged rows into the bytes of a file, as CSV or as a whole HTML page, and leaves the
 * writing to the caller. Both functions number the rows from 1 in the order given and add one rank
 * column per engine by position, so the engine names must stand in the same order as each row's
 * ranks. Text taken from pages goes through csvCell or escaped before it joins the output.
 */
#include "results/MergedExport.h"

namespace {

// The apostrophe goes in before the quoting, so it ends up inside the quotes: =1,2 becomes
// "'=1,2". Quotes in the text are doubled before the outer pair is added, or that pair would be
// doubled too.
QString csvCell(QString text) {
    if (!text.isEmpty() && QStringView(u"=+-@\t\r").contains(text.front()))
        text.prepend(u'\'');
    if (text.contains(u',') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r')) {
        text.replace(u"\""_qs, u"\"\""_qs);
        return u'"' + text + u'"';
    }
    return text;
}

QString rankText(int rank) {
    return rank > 0 ? QString::number(rank) : QString();
}

// The apostrophe, which toHtmlEscaped leaves alone, is replaced last: the other way round, the &
// of &#39; would itself be escaped.
QString escaped(const QString& text) {
    return text.toHtmlEscaped().replace(u'\'', u"&#39;"_qs);
}

} // namespace

QByteArray mergedAsCsv(const QList<MergedResult>& rows, const QStringList& engines) {
    QStringList lines;
    QStringList head{u"排名"_qs, u"标题"_qs, u"地址"_qs, u"网站"_qs, u"摘要"_qs};
    for (const QString& engine : engines)
        head.append(csvCell(engine));
    lines.append(head.join(u','));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const MergedResult& row = rows[i];
        QStringList cells{QString::number(i + 1), csvCell(row.title), csvCell(row.address), csvCell(row.site),
                          csvCell(row.snippet)};
        // value() gives 0 past the end of ranks and rankText makes that an empty cell, so a row
        // has as many cells as the head.
        for (qsizetype engine = 0; engine < engines.size(); ++engine)
            cells.append(rankText(row.ranks.value(engine)));
        lines.append(cells.join(u','));
    }
    return "\xEF\xBB\xBF" + lines.join(u"\r\n"_qs).toUtf8() + "\r\n";
}

QByteArray mergedAsHtml(const QList<MergedResult>& rows, const QStringList& engines, const QString& keyword) {
    QString page =
        u"<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">\n"
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
        "style-src 'unsafe-inline'\">\n<meta name=\"referrer\" content=\"no-referrer\">\n"
        "<title>汇总结果：%1</title>\n<style>body{font-family:sans-serif}td,th{border:1px solid #ccc;"
        "padding:4px;vertical-align:top}table{border-collapse:collapse}.site{color:#070}</style>\n"
        "</head><body>\n<h1>汇总结果：%1</h1>\n<table>\n<tr><th>排名</th><th>标题</th><th>网站</th>"
        "<th>摘要</th>"_qs.arg(escaped(keyword));
    for (const QString& engine : engines)
        page += u"<th>"_qs + escaped(engine) + u"</th>"_qs;
    page += u"</tr>\n"_qs;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const MergedResult& row = rows[i];
        // One arg() call takes both texts, so a %1 or %2 inside an address or title is not filled
        // in. An address that isKeptAddress refuses leaves the title without a link.
        const QString title = isKeptAddress(row.address, ReadingLimits{}.addressCharacters)
                                  ? u"<a href=\"%1\" rel=\"noreferrer noopener\">%2</a>"_qs.arg(
                                        escaped(row.address), escaped(row.title))
                                  : escaped(row.title);
        page += u"<tr><td>%1</td><td>%2</td><td class=\"site\">%3</td><td>%4</td>"_qs.arg(
            QString::number(i + 1), title, escaped(row.site), escaped(row.snippet));
        for (qsizetype engine = 0; engine < engines.size(); ++engine)
            page += u"<td>"_qs + rankText(row.ranks.value(engine)) + u"</td>"_qs;
        page += u"</tr>\n"_qs;
    }
    page += u"</table>\n</body></html>\n"_qs;
    return page.toUtf8();
}
