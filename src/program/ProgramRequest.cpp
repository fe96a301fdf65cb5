/*
 * Turns command-line arguments into a ProgramRequest, and a ProgramRequest into one line of text
 * and back. parseCommandLine first gathers options and words, then checks how they combine, and
 * returns either a request or a message with an exit code. encodeRequest and decodeRequest share
 * the Verbs table and must be changed together, since one reads what the other writes;
 * decodeRequest returns nothing for a line that does not fit the format.
 */
#include "program/ProgramRequest.h"

#include "search/SearchCategories.h"

#include <QUrl>

namespace {

const QString HelpText =
    QStringLiteral("用法：tobrin [--category 类别] [--] 关键词…\n"
                   "      tobrin [--category 类别] --selection\n"
                   "      tobrin 网址\n"
                   "      tobrin --new-search | --navigator\n"
                   "在这个工作文件夹中正在运行的 Tobrin 里搜索关键词（没有运行时先启动它）。\n"
                   "类别是类别标签的名称（如 软件搜索）或其文件夹（如 rj）；不给时用当前显示的类别。\n"
                   "--selection 搜索桌面上最后选中的文字。\n");

// A name matches by tab caption or by folder, in capitals or not; the first match in table order
// wins.
std::optional<int> categoryNamed(const QString& name) {
    const auto& categories = searchCategories();
    for (int index = 0; index < SearchCategoryCount; ++index)
        if (name.compare(categories[index].tabCaption, Qt::CaseInsensitive) == 0 ||
            name.compare(categories[index].folder, Qt::CaseInsensitive) == 0)
            return index;
    return std::nullopt;
}

QString categoryList() {
    QStringList names;
    for (const SearchCategory& category : searchCategories())
        names.append(QStringLiteral("%1（%2）").arg(category.tabCaption, category.folder));
    return names.join(QStringLiteral("、"));
}

bool isAddress(const QString& word) {
    static const QStringList schemes{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("ftp"),
                                     QStringLiteral("file")};
    const QUrl url(word, QUrl::StrictMode);
    // QUrl gives the scheme in lower case, so one typed in capitals passes too. A host is required
    // except for file: "http:notes" is a valid URL without a host and stays a keyword.
    return url.isValid() && schemes.contains(url.scheme()) &&
           word.startsWith(url.scheme() + QLatin1Char(':'), Qt::CaseInsensitive) &&
           (url.scheme() == QLatin1String("file") || !url.host().isEmpty());
}

CommandLine refused(const QString& message) {
    return {std::nullopt, QStringLiteral("tobrin：") + message + QLatin1Char('\n'), 2};
}

} // namespace

CommandLine parseCommandLine(const QStringList& arguments) {
    // What follows --webEngineArgs is for Qt WebEngine and takes no part in the length limit or
    // the parsing.
    const qsizetype end = arguments.indexOf(QStringLiteral("--webEngineArgs"));
    const QStringList ours = end < 0 ? arguments : arguments.first(end);
    // Counted as the arguments joined with single blanks, the way a keyword is made of them.
    qsizetype characters = ours.isEmpty() ? 0 : ours.size() - 1;
    // "a" and "bc" count as 1 blank + 1 + 2 = 4 characters, the length of "a bc".
    for (const QString& argument : ours)
        characters += argument.size();
    if (characters > MaxArgumentCharacters)
        return refused(QStringLiteral("参数太长（超过 %1 个字符），没有搜索。").arg(MaxArgumentCharacters));

    std::optional<QString> categoryName;
    std::optional<ProgramRequest::Action> mode;
    QString modeOption;
    QStringList words;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < ours.size(); ++i) {
        const QString& argument = ours.at(i);
        // Two dashes start an option, so "-x" is a word; after a lone "--" so is "--help".
        if (optionsEnded || !argument.startsWith(QLatin1String("--"))) {
            words.append(argument);
        } else if (argument == QLatin1String("--")) {
            optionsEnded = true;
        } else if (argument == QLatin1String("--help")) {
            return {std::nullopt, HelpText, 0};
        } else if (argument == QLatin1String("--category") ||
                   argument.startsWith(QLatin1String("--category="))) {
            // All that follows the first "=" is the name: "--category=a=b" gives "a=b". Without
            // "=", the next argument is taken whatever it looks like, and the loop does not see it
            // again.
            if (argument.contains(QLatin1Char('=')))
                categoryName = argument.section(QLatin1Char('='), 1);
            else if (++i < ours.size())
                categoryName = ours.at(i);
            else
                return refused(QStringLiteral("--category 后面要有类别的名称。"));
        } else {
            std::optional<ProgramRequest::Action> chosen;
            if (argument == QLatin1String("--selection"))
                chosen = ProgramRequest::Action::SearchSelection;
            else if (argument == QLatin1String("--new-search"))
                chosen = ProgramRequest::Action::NewSearch;
            else if (argument == QLatin1String("--navigator"))
                chosen = ProgramRequest::Action::Navigator;
            else
                return refused(QStringLiteral("不认识的选项“%1”。用 tobrin --help 查看用法。").arg(argument));
            // Repeating the same option is accepted; a different one clashes.
            if (mode && mode != chosen)
                return refused(QStringLiteral("--selection、--new-search 和 --navigator 只能用一个。"));
            mode = chosen;
            modeOption = argument;
        }
    }

    ProgramRequest request;
    if (categoryName) {
        // Looked up only after the loop, so a --help further along is still answered when the
        // category is unknown.
        request.category = categoryNamed(*categoryName);
        if (!request.category)
            return refused(
                QStringLiteral("没有“%1”这个搜索类别。可用的类别：%2。").arg(*categoryName, categoryList()));
    }
    const QString keyword = words.join(QLatin1Char(' '));
    // Blanks alone count as no keyword, but a keyword with text in it keeps its outer blanks.
    const bool blank = keyword.trimmed().isEmpty();
    if (mode) {
        if (!blank)
            return refused(QStringLiteral("%1 不能再带关键词。").arg(modeOption));
        if (mode == ProgramRequest::Action::Navigator && request.category)
            return refused(QStringLiteral("--navigator 不能和 --category 一起用。"));
        request.action = *mode;
    } else if (!categoryName && !optionsEnded && words.size() == 1 && isAddress(keyword)) {
        // With --category, or after "--", the same word is searched for instead of opened.
        request.action = ProgramRequest::Action::OpenAddress;
        request.text = keyword;
    } else if (!blank) {
        request.action = ProgramRequest::Action::Search;
        request.text = keyword;
    } else {
        // A category without a keyword opens it for typing one.
        request.action = request.category ? ProgramRequest::Action::NewSearch : ProgramRequest::Action::Show;
    }
    return {request, QString(), 0};
}

