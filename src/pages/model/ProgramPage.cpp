/*
 * Fills a fixed HTML template with an escaped title and a ready-made body.
 */
#include "pages/model/ProgramPage.h"

QString programPage(const QString& title, const QString& body) {
    // The two-argument arg() substitutes in one pass, so "%2" inside a title stays text.
    return QStringLiteral("<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
                          "<title>%1</title><style>body{font:14px sans-serif;margin:32px;color:#333}"
                          "h1{font-size:20px;font-weight:normal}.text{color:#c00;word-break:break-all}"
                          "</style></head><body><h1>%1</h1>%2</body></html>")
        .arg(title.toHtmlEscaped(), body);
}
