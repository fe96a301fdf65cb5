#include "search/KeywordHistory.h"

#include "core/Failure.h"
#include "core/GbText.h"
#include "core/LineBuffer.h"
#include "core/TextFile.h"

#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <optional>

namespace {

// A line that holds bytes GB18030 has no character for is taken for damage, not for a keyword.
std::optional<QString> strictlyDecoded(QByteArrayView line) {
    QStringDecoder decoder("GB18030", QStringConverter::Flag::Stateless);
    QString text = decoder.decode(line);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// A control character (a line break, a tab, a byte of a binary file) is no part of a typed keyword, and a
// keyword of blanks alone finds nothing: neither is worth offering again.
bool isKeyword(const QString& text) {
    const auto isControl = [](QChar c) { return c.category() == QChar::Other_Control; };
    return std::none_of(text.cbegin(), text.cend(), isControl) &&
           std::any_of(text.cbegin(), text.cend(), [](QChar c) { return !c.isSpace(); });
}

bool storable(const QString& keyword) {
    return isKeyword(keyword) && toGb(keyword).size() <= LineBuffer::MaxLineBytes;
}

} // namespace

QByteArray KeywordHistory::toFileBytes(const QStringList& keywords) {
    if (keywords.isEmpty())
        return {};
    // One encoding of the whole text: making an encoder costs more than encoding a keyword. CR LF are the
    // same bytes in every GB code page, so this is each keyword's bytes followed by CR LF.
    return toGb(QString(keywords.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
}

QStringList KeywordHistory::fromFileBytes(const QByteArray& bytes) {
    QStringList keywords;
    QSet<QString> seen;
    LineBuffer::forEachLine(bytes, [&](QByteArrayView line) {
        if (keywords.size() >= MaxKeywords || line.isEmpty())
            return;
        const std::optional<QString> keyword = strictlyDecoded(line);
        if (!keyword || !isKeyword(*keyword) || seen.contains(*keyword))
            return;
        seen.insert(*keyword);
        keywords.append(*keyword);
    });
    return keywords;
}

void KeywordHistory::load() {
    m_readNote.clear();
    try {
        m_keywords = fromFileBytes(readWholeFile(m_path));
    } catch (const Failure& failure) {
        m_keywords.clear();
        m_readNote = unreadNote(QStringLiteral("搜索历史"), m_path, failure);
    }
    m_behind = false;
    changed();
}

void KeywordHistory::record(const QString& keyword) {
    if (m_paused || !storable(keyword) || m_keywords.value(0) == keyword)
        return;
    m_keywords.removeOne(keyword);
    m_keywords.prepend(keyword);
    while (m_keywords.size() > MaxKeywords)
        m_keywords.removeLast();
    m_behind = true;
    changed();
}

bool KeywordHistory::clear() {
    const bool hadKeywords = !m_keywords.isEmpty();
    m_keywords.clear();
    if (hadKeywords)
        changed();
    return write() == Write::Written;
}

KeywordHistory::Write KeywordHistory::save() {
    return m_behind ? write() : Write::Unchanged;
}

KeywordHistory::Write KeywordHistory::write() {
    const Write written = m_save.replace(m_path, toFileBytes(m_keywords));
    m_behind = written != Write::Written;
    return written;
}

void KeywordHistory::changed() {
    if (m_changed)
        m_changed();
}
