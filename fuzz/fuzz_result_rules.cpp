// Result rules files, and what a page's reading script answers: the rules read back as written and fit
// their lines; an answer, whatever its shape, keeps only web and ftp results within their limits, and those
// merge and write out.

#include "FuzzSupport.h"
#include "core/LineBuffer.h"
#include "results/MergedExport.h"
#include "results/ResultMerge.h"
#include "results/ResultRulesFile.h"

#include <QJsonDocument>

using namespace fuzz;

namespace {

// Checks the round trip at two levels: each rule alone through its line, then the whole list
// through the file's bytes.
void checkRules(const QByteArray& bytes) {
    const CategoryRules rules = parseResultRules(bytes, QStringLiteral("ty/r.txt"));
    // A line that holds no rule still takes an empty entry, so an entry's index is also its line's
    // index.
    check(rules.rules.size() == LineBuffer::fromBytes(bytes).count(), "not one entry per line", bytes);
    for (const std::optional<ResultRule>& rule : rules.rules) {
        if (!rule)
            continue;
        check(!rule->block.isEmpty() && !rule->title.isEmpty(), "a rule without its block or title", bytes);
        check(fitsRuleLine(*rule), "a rule that does not fit its line", bytes);
        const RuleParse again = parseResultRule(formatResultRule(*rule));
        check(again.rule == rule, "a rule reads back otherwise", formatResultRule(*rule).toUtf8());
        (void)ruleAsJson(*rule);
    }
    // The empty entries go in too, so this also catches a writer that drops or shifts lines
    // without a rule, which the loop above skips.
    const FileReplacement file = resultRulesReplacement(0, rules.rules);
    check(parseResultRules(file.bytes, file.path).rules == rules.rules, "written rules read back otherwise",
          file.bytes);
}

void checkAnswer(const QByteArray& bytes) {
    // With limits this low a small input can pass them: 21 results or a title of 31 characters is
    // enough. The other limits keep their defaults.
    ReadingLimits limits;
    limits.results = 20;
    limits.titleCharacters = 30;
    const PageReading reading = readingFromAnswer(QJsonDocument::fromJson(bytes).toVariant(), limits);
    check(reading.results.size() <= limits.results, "more results than the limit");
    for (const FoundResult& result : reading.results) {
        check(isKeptAddress(result.address, limits.addressCharacters), "an address of another kind kept",
              result.address.toUtf8());
        check(!result.title.isEmpty() && result.title.size() <= limits.titleCharacters,
              "a title past its limit", result.title.toUtf8());
        check(result.snippet.size() <= limits.snippetCharacters &&
                  result.site.size() <= limits.siteCharacters,
              "a text past its limit");
    }
    // The same reading goes in under two names, so 5 results make at most 5 rows, not 10, and each
    // row must carry a positive rank from both.
    const QList<MergedResult> merged =
        mergeResults({{QStringLiteral("a"), reading.results}, {QStringLiteral("b"), reading.results}});
    check(merged.size() <= reading.results.size(), "one result made two rows");
    for (const MergedResult& row : merged)
        check(row.ranks.size() == 2 && row.ranks[0] > 0 && row.ranks[1] > 0, "a row without its ranks");
    check(mergedAsCsv(merged, {QStringLiteral("a"), QStringLiteral("b")}).startsWith("\xEF\xBB\xBF"),
          "CSV without its byte order mark");
    // Input reaches the page by two ways, the merged rows and this third argument. The check below
    // also relies on the page's own markup having neither tag.
    const QByteArray html = mergedAsHtml(merged, {}, QString::fromUtf8(bytes.left(40)));
    check(!html.contains("<script") && !html.contains("<img"), "markup of the input in the HTML page", html);
}

} // namespace

// Every input runs through both checks, so the corpus can mix rules files and JSON answers. Bytes
// that are not JSON reach the reader as an invalid QVariant.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    checkRules(bytes);
    checkAnswer(bytes);
    return 0;
}
