#include "navigator/BookmarkFile.h"

#include "core/EncodingNames.h"
#include "core/Failure.h"
#include "core/TextFile.h"

#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>

#include <cctype>
#include <optional>
#include <utility>

namespace {

constexpr char Marker[] = "netscape-bookmark-file-1";
// The marker sits in the DOCTYPE, the charset in a META of the head; both come before the folders.
constexpr qsizetype HeadBytes = 64 * 1024;

QString nothingImported(const QString& reason) {
    return reason + QStringLiteral("，没有导入任何内容。");
}

Failure notBookmarks(const QString& path) {
    return Failure(nothingImported(
        QStringLiteral("%1 不是浏览器导出的书签文件（HTML 格式，标有 NETSCAPE-Bookmark-file-1）").arg(path)));
}

bool isAsciiLetter(QChar c) {
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool isAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isHtmlSpace(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
           c == QLatin1Char('\r') || c == QLatin1Char('\f');
}

// --- Text encoding --------------------------------------------------------------------------------------

// The charset a META of the head declares ("charset=gbk", also inside CONTENT), lower case; empty for none.
QByteArray declaredCharset(const QByteArray& lowerHead) {
    qsizetype at = 0;
    while ((at = lowerHead.indexOf("charset", at)) >= 0) {
        at += 7;
        qsizetype i = at;
        while (i < lowerHead.size() && (lowerHead[i] == ' ' || lowerHead[i] == '\t'))
            ++i;
        if (i >= lowerHead.size() || lowerHead[i] != '=')
            continue;
        ++i;
        while (i < lowerHead.size() && (lowerHead[i] == ' ' || lowerHead[i] == '"' || lowerHead[i] == '\''))
            ++i;
        qsizetype end = i;
        while (end < lowerHead.size() &&
               (std::isalnum(uchar(lowerHead[end])) || lowerHead[end] == '-' || lowerHead[end] == '_' ||
                lowerHead[end] == '.' || lowerHead[end] == ':'))
            ++end;
        if (end > i)
            return lowerHead.mid(i, end - i);
    }
    return {};
}

// GB2312 and GBK are subsets of GB18030, which decodes them all; names the program does not know itself go
// to the decoder as written.
QByteArray decoderName(const QByteArray& charset) {
    const QByteArray supported = supportedEncodingNamed(charset);
    return supported.isEmpty() ? charset : supported;
}

QString decode(const QByteArray& bytes, const QString& path) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QStringDecoder(QStringDecoder::Utf8).decode(QByteArrayView(bytes).sliced(3));
    const QByteArray lowerHead = bytes.left(HeadBytes).toLower();
    if (!lowerHead.contains(Marker))
        throw notBookmarks(path);
    const QByteArray charset = declaredCharset(lowerHead);
    if (charset.isEmpty()) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        QString text = utf8.decode(bytes);
        if (!utf8.hasError())
            return text;
        return QStringDecoder("GB18030").decode(bytes);
    }
    QStringDecoder decoder(decoderName(charset).constData());
    if (!decoder.isValid())
        throw Failure(nothingImported(
            QStringLiteral("%1 声明的字符集 %2 无法识别").arg(path, QString::fromLatin1(charset))));
    return decoder.decode(bytes);
}

// A surrogate without its partner is no character: it could be written to no file. The UTF-16 decoders
// pass such halves through, and so do others a file may declare (UTF-7 spells them in its base64 runs).
QString withLoneSurrogatesReplaced(QString text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            text[i] = QChar(QChar::ReplacementCharacter);
    }
    return text;
}

QString decodeUtf16(const QByteArray& bytes, QStringDecoder::Encoding encoding) {
    return QStringDecoder(encoding).decode(QByteArrayView(bytes).sliced(2));
}

// --- Entities -------------------------------------------------------------------------------------------

