/*
 * Converts an engine's reading rule between its one-line text, the ResultRule structure and the
 * JSON the page script receives. parseResultRule splits the line into "name=value" fields and lets
 * fieldProblem check and store each, stopping at the first problem with a message for the user.
 * formatResultRule writes the same fields back, and fitsRuleLine measures that text, so the length
 * limit applies to the rule as it would be written. A new field has to be added to the parser, the
 * formatter and ruleAsJson alike.
 */
#include "results/ResultRule.h"

#include "core/GbText.h"
#include "core/LineBuffer.h"

#include <QJsonArray>
#include <QRegularExpression>

namespace {

// One leading character and up to 63 more, so 64 at most. Commas, semicolons and spaces are
// excluded, which the line's own syntax relies on.
bool isAttributeName(const QString& name) {
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.:-]{0,63}$"));
    return pattern.match(name).hasMatch();
}

// A selector goes to querySelectorAll as data, which refuses what it cannot parse; this refuses early what
// no result selector needs (blocks of style rules, escapes, control characters) so a damaged line is told
// when read, not on every page.
QString selectorProblem(const QString& selector) {
    if (selector.isEmpty())
        return QStringLiteral("选择器为空");
    if (selector.size() > MaxSelectorCharacters)
        return QStringLiteral("选择器太长");
    int brackets = 0;
    int parentheses = 0;
    for (const QChar c : selector) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c == u'{' || c == u'}' || c == u'\\' || c == u'<')
            return QStringLiteral("选择器含有不允许的字符“%1”").arg(c.unicode() < 0x20 ? QChar(u'?') : c);
        brackets += c == u'[' ? 1 : c == u']' ? -1 : 0;
        parentheses += c == u'(' ? 1 : c == u')' ? -1 : 0;
        // Stops at the first closing bracket without an opening one. In ")(" the sum would come
        // back to 0; leaving the loop at -1 keeps the fault visible for the test below.
        if (brackets < 0 || parentheses < 0)
            break;
    }
    if (brackets != 0 || parentheses != 0)
        return QStringLiteral("选择器的括号不成对");
    if (selector.count(u'"') % 2 != 0 || selector.count(u'\'') % 2 != 0)
        return QStringLiteral("选择器的引号不成对");
    return {};
}

// Reads one source such as "block@data-url", "link@href" or "param@u"; an unknown word before the
// "@", or none, gives no source.
std::optional<AddressSource> parseSource(const QString& text) {
    const qsizetype at = text.indexOf(u'@');
    if (at <= 0)
        return std::nullopt;
    const QString from = text.left(at);
    QString name = text.mid(at + 1);
    AddressSource source;
    if (from == u"block")
        source.from = AddressSource::From::Block;
    else if (from == u"link")
        source.from = AddressSource::From::Link;
    else if (from == u"param")
        source.from = AddressSource::From::LinkParameter;
    else
        return std::nullopt;
    if (source.from == AddressSource::From::LinkParameter) {
        // "param@u:b64:2" becomes the name "u" with base64After 2: the script skips the first two
        // characters of parameter u and decodes the rest as Base64. Only parameters have this
        // form.
        static const QRegularExpression base64(QStringLiteral("^(.+):b64:([0-9])$"));
        if (const QRegularExpressionMatch match = base64.match(name); match.hasMatch()) {
            name = match.captured(1);
            source.base64After = match.captured(2).toInt();
        }
    }
    if (!isAttributeName(name))
        return std::nullopt;
    source.name = name;
    return source;
}

// The inverse of parseSource. A negative base64After means the value is used as it stands, so no
// ":b64:" part is written.
QString formatSource(const AddressSource& source) {
    switch (source.from) {
    case AddressSource::From::Block:
        return QStringLiteral("block@") + source.name;
    case AddressSource::From::Link:
        return QStringLiteral("link@") + source.name;
    case AddressSource::From::LinkParameter:
        return QStringLiteral("param@") + source.name +
               (source.base64After >= 0 ? QStringLiteral(":b64:%1").arg(source.base64After) : QString());
    }
    return {};
}

