#include "search/EngineEdits.h"

#include "core/GbText.h"
#include "core/LineBuffer.h"
#include "core/MessageText.h"
#include "core/TextFile.h"
#include "search/EngineCatalogue.h"
#include "search/KeywordEncoding.h"
#include "search/SearchAddressText.h"
#include "search/SearchCategories.h"
#include "search/SearchDispatch.h"
#include "search/SearchSuggestions.h"

#include <QFileInfo>
#include <QUrl>

QList<StoredEngine> readCategoryEngines(int category) {
    const SearchCategory& files = searchCategories().at(category);
    const LineBuffer names = LineBuffer::load(files.namesFile());
    const LineBuffer heads = LineBuffer::load(files.urlHeadFile());
    const LineBuffer tails = LineBuffer::load(files.urlTailFile());
    const QString encodingFile = files.keywordEncodingFile();
    const LineBuffer encodings =
        QFileInfo::exists(encodingFile) ? LineBuffer::load(encodingFile) : LineBuffer();
    const QString suggestionFile = files.suggestionFile();
    const LineBuffer suggestions =
        QFileInfo::exists(suggestionFile) ? LineBuffer::load(suggestionFile) : LineBuffer();
    QList<StoredEngine> engines;
    for (qsizetype i = 0; i < names.count(); ++i)
        engines.append({names.line(i), heads.line(i), tails.line(i), encodings.line(i), suggestions.line(i)});
    return engines;
}

void writeCategoryEngines(const QList<CategoryEdit>& edits) {
    QList<FileReplacement> files;
    for (const CategoryEdit& edit : edits) {
        LineBuffer names, heads, tails, encodings, suggestions;
        bool anySuggestions = false;
        for (const StoredEngine& engine : edit.engines) {
            names.append(engine.name);
            heads.append(engine.head);
            tails.append(engine.tail);
            encodings.append(engine.encoding);
            suggestions.append(engine.suggestions);
            anySuggestions = anySuggestions || !engine.suggestions.isEmpty();
        }
        const SearchCategory& category = searchCategories().at(edit.category);
        files.append({category.namesFile(), names.toBytes()});
        files.append({category.urlHeadFile(), heads.toBytes()});
        files.append({category.urlTailFile(), tails.toBytes()});
        files.append({category.keywordEncodingFile(), encodings.toBytes()});
        // A category that never had a suggestion service gets no file for it.
        if (anySuggestions || QFileInfo::exists(category.suggestionFile()))
            files.append({category.suggestionFile(), suggestions.toBytes()});
    }
    replaceFilesTogether(files);
}

void replaceEngineList(EngineCatalogue& catalogue, const CategoryEdit& edit) {
    QList<EngineRow>& rows = catalogue.engines(edit.category);
    QList<EngineRow> edited;
    for (qsizetype i = 0; i < edit.engines.size(); ++i) {
        const int origin = edit.origins.value(i, -1);
        const bool ticked = origin >= 0 && origin < rows.size() ? rows[origin].ticked : true;
        edited.append(EngineRow{edit.engines[i].name, ticked});
    }
    rows = edited;
}

bool positionIsSearched(int position) {
    return position >= 0 && position < 10;
}

bool positionTakesKeyword(int position) {
    return !positionIsSearched(position) || SearchDispatch::PositionTakesKeyword.at(size_t(position));
}

EngineDraft draftOf(const StoredEngine& engine, int position, int origin) {
    return EngineDraft{
        fromGb(engine.name),
        joinSearchAddress(fromGb(engine.head), fromGb(engine.tail), positionTakesKeyword(position)),
        fromGb(engine.encoding), origin, fromGb(engine.suggestions)};
}

namespace {

static_assert(MaxEngineFieldCharacters * 4 <= LineBuffer::MaxLineBytes,
              "a field must fit a line of its file");

bool hasLineBreak(const QString& text) {
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

// Characters as the user counts them: a character outside the basic plane is one, not two.
qsizetype characterCount(const QString& text) {
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!text.at(i).isLowSurrogate())
            ++count;
    return count;
}

QString tooLong(const QString& field, const QString& text) {
    return QStringLiteral("%1太长：最多 %2 个字符，现在有 %3 个")
        .arg(field)
        .arg(MaxEngineFieldCharacters)
        .arg(characterCount(text));
}

bool isWebAddress(const SplitSearchAddress& split) {
    const QString sample = split.head + QStringLiteral("keyword") + split.tail;
    if (!sample.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) &&
        !sample.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return false;
    const QUrl url(sample);
    return url.isValid() && !url.host().isEmpty();
}

} // namespace

QString draftProblem(const EngineDraft& draft) {
    if (hasLineBreak(draft.name) || hasLineBreak(draft.address) || hasLineBreak(draft.encoding))
        return QStringLiteral("名称、搜索地址和编码中不能有换行（表格中显示为 %1）").arg(LineBreakMark);
    if (draft.name.trimmed().isEmpty())
        return QStringLiteral("名称不能为空");
    const SplitSearchAddress split = splitSearchAddress(draft.address);
    if (!isWebAddress(split))
        return QStringLiteral("搜索地址必须是以 http:// 或 https:// 开头的网址");
    if (split.keywordPlaces > 1)
        return QStringLiteral("搜索地址中只能有一处 %s（关键词的位置）");
    if (characterCount(draft.name) > MaxEngineFieldCharacters)
        return tooLong(QStringLiteral("名称"), draft.name);
    if (characterCount(draft.address) > MaxEngineFieldCharacters)
        return tooLong(QStringLiteral("搜索地址"), draft.address);
    if (!keywordEncodingNamed(toGb(draft.encoding)))
        return QStringLiteral("未知的编码“%1”（可用 UTF-8、GBK、GB2312、GB18030、Big5）")
            .arg(cutForMessage(draft.encoding.trimmed()));
    if (characterCount(draft.suggestions) > MaxEngineFieldCharacters)
        return tooLong(QStringLiteral("搜索建议地址"), draft.suggestions);
    if (hasLineBreak(draft.suggestions) || !isSuggestionAddress(draft.suggestions.trimmed()))
        return QStringLiteral("搜索建议地址必须是以 http:// 或 https:// 开头、带一处 %s 的网址，或者留空");
    return QString();
}

QString withVisibleLineBreaks(QString text) {
    text.replace(QStringLiteral("\r\n"), LineBreakMark);
    text.replace(QLatin1Char('\r'), LineBreakMark);
    text.replace(QLatin1Char('\n'), LineBreakMark);
    return text;
}

StoredEngine storedOf(const EngineDraft& draft, const StoredEngine* original) {
    const SplitSearchAddress split = splitSearchAddress(draft.address);
    const auto kept = [](const QString& text, const QByteArray* bytes) {
        return bytes && fromGb(*bytes) == text ? *bytes : toGb(text);
    };
    StoredEngine stored{kept(draft.name, original ? &original->name : nullptr),
                        kept(split.head, original ? &original->head : nullptr),
                        kept(split.tail, original ? &original->tail : nullptr), toGb(draft.encoding),
                        kept(draft.suggestions.trimmed(), original ? &original->suggestions : nullptr)};
    if (original && keywordEncodingNamed(stored.encoding) &&
        keywordEncodingNamed(stored.encoding) == keywordEncodingNamed(original->encoding))
        stored.encoding = original->encoding;
    return stored;
}
