#include "window/keywords/KeywordCompletion.h"

#include "search/KeywordHistory.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QScrollBar>
#include <QStandardItemModel>

#include <algorithm>

namespace {

constexpr int VisibleKeywords = 10;

} // namespace

KeywordCompletion::KeywordCompletion(QLineEdit* field, KeywordHistory& history)
    : QObject(field), m_field(field), m_history(history), m_rows(new QStandardItemModel(this)),
      m_completer(new QCompleter(m_rows, this)) {
    fillRows();
    setObjectName(QStringLiteral("keywordCompletion"));
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->setFilterMode(Qt::MatchStartsWith);
    // Newest first, as the history holds them.
    m_completer->setModelSorting(QCompleter::UnsortedModel);
    m_completer->setMaxVisibleItems(VisibleKeywords);
    m_completer->popup()->setObjectName(QStringLiteral("keywordCompletionList"));
    m_completer->popup()->setFont(field->font());
    m_completer->popup()->setIconSize(QSize(16, 16));
    field->setCompleter(m_completer);
    field->installEventFilter(this);
    m_completer->popup()->installEventFilter(this);
    // Queued: a search that Enter on a highlighted keyword started records while the completer is still
    // handling that key, with the index of the old list; changing the list under it would put another
    // keyword into the field. The history may outlive the field, hence the guard.
    history.setChangeHandler([completion = QPointer<KeywordCompletion>(this)] {
        QMetaObject::invokeMethod(
            completion,
            [completion] {
                if (completion)
                    completion->fillRows();
            },
            Qt::QueuedConnection);
    });
}

void KeywordCompletion::showSuggestions(const QStringList& words, const QString& engine) {
    m_suggestions = words;
    m_suggestingEngine = engine;
    fillRows();
    if (!words.isEmpty() && m_field->hasFocus() && !m_field->text().isEmpty()) {
        m_completer->setCompletionPrefix(m_field->text());
        m_completer->complete();
    }
}

void KeywordCompletion::fillRows() {
    static const QIcon suggestionMark(QStringLiteral(":/icons/glyphs/search.png"));
    const QStringList keywords = m_history.keywords();
    m_rows->clear();
    // Past keywords take the mark's room blank while suggestions show, so that the texts line up.
    QPixmap blank(m_completer->popup()->iconSize());
    blank.fill(Qt::transparent);
    const QIcon noMark = m_suggestions.isEmpty() ? QIcon() : QIcon(blank);
    for (const QString& keyword : keywords)
        m_rows->appendRow(new QStandardItem(noMark, keyword));
    const QString text = m_field->text();
    for (const QString& word : m_suggestions) {
        if (!word.startsWith(text, Qt::CaseInsensitive) || keywords.contains(word, Qt::CaseInsensitive))
            continue;
        auto* row = new QStandardItem(suggestionMark, word);
        row->setToolTip(QStringLiteral("%1的搜索建议").arg(m_suggestingEngine));
        row->setData(QStringLiteral("搜索建议"), Qt::AccessibleDescriptionRole);
        m_rows->appendRow(row);
    }
}

void KeywordCompletion::fitListToWholeRows() {
    QAbstractItemView* list = m_completer->popup();
    const int rows = std::min(VisibleKeywords, list->model()->rowCount());
    if (rows == 0)
        return;
    int height = 2 * list->frameWidth();
    for (int row = 0; row < rows; ++row)
        height += list->sizeHintForRow(row);
    if (const QScrollBar* bar = list->horizontalScrollBar(); bar && bar->isVisible())
        height += bar->height();
    if (list->height() != height)
        list->resize(list->width(), height);
}

bool KeywordCompletion::eventFilter(QObject* watched, QEvent* event) {
    // The completer sizes its list from the first row and a margin of its own, which showed a part of an
    // eleventh row under the ten; the list holds exactly its first rows.
    if (watched == m_completer->popup() && (event->type() == QEvent::Show || event->type() == QEvent::Resize))
        fitListToWholeRows();
    if (watched == m_field && event->type() == QEvent::KeyPress && !m_completer->popup()->isVisible()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Down && key->modifiers() == Qt::NoModifier) {
            // The whole list is the past keywords: suggestions belong to a text typed before.
            if (!m_suggestions.isEmpty()) {
                m_suggestions.clear();
                fillRows();
            }
            m_completer->setCompletionPrefix(QString());
            m_completer->complete();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

KeywordCompletion* installKeywordCompletion(QLineEdit* field, KeywordHistory& history) {
    return new KeywordCompletion(field, history);
}
