/*
 * Carries search engines from the catalogue's parallel line files to editable drafts and back.
 * Line n of each file becomes one StoredEngine of raw bytes, draftOf decodes it and joins its
 * address, draftFault judges the edited text, and storedOf turns the draft into bytes for
 * writeCategoryEngines, which rebuilds whole files. Nothing but the line number ties an engine's
 * fields together, so reading, editing and writing must keep the files in step. Writing does not
 * look for lines that were read cut, so engineKeptCut has to be asked first.
 */
#include "search/EngineEdits.h"

#include "core/Failure.h"
#include "core/GbText.h"
#include "core/LineBuffer.h"
#include "core/MessageText.h"
#include "core/TextFile.h"
#include "results/ResultRule.h"
#include "results/ResultRulesFile.h"
#include "search/EngineCatalogue.h"
#include "search/KeywordEncoding.h"
#include "search/SearchAddressText.h"
#include "search/SearchCategories.h"
#include "search/SearchDispatch.h"
#include "search/SearchSuggestions.h"

#include <QFileInfo>
#include <QUrl>

namespace {

// The file's lines, and which of them were longer than a line keeps. A line read cut ends short of its line
// end: the byte after it in the text is neither CR nor LF.
LineBuffer loadNotingCutLines(const QString& path, const QString& file, QList<CutLine>& cut) {
    const QByteArray bytes = readWholeFile(path);
    const char* end = bytes.constData() + bytes.size();
    QList<QByteArray> lines;
    LineBuffer::forEachLine(bytes, [&](QByteArrayView line) {
        // The line is a view into `bytes`, which is what lets the byte behind it be looked at. A
        // last line without a line end stops at `end` and does not count as cut.
        const char* after = line.data() + line.size();
        if (after < end && *after != '\r' && *after != '\n')
            cut.append({int(lines.size()), file});
        // Appended only after the check, so that `lines.size()` there is still this line's own
        // index.
        lines.append(line.toByteArray());
    });
    return LineBuffer(std::move(lines));
}

} // namespace

CategoryFiles readCategoryFiles(int category) {
    const SearchCategory& files = searchCategories().at(category);
    QList<CutLine> cut;
    // The names, heads and tails are opened without asking whether they exist, so a missing one
    // fails the whole read. The three files further down are optional and stand as empty buffers
    // when absent.
    const LineBuffer names = loadNotingCutLines(files.namesFile(), QStringLiteral("a.txt"), cut);
    const LineBuffer heads = loadNotingCutLines(files.urlHeadFile(), QStringLiteral("b.txt"), cut);
    const LineBuffer tails = loadNotingCutLines(files.urlTailFile(), QStringLiteral("c.txt"), cut);
    const QString encodingFile = files.keywordEncodingFile();
    const LineBuffer encodings = QFileInfo::exists(encodingFile)
                                     ? loadNotingCutLines(encodingFile, QStringLiteral("d.txt"), cut)
                                     : LineBuffer();
    const QString suggestionFile = files.suggestionFile();
    const LineBuffer suggestions = QFileInfo::exists(suggestionFile)
                                       ? loadNotingCutLines(suggestionFile, QStringLiteral("e.txt"), cut)
                                       : LineBuffer();
    const QString rulesFile = resultRulesFile(category);
    const LineBuffer rules = QFileInfo::exists(rulesFile)
                                 ? loadNotingCutLines(rulesFile, QStringLiteral("r.txt"), cut)
                                 : LineBuffer();
    CategoryFiles read;
    // The names file alone sets the number of engines; lines that other files have beyond it are
    // ignored.
    for (qsizetype i = 0; i < names.count(); ++i)
        read.engines.append({names.line(i), heads.line(i), tails.line(i), encodings.line(i),
                             suggestions.line(i), rules.line(i)});
    // A cut line past the last name belongs to no engine. Dropping it also keeps each `engine` a
    // valid index into the engines read, which engineKeptCut relies on.
    for (const CutLine& line : cut)
        if (line.engine < read.engines.size())
            read.cutLines.append(line);
    return read;
}

