/*
 * Connects the keyword field to the engines' suggestion services and passes the answers to the
 * completion list. An edit goes to SuggestionRequests, which calls addressFor for the address to
 * ask and gets the answer through the fetcher. addressFor also leaves the engine's name in
 * m_engine, which is handed on with the words when they arrive. The switch, private browsing and a
 * missing category each make the address empty, so nothing is asked.
 */
#include "window/suggestions/KeywordSuggestions.h"

#include "core/Failure.h"
#include "core/GbText.h"
#include "core/LineBuffer.h"
#include "pages/browser/WebProfiles.h"
#include "pages/browser/WebSuggestionFetcher.h"
#include "search/CategoryTabs.h"
#include "search/EngineCatalogue.h"
#include "search/EngineEdits.h"
#include "search/SearchSuggestions.h"
#include "search/SuggestionRequests.h"
#include "window/WindowHost.h"
#include "window/keywords/KeywordCompletion.h"

#include <QAction>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

namespace {

// Suggestions are an extra, so a file that is missing or cannot be loaded counts as empty and
// typing goes on without an error.
LineBuffer optionalLines(const QString& path) {
    try {
        return QFileInfo(path).isFile() ? LineBuffer::load(path) : LineBuffer();
    } catch (const Failure&) {
        return LineBuffer();
    }
}

} // namespace

KeywordSuggestions::KeywordSuggestions(WindowHost& host, const SearchFields& fields, WebProfiles& profiles,
                                       KeywordCompletion& completion)
    : QObject(&host.frame()), m_fields(fields), m_profiles(profiles), m_on(readSuggestionsOn()),
      m_fetcher(std::make_unique<WebSuggestionFetcher>([&profiles] { return profiles.persistent(); })) {
    setObjectName(QStringLiteral("keywordSuggestions"));
    QLineEdit* field = m_fields.keyword;
    // The fetcher and the completion are held by reference and must outlive the requests. The
    // field's maxLength is read once, here.
    m_requests = new SuggestionRequests(
        *m_fetcher, [this](const QString& text) { return addressFor(text); },
        [this, &completion](const QStringList& words) { completion.showSuggestions(words, m_engine); },
        field->maxLength(), this);
    m_requests->setObjectName(QStringLiteral("suggestionRequests"));
    connect(field, &QLineEdit::textEdited, m_requests, &SuggestionRequests::textEdited);
    connect(field, &QLineEdit::returnPressed, m_requests, &SuggestionRequests::stop);

    QAction* item = m_item = host.addCommand(QStringLiteral("searchSuggestions"), QStringLiteral("搜索建议"),
                                             {}, [this] { switchSuggestions(m_item->isChecked()); });
    item->setCheckable(true);
    item->setChecked(m_on);
    item->setToolTip(QStringLiteral("打字时把输入的文字发给本类中第一个提供搜索建议的搜索引擎，"
                                    "在历史关键词下面列出它的建议；无痕浏览时不发送"));
    item->setStatusTip(item->toolTip());
    host.placeInMenu(WindowMenu::Settings, item, host.command(WindowCommand::ClearKeywordHistory));
}

KeywordSuggestions::~KeywordSuggestions() {
    // As a child, m_requests would be deleted by the QObject base, after the members and so after
    // the fetcher it refers to. Deleting it here keeps the order right.
    delete m_requests;
}

QString KeywordSuggestions::addressFor(const QString& text) {
    const std::optional<int> category = m_fields.categories->activeCategory();
    if (!m_on || m_profiles.isPrivate() || !category)
        return {};
    const SearchCategory& files = searchCategories().at(*category);
    // Line n of this file and of the encoding file belongs to the engine at position n. Both are
    // read again at each call, so a changed file counts from the next request on.
    const LineBuffer addresses = optionalLines(files.suggestionFile());
    if (addresses.count() == 0)
        return {};
    const LineBuffer encodings = optionalLines(files.keywordEncodingFile());
    const QList<EngineRow>& engines = m_fields.catalogue->engines(*category);
    // A position that is not searched ends the loop, while an engine that fails the tests below is
    // passed over. With engine 0 unticked, engine 1 ticked but without an address and engine 2
    // ticked with one, the request goes to engine 2, if its position is searched and takes the
    // keyword.
    for (int position = 0; position < engines.size() && positionIsSearched(position); ++position) {
        const QByteArray address = addresses.line(position).trimmed();
        if (!engines[position].ticked || !positionTakesKeyword(position) || address.isEmpty())
            continue;
        // A line that names no known encoding falls back to UTF-8.
        const KeywordEncoding encoding =
            keywordEncodingNamed(encodings.line(position)).value_or(KeywordEncoding::Utf8);
        const QString request = suggestionRequest(fromGb(address), encoding, text);
        if (request.isEmpty())
            continue;
        // Set only together with a request that is returned, so engines passed over leave no name
        // behind.
        m_engine = fromGb(engines[position].name);
        return request;
    }
    return {};
}

void KeywordSuggestions::switchSuggestions(bool on) {
    try {
        writeSuggestionsOn(on);
    } catch (const Failure&) {
        // The mark keeps saying what holds.
        m_item->setChecked(m_on);
        throw;
    }
    m_on = on;
    // Switching off also stops the requests; switching on asks nothing until the next edit.
    if (!on)
        m_requests->stop();
}

KeywordSuggestions* installKeywordSuggestions(WindowHost& host, const SearchFields& fields,
                                              WebProfiles& profiles, KeywordCompletion* completion) {
    // The completion is dereferenced here, so it must not be null.
    return new KeywordSuggestions(host, fields, profiles, *completion);
}