const QHash<QString, char32_t>& namedEntities() {
    static const QHash<QString, char32_t> entities{
        {QStringLiteral("amp"), U'&'},     {QStringLiteral("lt"), U'<'},
        {QStringLiteral("gt"), U'>'},      {QStringLiteral("quot"), U'"'},
        {QStringLiteral("apos"), U'\''},   {QStringLiteral("nbsp"), 0xA0},
        {QStringLiteral("copy"), 0xA9},    {QStringLiteral("reg"), 0xAE},
        {QStringLiteral("trade"), 0x2122}, {QStringLiteral("hellip"), 0x2026},
        {QStringLiteral("mdash"), 0x2014}, {QStringLiteral("ndash"), 0x2013},
        {QStringLiteral("laquo"), 0xAB},   {QStringLiteral("raquo"), 0xBB},
        {QStringLiteral("middot"), 0xB7},  {QStringLiteral("times"), 0xD7},
        {QStringLiteral("ldquo"), 0x201C}, {QStringLiteral("rdquo"), 0x201D},
        {QStringLiteral("lsquo"), 0x2018}, {QStringLiteral("rsquo"), 0x2019},
        {QStringLiteral("bull"), 0x2022},  {QStringLiteral("yen"), 0xA5},
        {QStringLiteral("euro"), 0x20AC},  {QStringLiteral("deg"), 0xB0}};
    return entities;
}

void appendCodePoint(QString& text, char32_t code) {
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        code = 0xFFFD;
    if (QChar::requiresSurrogates(code)) {
        text += QChar(QChar::highSurrogate(code));
        text += QChar(QChar::lowSurrogate(code));
    } else {
        text += QChar(char16_t(code));
    }
}

// The code point of a numeric reference's digits ("#65", "#x41"); none for anything else.
std::optional<char32_t> numericEntity(QStringView body) {
    if (body.size() < 2 || body[0] != QLatin1Char('#'))
        return std::nullopt;
    const bool hex = body[1] == QLatin1Char('x') || body[1] == QLatin1Char('X');
    const QStringView digits = body.mid(hex ? 2 : 1);
    if (digits.isEmpty() || digits.size() > 8)
        return std::nullopt;
    bool ok = false;
    const uint code = digits.toUInt(&ok, hex ? 16 : 10);
    if (!ok || digits[0] == QLatin1Char('+') || digits[0] == QLatin1Char('-'))
        return std::nullopt;
    return char32_t(code);
}

// Character references decoded; an ampersand that starts none stays as it is.
QString decodeEntities(QStringView raw) {
    if (!raw.contains(QLatin1Char('&')))
        return raw.toString();
    QString text;
    text.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] == QLatin1Char('&')) {
            const qsizetype semicolon = raw.indexOf(QLatin1Char(';'), i + 1);
            if (semicolon > i + 1 && semicolon - i <= 12) {
                const QStringView body = raw.mid(i + 1, semicolon - i - 1);
                std::optional<char32_t> code = numericEntity(body);
                if (!code) {
                    const auto named = namedEntities().constFind(body.toString());
                    if (named != namedEntities().constEnd())
                        code = *named;
                }
                if (code) {
                    appendCodePoint(text, *code);
                    i = semicolon;
                    continue;
                }
            }
        }
        text += raw[i];
    }
    return text;
}

// --- Tags -----------------------------------------------------------------------------------------------

struct Tag {
    QString name; // upper case
    bool end = false;
    QString href; // the HREF attribute, decoded
    bool hasHref = false;
    QString keyword; // SHORTCUTURL, decoded
    QString tags;    // TAGS, decoded
};