namespace {

struct Verb {
    ProgramRequest::Action action;
    QByteArray word;
};
// Read in both directions, action to word and word to action. WarmUp has no row because both
// functions handle it beforehand; another action without a row would be written with an empty
// verb, which decodeRequest turns down.
const Verb Verbs[] = {
    {ProgramRequest::Action::Show, "show"},
    {ProgramRequest::Action::Search, "search"},
    {ProgramRequest::Action::SearchSelection, "selection"},
    {ProgramRequest::Action::OpenAddress, "open"},
    {ProgramRequest::Action::NewSearch, "new-search"},
    {ProgramRequest::Action::Navigator, "navigator"},
};

} // namespace

// "<verb> <category index or -> <text in Base64 of UTF-8>": one line whatever the text holds.
QByteArray encodeRequest(const ProgramRequest& request) {
    if (request == ProgramRequest())
        return "show\n";
    if (request.action == ProgramRequest::Action::WarmUp)
        return "warm\n";
    QByteArray verb;
    for (const Verb& candidate : Verbs)
        if (candidate.action == request.action)
            verb = candidate.word;
    const QByteArray category = request.category ? QByteArray::number(*request.category) : QByteArray("-");
    // Base64 holds neither blank nor newline, so the line splits into exactly three fields. A
    // search for "ab" without a category becomes "search - YWI="; an empty text leaves the third
    // field empty but keeps the blank before it.
    return verb + ' ' + category + ' ' + request.text.toUtf8().toBase64() + '\n';
}

std::optional<ProgramRequest> decodeRequest(const QByteArray& line) {
    const QByteArray body = line.endsWith('\n') ? line.chopped(1) : line;
    if (body == "show")
        return ProgramRequest();
    if (body == "warm")
        return ProgramRequest{ProgramRequest::Action::WarmUp, {}, std::nullopt};
    const QList<QByteArray> fields = body.split(' ');
    if (fields.size() != 3 || body.size() > MaxRequestBytes)
        return std::nullopt;
    ProgramRequest request;
    const Verb* verb = nullptr;
    for (const Verb& candidate : Verbs)
        if (candidate.word == fields[0])
            verb = &candidate;
    if (!verb)
        return std::nullopt;
    request.action = verb->action;
    if (fields[1] != "-") {
        bool number = false;
        // toInt gives 0 for text that is no number, and 0 is a valid index, so the flag has to
        // tell the two apart.
        const int category = fields[1].toInt(&number);
        if (!number || category < 0 || category >= SearchCategoryCount)
            return std::nullopt;
        request.category = category;
    }
    // Without the abort option, stray characters would be skipped and a damaged line would yield
    // some other text.
    const auto text = QByteArray::fromBase64Encoding(fields[2], QByteArray::AbortOnBase64DecodingErrors);
    if (!text)
        return std::nullopt;
    request.text = QString::fromUtf8(*text);
    return request;
}