QList<StoredEngine> readCategoryEngines(int category) {
    return readCategoryFiles(category).engines;
}

int engineKeptCut(const CategoryEdit& edit, const QList<StoredEngine>& read, const QList<CutLine>& cutLines,
                  QString* file) {
    // The names must match those readCategoryFiles gives the cut lines; any other name falls
    // through to the rule.
    const auto field = [](const StoredEngine& engine, const QString& name) -> const QByteArray& {
        return name == QLatin1String("a.txt")   ? engine.name
               : name == QLatin1String("b.txt") ? engine.head
               : name == QLatin1String("c.txt") ? engine.tail
               : name == QLatin1String("d.txt") ? engine.encoding
               : name == QLatin1String("e.txt") ? engine.suggestions
                                                : engine.rule;
    };
    for (qsizetype i = 0; i < edit.engines.size(); ++i) {
        const int origin = edit.origins.value(i, -1);
        for (const CutLine& line : cutLines) {
            if (line.engine != origin || field(edit.engines[i], line.file) != field(read[origin], line.file))
                continue;
            if (file)
                *file = line.file;
            return int(i);
        }
    }
    return -1;
}

void writeCategoryEngines(const QList<CategoryEdit>& edits) {
    QList<FileReplacement> files;
    for (const CategoryEdit& edit : edits) {
        LineBuffer names, heads, tails, encodings, suggestions, rules;
        // These flags matter only for a file that does not exist yet. An existing one is rewritten
        // even when all its lines are empty; otherwise its old lines would stay behind and belong
        // to the wrong engines.
        bool anySuggestions = false;
        bool anyRule = false;
        // Each engine adds a line to all six buffers, empty or not. Skipping an empty field would
        // shift the lines of the engines after it.
        for (const StoredEngine& engine : edit.engines) {
            names.append(engine.name);
            heads.append(engine.head);
            tails.append(engine.tail);
            encodings.append(engine.encoding);
            suggestions.append(engine.suggestions);
            anySuggestions = anySuggestions || !engine.suggestions.isEmpty();
            rules.append(engine.rule);
            anyRule = anyRule || !engine.rule.isEmpty();
        }
        const SearchCategory& category = searchCategories().at(edit.category);
        files.append({category.namesFile(), names.toBytes()});
        files.append({category.urlHeadFile(), heads.toBytes()});
        files.append({category.urlTailFile(), tails.toBytes()});
        files.append({category.keywordEncodingFile(), encodings.toBytes()});
        // A category that never had a suggestion service, or a rule, gets no file for it.
        if (anySuggestions || QFileInfo::exists(category.suggestionFile()))
            files.append({category.suggestionFile(), suggestions.toBytes()});
        // The rules move with their engines.
        if (anyRule || QFileInfo::exists(resultRulesFile(edit.category)))
            files.append({resultRulesFile(edit.category), rules.toBytes()});
    }
    // One call takes the files of all the edited categories, so they are replaced as one set and
    // not category by category.
    try {
        replaceFilesTogether(files);
    } catch (const Failure& failure) {
        throw Failure(cannotWriteText(QStringLiteral("无法保存搜索引擎设置"), failure), failure.error(),
                      failure.path());
    }
}

// Builds the new list aside because ticks are looked up by old row: origins {2, 0, -1} take the
// ticks of old rows 2 and 0, then true. Writing into `rows` directly would read ticks from rows
// already overwritten. An origin beyond the current list is ticked like an added engine.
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

// Positions outside the first ten count as taking the keyword, so position 12 gives true. Testing
// that first also keeps them away from the table lookup.
bool positionTakesKeyword(int position) {
    return !positionIsSearched(position) || SearchDispatch::PositionTakesKeyword.at(size_t(position));
}