// Reads the attributes from `at` up to the tag's closing '>', keeping HREF. Returns the index after the '>'.
qsizetype readAttributes(QStringView text, qsizetype at, Tag& tag) {
    const qsizetype size = text.size();
    while (at < size) {
        while (at < size && (isHtmlSpace(text[at]) || text[at] == QLatin1Char('/')))
            ++at;
        if (at >= size)
            break;
        if (text[at] == QLatin1Char('>'))
            return at + 1;
        const qsizetype nameStart = at;
        while (at < size && !isHtmlSpace(text[at]) && text[at] != QLatin1Char('=') &&
               text[at] != QLatin1Char('>'))
            ++at;
        const QStringView name = text.mid(nameStart, at - nameStart);
        while (at < size && isHtmlSpace(text[at]))
            ++at;
        if (at >= size || text[at] != QLatin1Char('='))
            continue;
        ++at;
        while (at < size && isHtmlSpace(text[at]))
            ++at;
        QStringView value;
        if (at < size && (text[at] == QLatin1Char('"') || text[at] == QLatin1Char('\''))) {
            const QChar quote = text[at];
            qsizetype close = text.indexOf(quote, at + 1);
            // A quote left open ends at the tag's end rather than swallowing the rest of the file.
            if (close < 0) {
                close = text.indexOf(QLatin1Char('>'), at + 1);
                if (close < 0)
                    close = size;
                value = text.mid(at + 1, close - at - 1);
                at = close;
                continue;
            }
            value = text.mid(at + 1, close - at - 1);
            at = close + 1;
        } else {
            const qsizetype valueStart = at;
            while (at < size && !isHtmlSpace(text[at]) && text[at] != QLatin1Char('>'))
                ++at;
            value = text.mid(valueStart, at - valueStart);
        }
        if (!tag.hasHref && name.compare(QLatin1String("href"), Qt::CaseInsensitive) == 0) {
            tag.href = decodeEntities(value);
            tag.hasHref = true;
        } else if (name.compare(QLatin1String("shortcuturl"), Qt::CaseInsensitive) == 0) {
            tag.keyword = decodeEntities(value);
        } else if (name.compare(QLatin1String("tags"), Qt::CaseInsensitive) == 0) {
            tag.tags = decodeEntities(value);
        }
    }
    return size;
}

// --- The folder structure -------------------------------------------------------------------------------

class BookmarkParser final {
public:
    explicit BookmarkParser(Bookmarks& result) : m_result(result) { m_open.push_back({&result.top, 0}); }

    void parse(QStringView text);

private:
    enum class Capture { None, FolderName, LinkName };

    qsizetype handleMarkup(QStringView text, qsizetype at);
    void startTag(const Tag& tag);
    void endTag(const QString& name);
    void finishCapture(bool closed = false);
    void takeLink(const BookmarkLink& link);
    BookmarkFolder& current() { return *m_open.back().folder; }

    Bookmarks& m_result;
    // The folders whose <DL> is open, innermost last. Only the innermost one gains subfolders, so the
    // pointers to the outer ones stay valid.
    struct OpenList {
        BookmarkFolder* folder;
        int depth; // of the folder: 0 for the file's outermost level
    };
    std::vector<OpenList> m_open;
    // A folder just named by <H3>, waiting for the <DL> that holds its content.
    BookmarkFolder* m_named = nullptr;
    Capture m_capture = Capture::None;
    QString m_captured;
    QString m_href;
    bool m_hasHref = false;
    QString m_keyword;
    QString m_tags;
};

void BookmarkParser::parse(QStringView text) {
    const qsizetype size = text.size();
    qsizetype at = 0;
    while (at < size) {
        const qsizetype open = text.indexOf(QLatin1Char('<'), at);
        const qsizetype textEnd = open < 0 ? size : open;
        if (m_capture != Capture::None)
            m_captured += text.mid(at, textEnd - at);
        if (open < 0)
            break;
        at = handleMarkup(text, open);
    }
    finishCapture();
}

