/*
 * Turns the XML of a search engine description into an engine the editor can add, or into a
 * message that says why it cannot. readElements first collects the name, encodings and Url
 * elements as written; then the encoding is settled, a Url is picked, and its template is filled
 * in and split where the keyword goes. The encoding has to come before the templates because
 * {inputEncoding} is filled from it. Failures travel as text through the problem parameter. Apart
 * from that reading, otherSearchSite compares the engine's host with that of a page, and
 * refusalText wraps a problem for the user.
 */
#include "search/OpenSearchDescription.h"

#include "core/MessageText.h"
#include "search/EngineEdits.h"
#include "search/KeywordEncoding.h"
#include "search/SearchAddressText.h"
#include "search/SearchSuggestions.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>

namespace {

// The attributes of one Url, kept as written; a missing attribute is an empty text. They are
// judged only when a Url is chosen.
struct UrlElement {
    QString type;
    QString templateText;
    QString method;
    QString rel;
    QString indexOffset;
    QString pageOffset;
    QList<std::pair<QString, QString>> params;
};

struct Description {
    QString shortName;
    QStringList inputEncodings;
    QList<UrlElement> urls;
};

OpenSearchReading unusable(const QString& problem) {
    return OpenSearchReading{std::nullopt, problem};
}

QString notXml(const QXmlStreamReader& xml) {
    return QStringLiteral("搜索引擎描述不是有效的 XML（第 %1 行）").arg(xml.lineNumber());
}

// The children of the root that matter, by local name whatever namespace the file gives them.
std::optional<Description> readElements(QXmlStreamReader& xml, QString& problem) {
    // This fails for an empty file as well as for one that breaks before its root element.
    if (!xml.readNextStartElement()) {
        problem = notXml(xml);
        return std::nullopt;
    }
    // Browsers ship their own engines under <SearchPlugin>, with the same children.
    const bool isOpenSearch =
        xml.name() == QLatin1String("OpenSearchDescription") || xml.name() == QLatin1String("SearchPlugin");
    Description description;
    // With another root the children are not read here; the loop below still runs through them, so
    // broken XML is reported as such before the wrong root is.
    while (isOpenSearch && xml.readNextStartElement()) {
        // The first ShortName with text wins. Once there is one, a later ShortName falls to the
        // last branch and is skipped.
        if (xml.name() == QLatin1String("ShortName") && description.shortName.isEmpty()) {
            // With the default behaviour a child element inside the text would raise an XML error.
            // The call ends on the closing tag, where the outer loop can go on to the next
            // sibling.
            description.shortName = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (xml.name() == QLatin1String("InputEncoding")) {
            description.inputEncodings.append(xml.readElementText(QXmlStreamReader::IncludeChildElements));
        } else if (xml.name() == QLatin1String("Url")) {
            // Copied before the reader moves on to the children, because it gives attributes only
            // for the element it stands on.
            const QXmlStreamAttributes attributes = xml.attributes();
            UrlElement url{attributes.value(QLatin1String("type")).toString(),
                           attributes.value(QLatin1String("template")).toString(),
                           attributes.value(QLatin1String("method")).toString(),
                           attributes.value(QLatin1String("rel")).toString(),
                           attributes.value(QLatin1String("indexOffset")).toString(),
                           attributes.value(QLatin1String("pageOffset")).toString(),
                           {}};
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("Param"))
                    url.params.append({xml.attributes().value(QLatin1String("name")).toString(),
                                       xml.attributes().value(QLatin1String("value")).toString()});
                // Leaves the child whole, so that elements nested in it are not taken for children
                // of the Url.
                xml.skipCurrentElement();
            }
            description.urls.append(url);
        } else {
            xml.skipCurrentElement();
        }
    }
    // The whole file must be well formed, whatever its root.
    while (!xml.atEnd())
        xml.readNext();
    // readNextStartElement returns false at an error just as at the end of an element, so an error
    // that cut the loops above short is noticed here.
    if (xml.hasError()) {
        problem = notXml(xml);
        return std::nullopt;
    }
    if (!isOpenSearch) {
        problem = QStringLiteral("这不是 OpenSearch 搜索引擎描述");
        return std::nullopt;
    }
    return description;
}

