#pragma once

#include "results/ResultRule.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

// One organic result as a page showed it, plain text throughout.
struct FoundResult {
    QString title;
    // The real address where the page kept it, else the link as it stands.
    QString address;
    // The title's link as the page wrote it (through the engine's redirect, if it uses one), for opening
    // the result as a click on the page would.
    QString link;
    QString snippet;
    // The site the page showed (its host where it showed none).
    QString site;
    // The address is a link into the engine's own site (its redirect), the real one unknown.
    bool viaEngine = false;

    friend bool operator==(const FoundResult&, const FoundResult&) = default;
};

struct ReadingLimits {
    int results = 100;
    int scriptMilliseconds = 150;
    int titleCharacters = 300;
    int addressCharacters = 2048;
    int snippetCharacters = 600;
    int siteCharacters = 120;
};

struct PageReading {
    QList<FoundResult> results;
    // The budget of time or of results ran out before the page did.
    bool cutShort = false;
    // Read by the engine's rule (false: by the general reader).
    bool byRule = false;
    // The rule could not be used on this page (its selectors refused), so the general reader read it.
    bool ruleFailed = false;
    // Why the general reader stopped early, for the developer's eyes.
    QString failure;
    // Script time in milliseconds, as the script measured it.
    double milliseconds = 0;
};

// The script that reads a page: the fixed reader called with the rule (or none, for the general reader) and
// the limits as JSON data, so nothing of a rule's text is ever run.
QString readingScript(const std::optional<ResultRule>& rule, const ReadingLimits& limits);

// The script's answer, checked again as outside input: a page's DOM can be made to hold anything, so every
// text is cut to its limit and an address other than http, https or ftp drops its result.
PageReading readingFromAnswer(const QVariant& answer, const ReadingLimits& limits);

// http, https and ftp addresses only, whole and within the limit.
bool isKeptAddress(const QString& address, int maxCharacters);