// Handles the markup at `at` (a '<'); returns where the text goes on.
qsizetype BookmarkParser::handleMarkup(QStringView text, qsizetype at) {
    const qsizetype size = text.size();
    const QStringView rest = text.mid(at);
    if (rest.startsWith(QLatin1String("<!--"))) {
        const qsizetype close = text.indexOf(QLatin1String("-->"), at + 4);
        return close < 0 ? size : close + 3;
    }
    if (rest.startsWith(QLatin1String("<!")) || rest.startsWith(QLatin1String("<?"))) {
        const qsizetype close = text.indexOf(QLatin1Char('>'), at + 2);
        return close < 0 ? size : close + 1;
    }
    Tag tag;
    qsizetype i = at + 1;
    if (i < size && text[i] == QLatin1Char('/')) {
        tag.end = true;
        ++i;
    }
    if (i >= size || !isAsciiLetter(text[i])) {
        // A '<' that starts no tag is text.
        if (m_capture != Capture::None)
            m_captured += QLatin1Char('<');
        return at + 1;
    }
    const qsizetype nameStart = i;
    while (i < size && (isAsciiLetter(text[i]) || isAsciiDigit(text[i])))
        ++i;
    tag.name = text.mid(nameStart, i - nameStart).toString().toUpper();
    const qsizetype next = readAttributes(text, i, tag);
    if (tag.end)
        endTag(tag.name);
    else
        startTag(tag);
    return next;
}

void BookmarkParser::startTag(const Tag& tag) {
    const QString& name = tag.name;
    if (name == QLatin1String("H3")) {
        finishCapture();
        m_named = nullptr;
        m_capture = Capture::FolderName;
    } else if (name == QLatin1String("A")) {
        finishCapture();
        m_named = nullptr;
        m_capture = Capture::LinkName;
        m_href = tag.href;
        m_hasHref = tag.hasHref;
        m_keyword = tag.keyword;
        m_tags = tag.tags;
    } else if (name == QLatin1String("DL")) {
        finishCapture();
        // A list without a folder before it (the outermost one, or one nested too deep) holds what its
        // surrounding list holds.
        const int depth = m_open.back().depth;
        m_open.push_back(m_named ? OpenList{m_named, depth + 1} : OpenList{&current(), depth});
        m_named = nullptr;
    } else if (name == QLatin1String("DT") || name == QLatin1String("DD") || name == QLatin1String("P") ||
               name == QLatin1String("HR") || name == QLatin1String("TITLE") ||
               name == QLatin1String("META") || (name.size() == 2 && name[0] == QLatin1Char('H'))) {
        // Where a browser left out </A> or </H3>, the next item ends the name.
        finishCapture();
    }
    // Markup inside a name (<B>, <SPAN>, <BR>) is dropped, its text kept.
}

void BookmarkParser::endTag(const QString& name) {
    if (name == QLatin1String("H3")) {
        if (m_capture == Capture::FolderName)
            finishCapture(true);
    } else if (name == QLatin1String("A")) {
        if (m_capture == Capture::LinkName)
            finishCapture(true);
    } else if (name == QLatin1String("DL")) {
        finishCapture();
        m_named = nullptr;
        if (m_open.size() > 1)
            m_open.pop_back();
    }
}