bool listsResults(const UrlElement& url) {
    // Anything after ";" is dropped: "text/html; charset=utf-8" counts as text/html.
    const QString type = url.type.section(QLatin1Char(';'), 0, 0).trimmed();
    if (type.compare(QLatin1String("text/html"), Qt::CaseInsensitive) != 0)
        return false;
    // rel is a list of words separated by blanks, and a Url without it lists results. "self
    // results" passes, "self" alone does not.
    const QStringList rels = url.rel.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return rels.isEmpty() || rels.contains(QLatin1String("results"), Qt::CaseInsensitive);
}

// A missing or blank method counts as GET.
bool postsQuery(const UrlElement& url) {
    return !url.method.trimmed().isEmpty() &&
           url.method.trimmed().compare(QLatin1String("get"), Qt::CaseInsensitive) != 0;
}

// A GET Url's Param children join its query, as a browser that sends them would.
QString templateWithParams(const UrlElement& url) {
    QString text = url.templateText.trimmed();
    for (const auto& [name, value] : url.params) {
        if (name.isEmpty())
            continue;
        // Names and values are joined as written, so that parameters inside them are still found
        // and filled later. "/s" with q={searchTerms} and n=5 becomes "/s?q={searchTerms}&n=5".
        text += (text.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) + name +
                QLatin1Char('=') + value;
    }
    return text;
}

// Whether a parameter ("startPage?", "geo:box?") is one the search leaves out: optional, and neither the
// keyword nor the encoding, which it always fills in.
bool isLeftOut(QString name) {
    // "startPage?" is left out; "searchTerms?" is not, and neither is "startPage", which is
    // required.
    name = name.trimmed();
    if (!name.endsWith(QLatin1Char('?')))
        return false;
    name.chop(1);
    return name != QLatin1String("searchTerms") && name != QLatin1String("inputEncoding");
}

// Where the query starts: the first "?" outside a parameter's braces, or -1.
qsizetype queryStart(const QString& text) {
    // The "?" that marks an optional parameter must not be taken for the query: in "/{a?}/s?q=1"
    // the one at 3 is inside braces and the result is 7. A stray "}" cannot push the depth below
    // zero.
    int depth = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (text[at] == QLatin1Char('{'))
            ++depth;
        else if (text[at] == QLatin1Char('}'))
            depth = qMax(0, depth - 1);
        else if (text[at] == QLatin1Char('?') && depth == 0)
            return at;
    }
    return -1;
}

// Drops the query pairs whose whole value is a parameter the search leaves out, name and all: a site may
// read an empty "pn=" as a page number of its own, where no "pn" means its first page.
QString withoutLeftOutPairs(const QString& text) {
    const qsizetype question = queryStart(text);
    if (question < 0)
        return text;
    // The query ends at the fragment, which is put back unchanged.
    qsizetype hash = text.indexOf(QLatin1Char('#'), question);
    if (hash < 0)
        hash = text.size();
    static const QRegularExpression lonePart(QStringLiteral("^\\{([^{}]*)\\}$"));
    QStringList kept;
    for (const QString& pair : text.mid(question + 1, hash - question - 1).split(QLatin1Char('&'))) {
        // Everything after the first "=" is the value, further "=" included. The anchored pattern
        // matches only a lone parameter, so "p{startPage?}" keeps its pair.
        const QRegularExpressionMatch value = lonePart.match(pair.section(QLatin1Char('='), 1));
        if (pair.contains(QLatin1Char('=')) && value.hasMatch() && isLeftOut(value.captured(1)))
            continue;
        kept.append(pair);
    }
    const QString query = kept.join(QLatin1Char('&'));
    // When no pair is left the "?" goes as well: "/s?pn={startPage?}#top" becomes "/s#top".
    return text.left(query.isEmpty() ? question : question + 1) + query + text.mid(hash);
}

