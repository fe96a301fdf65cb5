#pragma once

#include "core/TextFile.h"
#include "results/ResultRule.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// r.txt beside a category's a.txt to d.txt: line n is engine n's result rule (ResultRule.h), empty for an
// engine the general reader reads. GB2312 bytes (GB18030 for the rest), CR LF, read and written as the
// other catalogue files are.
QString resultRulesFile(int category);

struct CategoryRules {
    // One entry per line; none where the line is empty or damaged.
    QList<std::optional<ResultRule>> rules;
    // One message per damaged line or unreadable file, naming it.
    QStringList messages;

    std::optional<ResultRule> forEngine(qsizetype engine) const { return rules.value(engine); }
};

// The rules of the lines' text as a file holds it; `path` names the file in the messages.
CategoryRules parseResultRules(QByteArrayView bytes, const QString& path);
// A missing file holds no rules and says nothing; one that is not a regular file, a symbolic link or
// one past MaxRulesFileBytes is told and read as empty.
CategoryRules readResultRules(int category);
inline constexpr qsizetype MaxRulesFileBytes = 1 << 20;

// The file a category's rules are written to, one line each, for a group save beside the other files.
FileReplacement resultRulesReplacement(int category, const QList<std::optional<ResultRule>>& rules);