// With rates {1.0, 0.5, none, 0.5} and the new engine at position 10, the answer is 3: positions 1
// and 3 tie and `<=` lets the later win. Were all four 1.0 or none, `last` would give 3 as well.
int leastServingPosition(const QList<std::optional<double>>& successRates, int newPosition) {
    int last = -1;
    int worst = -1;
    for (int position = 0; position < std::min<int>(10, int(successRates.size())); ++position) {
        if (position == newPosition || !positionTakesKeyword(position))
            continue;
        last = position;
        const std::optional<double>& rate = successRates[position];
        // `worst` is set only to a position that has a rate, so reading the rate at `worst` is
        // valid. An engine without a record can be chosen only through `last`.
        if (rate && *rate < 1.0 && (worst < 0 || *rate <= *successRates[worst]))
            worst = position;
    }
    return worst >= 0 ? worst : last;
}

EngineDraft draftOf(const StoredEngine& engine, int position, int origin) {
    return EngineDraft{
        fromGb(engine.name),
        joinSearchAddress(fromGb(engine.head), fromGb(engine.tail), positionTakesKeyword(position)),
        fromGb(engine.encoding),
        origin,
        fromGb(engine.suggestions),
        fromGb(engine.rule)};
}

namespace {

static_assert(MaxEngineFieldCharacters * 4 <= LineBuffer::MaxLineBytes,
              "a field must fit a line of its file");

bool hasLineBreak(const QString& text) {
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

QString tooLong(const QString& field, const QString& text) {
    return QStringLiteral("%1太长：最多 %2 个字符，现在有 %3 个")
        .arg(field)
        .arg(MaxEngineFieldCharacters)
        .arg(characterCount(text));
}

// A sample word stands in for the keyword, so the URL is parsed in the form a search would give
// it, even with the keyword inside the host name. The scheme is compared separately because QUrl
// also finds other schemes valid.
bool isWebAddress(const SplitSearchAddress& split) {
    const QString sample = split.head + QStringLiteral("keyword") + split.tail;
    if (!sample.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) &&
        !sample.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return false;
    const QUrl url(sample);
    return url.isValid() && !url.host().isEmpty();
}

} // namespace

// A surrogate pair is counted by its first half: a letter followed by one pair has size 3 and
// counts 2.
qsizetype characterCount(const QString& text) {
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!text.at(i).isLowSurrogate())
            ++count;
    return count;
}

QString firstCharacters(const QString& text, qsizetype characters) {
    qsizetype counted = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isLowSurrogate())
            continue;
        // Here `i` is where the first character too many begins, so the cut falls behind a
        // complete pair. For a letter, a pair and a letter, asking for 2 stops at i = 3 and keeps
        // three units.
        if (counted++ == characters)
            return text.left(i);
    }
    return text;
}