// The value of a parameter OpenSearch itself defines, or nothing for any other.
std::optional<QString> knownParameter(const QString& name, const UrlElement& url, const QString& encoding) {
    if (name == QLatin1String("inputEncoding"))
        return encoding.isEmpty() ? QStringLiteral("UTF-8") : encoding;
    if (name == QLatin1String("outputEncoding"))
        return QStringLiteral("UTF-8");
    if (name == QLatin1String("language"))
        return QStringLiteral("zh-CN");
    if (name == QLatin1String("count"))
        return QStringLiteral("20");
    // A site may count from another number than 1, and then says so in the Url's own offset.
    if (name == QLatin1String("startIndex"))
        return url.indexOffset.isEmpty() ? QStringLiteral("1") : url.indexOffset;
    if (name == QLatin1String("startPage"))
        return url.pageOffset.isEmpty() ? QStringLiteral("1") : url.pageOffset;
    // The caller decides what an unknown name means: nothing at all when optional, a refusal when
    // required.
    return std::nullopt;
}

// The address of a relative template, resolved against the description's own.
QString resolved(const QString& head, const QUrl& address) {
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    // A head that has a scheme comes back untouched, without a pass through QUrl that could
    // rewrite it. With an invalid description address a relative head stays relative, and the
    // caller's scheme test then refuses it.
    if (scheme.match(head).hasMatch() || !address.isValid())
        return head;
    return address.resolved(QUrl(head)).toString(QUrl::FullyEncoded);
}

// A template with its parameters filled in, split at {searchTerms}.
struct FilledTemplate {
    QString head;
    QString tail;
};

std::optional<FilledTemplate> filledTemplate(const UrlElement& url, const QString& encoding,
                                             QString& problem) {
    // Params are joined first, so that optional pairs among them are dropped too.
    const QString text = withoutLeftOutPairs(templateWithParams(url));
    static const QRegularExpression parameter(QStringLiteral("\\{([^{}]*)\\}"));
    FilledTemplate filled;
    // Text is added through this pointer, which moves to the tail at the first keyword. With GBK,
    // "/s?q={searchTerms}&ie={inputEncoding}" gives the head "/s?q=" and the tail "&ie=GBK".
    QString* part = &filled.head;
    int keywordPlaces = 0;
    // The end of the part of the text already dealt with; the plain text between two parameters is
    // copied from here.
    qsizetype done = 0;
    for (const QRegularExpressionMatch& match : parameter.globalMatch(text)) {
        *part += QStringView(text).mid(done, match.capturedStart() - done);
        done = match.capturedEnd();
        QString name = match.captured(1).trimmed();
        const bool optional = name.endsWith(QLatin1Char('?'));
        if (optional)
            name.chop(1);
        if (name == QLatin1String("searchTerms")) {
            if (++keywordPlaces == 1)
                part = &filled.tail;
        } else if (const std::optional<QString> value = knownParameter(name, url, encoding);
                   value && (!optional || name == QLatin1String("inputEncoding"))) {
            *part += *value;
        } else if (!optional) {
            // Only a required parameter gets here. An optional one that is not filled matches no
            // branch and adds nothing.
            problem = QStringLiteral("搜索地址要求未知的参数 {%1}").arg(name);
            return std::nullopt;
        }
    }
    *part += QStringView(text).mid(done);
    if (keywordPlaces == 0)
        problem = QStringLiteral("搜索地址中没有关键词的位置 {searchTerms}");
    else if (keywordPlaces > 1)
        problem = QStringLiteral("搜索地址中有不止一处 {searchTerms}");
    // Exactly one place is needed, because the engine has room for one head and one tail.
    return keywordPlaces == 1 ? std::optional(filled) : std::nullopt;
}

// The first GET Url of type application/x-suggestions+json that gives a usable address, in the engine
// editor's notation ("%s" for the text), or an empty text. A description without one is still an engine.
QString suggestionAddress(const Description& description, const QString& encoding, const QUrl& address) {
    for (const UrlElement& url : description.urls) {
        const QString type = url.type.section(QLatin1Char(';'), 0, 0).trimmed();
        if (type.compare(QLatin1String("application/x-suggestions+json"), Qt::CaseInsensitive) != 0 ||
            postsQuery(url))
            continue;
        // The problem is dropped: a template that cannot be filled only means that the next Url is
        // tried.
        QString problem;
        const std::optional<FilledTemplate> filled = filledTemplate(url, encoding, problem);
        if (!filled)
            continue;
        const QString joined = joinSearchAddress(resolved(filled->head, address), filled->tail);
        if (isSuggestionAddress(joined))
            return joined;
    }
    return QString();
}

} // namespace