// A name closed by its end tag is taken as it stands; one whose end tag is missing runs up to the next item,
// so the line break and indent before that are not part of it.
void BookmarkParser::finishCapture(bool closed) {
    const Capture capture = std::exchange(m_capture, Capture::None);
    if (capture == Capture::None)
        return;
    QString name = decodeEntities(m_captured);
    m_captured.clear();
    if (!closed) {
        qsizetype end = name.size();
        while (end > 0 && isHtmlSpace(name[end - 1]))
            --end;
        name.truncate(end);
    }
    if (capture == Capture::FolderName) {
        // Deeper than the navigator keeps, a folder's content stays in the folder around it.
        if (m_open.back().depth >= MaxBookmarkDepth)
            return;
        current().folders.push_back(BookmarkFolder{name, {}, {}});
        m_named = &current().folders.back();
        return;
    }
    // Browsers drop blanks and line breaks around and inside an address as they read it.
    QString address = m_href;
    address.removeIf(
        [](QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t'); });
    address = address.trimmed();
    if (!m_hasHref || address.isEmpty())
        ++m_result.skipped[QStringLiteral("没有地址")];
    else if (!isTakenAddress(address))
        ++m_result.skipped[skipReason(address)];
    else
        takeLink(BookmarkLink{name, address});
}

void BookmarkParser::takeLink(const BookmarkLink& link) {
    current().links.append(link);
    if (!m_keyword.trimmed().isEmpty())
        ++m_result.keywords;
    for (const QString& tag : m_tags.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (const QString name = tag.trimmed(); !name.isEmpty())
            m_result.tags.insert(name);
}

// --- Writing --------------------------------------------------------------------------------------------

QByteArray escaped(const QString& text) {
    return text.toHtmlEscaped().toUtf8();
}

void appendFolder(QByteArray& out, const BookmarkFolder& folder, int depth) {
    const QByteArray indent(4 * depth, ' ');
    out += indent + "<DL><p>\n";
    for (const BookmarkLink& link : folder.links)
        out += indent + "    <DT><A HREF=\"" + escaped(link.address) + "\">" + escaped(link.name) + "</A>\n";
    for (const BookmarkFolder& sub : folder.folders) {
        out += indent + "    <DT><H3>" + escaped(sub.name) + "</H3>\n";
        appendFolder(out, sub, depth + 1);
    }
    out += indent + "</DL><p>\n";
}

} // namespace

bool isTakenAddress(const QString& address) {
    for (const char* scheme : {"http:", "https:", "ftp:"})
        if (address.startsWith(QLatin1String(scheme), Qt::CaseInsensitive))
            return true;
    return false;
}

QString skipReason(const QString& address) {
    const qsizetype colon = address.indexOf(QLatin1Char(':'));
    bool plain = colon > 0 && colon <= 20 && isAsciiLetter(address[0]);
    for (qsizetype i = 1; plain && i < colon; ++i) {
        const QChar c = address[i];
        plain = isAsciiLetter(c) || isAsciiDigit(c) || c == QLatin1Char('+') || c == QLatin1Char('-') ||
                c == QLatin1Char('.');
    }
    if (!plain)
        return QStringLiteral("不是网址");
    return address.left(colon + 1).toLower() + QStringLiteral(" 地址");
}

Bookmarks parseBookmarks(const QByteArray& bytes, const QString& path) {
    QString text;
    if (bytes.startsWith("\xFF\xFE"))
        text = decodeUtf16(bytes, QStringDecoder::Utf16LE);
    else if (bytes.startsWith("\xFE\xFF"))
        text = decodeUtf16(bytes, QStringDecoder::Utf16BE);
    else
        text = decode(bytes, path);
    text = withLoneSurrogatesReplaced(std::move(text));
    if (!text.left(HeadBytes).contains(QLatin1String(Marker), Qt::CaseInsensitive))
        throw notBookmarks(path);
    Bookmarks bookmarks;
    BookmarkParser(bookmarks).parse(text);
    return bookmarks;
}

Bookmarks readBookmarkFile(const QString& path) {
    const QFileInfo info(path);
    if (info.isFile() && info.size() > MaxBookmarkFileBytes)
        throw Failure(nothingImported(QStringLiteral("%1 大于 50 MB，不是书签文件").arg(path)));
    QByteArray bytes;
    try {
        bytes = readFileStart(path, MaxBookmarkFileBytes + 1, FileLinks::Followed);
    } catch (const Failure& failure) {
        throw Failure(nothingImported(withReason(QStringLiteral("无法读取 %1").arg(path), failure)));
    }
    // A file that grew after the size check, or a device that reports no size.
    if (bytes.size() > MaxBookmarkFileBytes)
        throw Failure(nothingImported(QStringLiteral("%1 大于 50 MB，不是书签文件").arg(path)));
    return parseBookmarks(bytes, path);
}

QByteArray bookmarkFileBytes(const BookmarkFolder& top) {
    QByteArray out = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
                     "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
                     "<TITLE>Bookmarks</TITLE>\n"
                     "<H1>Bookmarks</H1>\n";
    appendFolder(out, top, 0);
    return out;
}
