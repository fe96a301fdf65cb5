#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Where a result's real address is kept when its link goes through the engine's own redirect.
struct AddressSource {
    enum class From { Block, Link, LinkParameter };
    From from = From::Link;
    // The attribute's name, or the link's query parameter.
    QString name;
    // A parameter in URL-safe base64 after this many leading characters (0: taken as it stands).
    int base64After = -1;

    friend bool operator==(const AddressSource&, const AddressSource&) = default;
};

// How one engine's result page is read: CSS selectors and attribute names, never script. A rule line reads
//   block=<selector>; title=<selector>; snippet=<selector>; site=<selector>; real=<source>,<source>;
//   skip=<selector>; mark=<text>,<text>
// block and title are required. Each block matched, in page order, is one result unless it matches `skip`,
// holds an element matching it, or holds an element whose whole text is one of the marks (广告, 推广).
// The title is the block's first element matching `title` (its link, or the link around or in it). A source
// is block@<attribute>, link@<attribute> or param@<name>, that last optionally followed by :b64:<n> for a
// parameter in URL-safe base64 after n characters; the first source that gives an http, https or ftp
// address wins, else the link as it stands.
struct ResultRule {
    QString block;
    QString title;
    QString snippet;
    QString site;
    QString skip;
    QList<AddressSource> realAddress;
    QStringList marks;

    friend bool operator==(const ResultRule&, const ResultRule&) = default;
};

inline constexpr qsizetype MaxSelectorCharacters = 400;
inline constexpr qsizetype MaxMarkCharacters = 16;
inline constexpr qsizetype MaxMarks = 8;
inline constexpr qsizetype MaxAddressSources = 6;

struct RuleParse {
    std::optional<ResultRule> rule; // none for an empty line, or a damaged one
    QString problem;                // what is wrong with a damaged line, in words for the user
};

// An empty line (or one of blanks) is no rule: that engine is read by the general reader.
RuleParse parseResultRule(const QString& line);
// The line that parses back to the rule.
QString formatResultRule(const ResultRule& rule);
// Its line fits a line of the file (LineBuffer::MaxLineBytes), so it reads back whole.
bool fitsRuleLine(const ResultRule& rule);

// The rule as the fixed reading script takes it.
QJsonObject ruleAsJson(const ResultRule& rule);