OpenSearchReading readOpenSearchDescription(const QByteArray& bytes, const QUrl& address) {
    if (bytes.size() > MaxOpenSearchDescriptionBytes)
        return unusable(QStringLiteral("搜索引擎描述超过 64 KB"));
    QXmlStreamReader xml(bytes);
    QString problem;
    const std::optional<Description> description = readElements(xml, problem);
    if (!description)
        return unusable(problem);

    QString encoding;
    // The first encoding the search can write is taken, in the file's own spelling, which
    // {inputEncoding} then sends to the site. "Shift_JIS" followed by "GBK" gives GBK.
    for (const QString& name : description->inputEncodings) {
        if (keywordEncodingNamed(name.toUtf8())) {
            encoding = name.trimmed();
            break;
        }
    }
    // A description that lists no encoding passes with an empty one, which is filled in as UTF-8.
    if (encoding.isEmpty() && !description->inputEncodings.isEmpty())
        return unusable(
            QStringLiteral("这个搜索引擎要求的编码 %1 无法使用（可用 UTF-8、GBK、GB2312、GB18030、Big5）")
                .arg(cutForMessage(description->inputEncodings.front().trimmed())));

    // Points into the description's list, so the description must outlive it. onlyPosts matters
    // only for choosing the message when no Url was found.
    const UrlElement* chosen = nullptr;
    bool onlyPosts = false;
    for (const UrlElement& url : description->urls) {
        if (!listsResults(url))
            continue;
        if (postsQuery(url)) {
            onlyPosts = true;
            continue;
        }
        chosen = &url;
        break;
    }
    if (!chosen)
        return unusable(onlyPosts ? QStringLiteral("它用 POST 提交搜索，只能添加用 GET 的搜索引擎")
                                  : QStringLiteral("搜索引擎描述中没有网页搜索地址（text/html 的 Url）"));

    OpenSearchEngine engine;
    engine.name = description->shortName.simplified();
    // A site's name of any length is kept short enough for the editor to save; the user is told.
    if (const qsizetype length = characterCount(engine.name); length > MaxEngineFieldCharacters) {
        engine.name = firstCharacters(engine.name, MaxEngineFieldCharacters);
        // The full length before the cut, taken from the name before it was shortened.
        engine.nameCutFrom = length;
    }
    engine.encoding = encoding;
    const std::optional<FilledTemplate> filled = filledTemplate(*chosen, encoding, problem);
    if (!filled)
        return unusable(problem);
    engine.head = resolved(filled->head, address);
    engine.tail = filled->tail;
    // The test needs a whole address, so a word is put where the keyword goes. It comes after
    // resolving, since a relative template has no scheme or host until then.
    const QUrl sample(engine.head + QStringLiteral("keyword") + engine.tail);
    if ((sample.scheme() != QLatin1String("http") && sample.scheme() != QLatin1String("https")) ||
        sample.host().isEmpty())
        return unusable(QStringLiteral("搜索地址不是 http 或 https 网址"));
    // May be empty, which does not refuse the engine.
    engine.suggestions = suggestionAddress(*description, encoding, address);
    return OpenSearchReading{engine, QString()};
}

namespace {

QString withoutWww(const QString& host) {
    return host.startsWith(QLatin1String("www.")) ? host.mid(4) : host;
}

// The dot keeps names that merely end alike apart: "news.site" is within "site", "mysite" is not.
bool isWithin(const QString& host, const QString& site) {
    return host == site || host.endsWith(QLatin1Char('.') + site);
}

} // namespace

QString otherSearchSite(const OpenSearchEngine& engine, const QUrl& page) {
    const QString search =
        QUrl(engine.head + QStringLiteral("keyword") + engine.tail).host(QUrl::FullyDecoded).toLower();
    const QString own = page.host(QUrl::FullyDecoded).toLower();
    // Without a host there is no other site to name.
    if (search.isEmpty())
        return QString();
    const QString a = withoutWww(search);
    const QString b = withoutWww(own);
    return !own.isEmpty() && (isWithin(a, b) || isWithin(b, a)) ? QString() : search;
}

// The full stop is added here, so a problem text must not end with one.
QString refusalText(const QString& problem) {
    return QStringLiteral("无法添加这个搜索引擎。\n%1。").arg(problem);
}
