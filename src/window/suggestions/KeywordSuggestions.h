#pragma once

#include "window/SearchFields.h"

#include <QObject>
#include <QString>

#include <memory>

class KeywordCompletion;
class QAction;
class WindowHost;
class SuggestionRequests;
class WebProfiles;
class WebSuggestionFetcher;

// Suggestions under the keyword field: as the user types, the text goes to the suggestion service of the
// category's first engine that is ticked, searched with the keyword and has one (its line of e.txt); the
// answer's words join the completion list under the past keywords. The 设置 menu's 搜索建议 switches this
// off and on, kept in jy.qor; while browsing is private nothing is asked.
class KeywordSuggestions final : public QObject {
    Q_OBJECT
public:
    KeywordSuggestions(WindowHost& host, const SearchFields& fields, WebProfiles& profiles,
                       KeywordCompletion& completion);
    ~KeywordSuggestions() override;

private:
    // The request address for the text, and the name of its engine; empty when nothing is to be asked.
    QString addressFor(const QString& text);
    void switchSuggestions(bool on);

    SearchFields m_fields;
    WebProfiles& m_profiles;
    bool m_on = true;
    QString m_engine;
    QAction* m_item = nullptr;
    std::unique_ptr<WebSuggestionFetcher> m_fetcher;
    SuggestionRequests* m_requests = nullptr; // a child, gone before the fetcher
};

KeywordSuggestions* installKeywordSuggestions(WindowHost& host, const SearchFields& fields,
                                              WebProfiles& profiles, KeywordCompletion* completion);