// Stores the value in the rule and returns an empty text, or returns what is wrong. A failure in
// the middle of a list leaves the earlier entries in the rule, so the caller must discard it, as
// parseResultRule does.
QString fieldProblem(ResultRule& rule, const QString& key, const QString& value) {
    if (key == u"block" || key == u"title" || key == u"snippet" || key == u"site" || key == u"skip") {
        if (const QString problem = selectorProblem(value); !problem.isEmpty())
            return key + QStringLiteral("：") + problem;
        QString& field = key == u"block"     ? rule.block
                         : key == u"title"   ? rule.title
                         : key == u"snippet" ? rule.snippet
                         : key == u"site"    ? rule.site
                                             : rule.skip;
        field = value;
        return {};
    }
    if (key == u"real") {
        // Empty parts between commas are skipped, so "link@href,,param@u" has two sources. Their
        // order is kept because the script takes the first one that yields a usable address.
        const QStringList sources = value.split(u',', Qt::SkipEmptyParts);
        if (sources.isEmpty() || sources.size() > MaxAddressSources)
            return QStringLiteral("real：来源应为 1 到 %1 个").arg(MaxAddressSources);
        for (const QString& text : sources) {
            const std::optional<AddressSource> source = parseSource(text.trimmed());
            if (!source)
                return QStringLiteral("real：看不懂“%1”").arg(text.trimmed().left(40));
            rule.realAddress.append(*source);
        }
        return {};
    }
    if (key == u"mark") {
        // The comma separates marks, so a mark cannot contain one. The script compares them with
        // an element's whole trimmed text, hence the trimming here.
        const QStringList marks = value.split(u',', Qt::SkipEmptyParts);
        if (marks.isEmpty() || marks.size() > MaxMarks)
            return QStringLiteral("mark：标记应为 1 到 %1 个").arg(MaxMarks);
        for (const QString& mark : marks) {
            const QString trimmed = mark.trimmed();
            if (trimmed.isEmpty() || trimmed.size() > MaxMarkCharacters)
                return QStringLiteral("mark：标记应为 1 到 %1 个字").arg(MaxMarkCharacters);
            rule.marks.append(trimmed);
        }
        return {};
    }
    return QStringLiteral("不认识的项“%1”").arg(key.left(20));
}

} // namespace

RuleParse parseResultRule(const QString& line) {
    // A blank line returns before the checks for block and title and is therefore not reported as
    // lacking them.
    if (line.trimmed().isEmpty())
        return {};
    ResultRule rule;
    QStringList seen;
    // The split takes no account of quotes, so no value can contain a semicolon.
    for (const QString& field : line.split(u';', Qt::SkipEmptyParts)) {
        const QString trimmed = field.trimmed();
        if (trimmed.isEmpty())
            continue;
        // Only the first equals sign divides name from value, so a selector may hold more:
        // title=a[rel="x"] gives the value a[rel="x"]. A sign in first place means the name is
        // missing.
        const qsizetype equals = trimmed.indexOf(u'=');
        if (equals <= 0)
            return {std::nullopt, QStringLiteral("“%1”不是“名=值”").arg(trimmed.left(40))};
        const QString key = trimmed.left(equals).trimmed();
        // Without this test a second "real" or "mark" would add to the first list and get past its
        // limit, and a second selector would silently replace the first.
        if (seen.contains(key))
            return {std::nullopt, QStringLiteral("%1 出现了两次").arg(key)};
        seen.append(key);
        if (const QString problem = fieldProblem(rule, key, trimmed.mid(equals + 1).trimmed());
            !problem.isEmpty())
            return {std::nullopt, problem};
    }
    if (rule.block.isEmpty())
        return {std::nullopt, QStringLiteral("缺少 block")};
    if (rule.title.isEmpty())
        return {std::nullopt, QStringLiteral("缺少 title")};
    // Done last because it needs the whole rule. Extra spaces in the typed line do not count, as
    // the rule is measured in its written form.
    if (!fitsRuleLine(rule))
        return {std::nullopt, QStringLiteral("规则太长")};
    return {rule, {}};
}

// Empty fields are left out, since the parser would refuse an empty selector or list. Read back,
// the text gives the same fields.
QString formatResultRule(const ResultRule& rule) {
    QStringList fields;
    const auto add = [&fields](const char16_t* key, const QString& value) {
        if (!value.isEmpty())
            fields.append(QString::fromUtf16(key) + u'=' + value);
    };
    add(u"block", rule.block);
    add(u"title", rule.title);
    add(u"snippet", rule.snippet);
    add(u"site", rule.site);
    QStringList sources;
    for (const AddressSource& source : rule.realAddress)
        sources.append(formatSource(source));
    add(u"real", sources.join(u','));
    add(u"skip", rule.skip);
    add(u"mark", rule.marks.join(u','));
    return fields.join(QStringLiteral("; "));
}

bool fitsRuleLine(const ResultRule& rule) {
    // Counts bytes after the conversion, not characters: a Chinese mark takes more room than a
    // Latin one of the same length.
    return toGb(formatResultRule(rule)).size() <= LineBuffer::MaxLineBytes;
}

// The key names are those the page script reads, so they must change together with it. An optional
// selector that is not set goes out as an empty string, which the script treats as absent.
QJsonObject ruleAsJson(const ResultRule& rule) {
    QJsonArray sources;
    for (const AddressSource& source : rule.realAddress) {
        const char* from = source.from == AddressSource::From::Block  ? "block"
                           : source.from == AddressSource::From::Link ? "link"
                                                                      : "param";
        sources.append(QJsonObject{{QStringLiteral("from"), QLatin1String(from)},
                                   {QStringLiteral("name"), source.name},
                                   {QStringLiteral("base64After"), source.base64After}});
    }
    return QJsonObject{{QStringLiteral("block"), rule.block},
                       {QStringLiteral("title"), rule.title},
                       {QStringLiteral("snippet"), rule.snippet},
                       {QStringLiteral("site"), rule.site},
                       {QStringLiteral("skip"), rule.skip},
                       {QStringLiteral("real"), sources},
                       {QStringLiteral("marks"), QJsonArray::fromStringList(rule.marks)}};
}
