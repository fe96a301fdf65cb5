/*
 * Turns a category's rules file into a list of rules and back into bytes. The file is checked,
 * then parsed line by line; refusals and failed reads come back as messages, not exceptions.
 * Saving the bytes is left to the caller.
 */
#include "results/ResultRulesFile.h"

#include "core/GbText.h"
#include "core/LineBuffer.h"
#include "search/SearchCategories.h"

#include <QFileInfo>

QString resultRulesFile(int category) {
    return searchCategories().at(category).folder + QStringLiteral("/r.txt");
}

CategoryRules parseResultRules(QByteArrayView bytes, const QString& path) {
    CategoryRules read;
    qsizetype number = 0;
    LineBuffer::forEachLine(bytes, [&](QByteArrayView line) {
        ++number;
        RuleParse parsed = parseResultRule(fromGb(line));
        if (!parsed.problem.isEmpty())
            read.messages.append(
                QStringLiteral("%1 第 %2 行的结果规则有误（%3），这个引擎改用通用方法读取结果。")
                    .arg(path)
                    .arg(number)
                    .arg(parsed.problem));
        read.rules.append(std::move(parsed.rule));
    });
    return read;
}

CategoryRules readResultRules(int category) {
    const QString path = resultRulesFile(category);
    const QFileInfo info(path);
    // exists() follows links, so a link to nothing needs the second test to be refused below, not
    // taken for a missing file.
    if (!info.exists() && !info.isSymLink())
        return {};
    CategoryRules refused;
    if (info.isSymLink() || !info.isFile()) {
        refused.messages.append(QStringLiteral("%1 不是普通文件，没有读取结果规则。").arg(path));
        return refused;
    }
    if (info.size() > MaxRulesFileBytes) {
        refused.messages.append(QStringLiteral("%1 太大，没有读取结果规则。").arg(path));
        return refused;
    }
    try {
        return parseResultRules(readFileStart(path, MaxRulesFileBytes), path);
    } catch (...) {
        refused.messages.append(QStringLiteral("无法读取 %1，没有读取结果规则。").arg(path));
        return refused;
    }
}

FileReplacement resultRulesReplacement(int category, const QList<std::optional<ResultRule>>& rules) {
    LineBuffer lines;
    // An engine without a rule still takes a line, which keeps later rules in place.
    for (const std::optional<ResultRule>& rule : rules)
        lines.append(rule ? toGb(formatResultRule(*rule)) : QByteArray());
    return {resultRulesFile(category), lines.toBytes()};
}
