/*
 * Builds an Accept-Language value by collecting distinct language tags in order of preference and
 * then weighting each by its position.
 */
#include "pages/model/AcceptLanguage.h"

#include <QRegularExpression>

QString acceptLanguageFor(const QStringList& userLanguages) {
    QStringList tags{QStringLiteral("zh-CN"), QStringLiteral("zh")};
    static const QRegularExpression wellFormed(QStringLiteral("^[A-Za-z]{2,8}(-[A-Za-z0-9]{1,8})*$"));
    // Compares without regard to case, so a user's "zh-cn" does not repeat the "zh-CN" already
    // there.
    const auto add = [&tags](const QString& tag) {
        for (const QString& known : tags)
            if (known.compare(tag, Qt::CaseInsensitive) == 0)
                return;
        tags.append(tag);
    };
    for (QString language : userLanguages) {
        language.replace(QLatin1Char('_'), QLatin1Char('-'));
        // "C" and "POSIX" name no language.
        if (!wellFormed.match(language).hasMatch() ||
            language.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0 ||
            language.compare(QLatin1String("POSIX"), Qt::CaseInsensitive) == 0)
            continue;
        add(language);
        add(language.section(QLatin1Char('-'), 0, 0));
    }
    QString header = tags.first();
    for (qsizetype k = 1; k < tags.size(); ++k) {
        // "en_US" and "de" give "zh-CN,zh;q=0.9,en-US;q=0.8,en;q=0.7,de;q=0.6"; from the tenth tag
        // on the weight stays at 0.1, since 0 would mean "not acceptable".
        const int tenths = int(qMax<qsizetype>(1, 10 - k));
        header += QLatin1Char(',') + tags[k] + QStringLiteral(";q=0.") + QString::number(tenths);
    }
    return header;
}