// The checks run in order and the first that fails is the one reported, so their order decides
// which field the user is taken to.
std::optional<DraftFault> draftFault(const EngineDraft& draft) {
    using Field = DraftFault::Field;
    if (hasLineBreak(draft.name) || hasLineBreak(draft.address) || hasLineBreak(draft.encoding))
        return DraftFault{
            QStringLiteral("名称、搜索地址和编码中不能有换行（表格中显示为 %1）").arg(LineBreakMark),
            hasLineBreak(draft.name)      ? Field::Name
            : hasLineBreak(draft.address) ? Field::Address
                                          : Field::Encoding};
    if (draft.name.trimmed().isEmpty())
        return DraftFault{QStringLiteral("名称不能为空"), Field::Name};
    const SplitSearchAddress split = splitSearchAddress(draft.address);
    if (!isWebAddress(split))
        return DraftFault{QStringLiteral("搜索地址必须是以 http:// 或 https:// 开头的网址"), Field::Address};
    // An address with no keyword place passes; only a second one is refused.
    if (split.keywordPlaces > 1)
        return DraftFault{QStringLiteral("搜索地址中只能有一处 %s（关键词的位置）"), Field::Address};
    if (characterCount(draft.name) > MaxEngineFieldCharacters)
        return DraftFault{tooLong(QStringLiteral("名称"), draft.name), Field::Name};
    if (characterCount(draft.address) > MaxEngineFieldCharacters)
        return DraftFault{tooLong(QStringLiteral("搜索地址"), draft.address), Field::Address};
    if (!keywordEncodingNamed(toGb(draft.encoding)))
        return DraftFault{QStringLiteral("未知的编码“%1”（可用 UTF-8、GBK、GB2312、GB18030、Big5）")
                              .arg(cutForMessage(draft.encoding.trimmed())),
                          Field::Encoding};
    if (characterCount(draft.suggestions) > MaxEngineFieldCharacters)
        return DraftFault{tooLong(QStringLiteral("搜索建议地址"), draft.suggestions), Field::Suggestions};
    // Tested trimmed because storedOf stores it trimmed.
    if (hasLineBreak(draft.suggestions) || !isSuggestionAddress(draft.suggestions.trimmed()))
        return DraftFault{
            QStringLiteral("搜索建议地址必须是以 http:// 或 https:// 开头、带一处 %s 的网址，或者留空"),
            Field::Suggestions};
    if (hasLineBreak(draft.rule))
        return DraftFault{QStringLiteral("读取规则中不能有换行"), Field::Rule};
    // Measured in encoded bytes, unlike the character limits above, because the limit here is that
    // of a file's line.
    if (toGb(draft.rule).size() >= LineBuffer::MaxLineBytes)
        return DraftFault{QStringLiteral("读取规则太长"), Field::Rule};
    if (const RuleParse parsed = parseResultRule(draft.rule); !parsed.problem.isEmpty())
        return DraftFault{QStringLiteral("读取规则有误：") + parsed.problem, Field::Rule};
    return std::nullopt;
}

QString draftProblem(const EngineDraft& draft) {
    const std::optional<DraftFault> fault = draftFault(draft);
    return fault ? fault->text : QString();
}

QString withVisibleLineBreaks(QString text) {
    // The pair goes first; replacing CR and LF singly would turn one CR LF into two marks.
    text.replace(QStringLiteral("\r\n"), LineBreakMark);
    text.replace(QLatin1Char('\r'), LineBreakMark);
    text.replace(QLatin1Char('\n'), LineBreakMark);
    return text;
}

StoredEngine storedOf(const EngineDraft& draft, const StoredEngine* original) {
    const SplitSearchAddress split = splitSearchAddress(draft.address);
    // Compares the text with the original as decoded, and hands back the original bytes when they
    // agree. This spares untouched fields a re-encoding that might not give the same bytes, and
    // lets engineKeptCut recognise a cut line the user left alone. Head and tail are compared
    // separately, so an edit to one leaves the other's bytes as they were.
    const auto kept = [](const QString& text, const QByteArray* bytes) {
        return bytes && fromGb(*bytes) == text ? *bytes : toGb(text);
    };
    StoredEngine stored{
        kept(draft.name, original ? &original->name : nullptr),
        kept(split.head, original ? &original->head : nullptr),
        kept(split.tail, original ? &original->tail : nullptr),
        toGb(draft.encoding),
        kept(draft.suggestions.trimmed(), original ? &original->suggestions : nullptr),
        kept(draft.rule.trimmed().isEmpty() ? QString() : draft.rule, original ? &original->rule : nullptr)};
    // The first condition matters when neither name is known: both lookups would then come out
    // equal, and the old name would replace the one typed.
    if (original && keywordEncodingNamed(stored.encoding) &&
        keywordEncodingNamed(stored.encoding) == keywordEncodingNamed(original->encoding))
        stored.encoding = original->encoding;
    return stored;
}
