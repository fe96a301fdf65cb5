#include "pages/model/AddressReading.h"

#include "pages/model/ProgramPage.h"

#include <QRegularExpression>

namespace {

// The host part of an address: what stands before the first "/", "?" or "#" after an optional "scheme://".
// Blanks there mean words, not an address; blanks further on are part of a path or query.
QString hostPartOf(const QString& text) {
    static const QRegularExpression schemePrefix(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    const QRegularExpressionMatch scheme = schemePrefix.match(text);
    const QString rest = scheme.hasMatch() ? text.mid(scheme.capturedLength()) : text;
    static const QRegularExpression hostEnd(QStringLiteral("[/?#]"));
    const qsizetype end = rest.indexOf(hostEnd);
    return end < 0 ? rest : rest.left(end);
}

} // namespace

AddressReading readAddress(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {QUrl(QStringLiteral("about:blank")), {}};
    // A script would run inside whatever site the page shows.
    if (trimmed.startsWith(QLatin1String("javascript:"), Qt::CaseInsensitive))
        return {{}, QStringLiteral("地址栏中的脚本（javascript:）不会运行")};
    static const QRegularExpression blank(QStringLiteral("\\s"));
    if (hostPartOf(trimmed).contains(blank))
        return {{}, QStringLiteral("网址中不能有空格")};
    const QUrl url = QUrl::fromUserInput(trimmed);
    if (url.isEmpty() || !url.isValid())
        return {{}, QStringLiteral("无法识别的网址")};
    return {url, {}};
}

QString notAnAddressStatus(const QString& text, const QString& reason) {
    return QStringLiteral("“%1”不是网址：%2").arg(text, reason);
}

QString notAnAddressPage(const QString& text, const QString& reason) {
    return programPage(QStringLiteral("无法打开网页"),
                       QStringLiteral("<p>“<span class=\"text\">%1</span>”不是网址：%2。</p>"
                                      "<p>网址的样子如 www.example.com 或 http://www.example.com/。"
                                      "要搜索这些文字，请在搜索模式中把它们填入关键字。</p>")
                           .arg(text.toHtmlEscaped(), reason.toHtmlEscaped()));
}
