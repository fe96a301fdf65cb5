#include "app/KeywordCompletion.h"

#include "search/KeywordHistory.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStringListModel>

namespace {

constexpr int VisibleKeywords = 10;

} // namespace

KeywordCompletion::KeywordCompletion(QLineEdit* field, KeywordHistory& history)
    : QObject(field), m_field(field), m_keywords(new QStringListModel(history.keywords(), this)),
      m_completer(new QCompleter(m_keywords, this)) {
    setObjectName(QStringLiteral("keywordCompletion"));
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->setFilterMode(Qt::MatchStartsWith);
    // Newest first, as the history holds them.
    m_completer->setModelSorting(QCompleter::UnsortedModel);
    m_completer->setMaxVisibleItems(VisibleKeywords);
    m_completer->popup()->setObjectName(QStringLiteral("keywordCompletionList"));
    m_completer->popup()->setFont(field->font());
    field->setCompleter(m_completer);
    field->installEventFilter(this);
    // Queued: a search that Enter on a highlighted keyword started records while the completer is still
    // handling that key, with the index of the old list; changing the list under it would put another
    // keyword into the field. The history may outlive the field, hence the guard.
    history.setChangeHandler([keywords = QPointer<QStringListModel>(m_keywords), &history] {
        QMetaObject::invokeMethod(
            keywords,
            [keywords, &history] {
                if (keywords)
                    keywords->setStringList(history.keywords());
            },
            Qt::QueuedConnection);
    });
}

bool KeywordCompletion::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_field && event->type() == QEvent::KeyPress && !m_completer->popup()->isVisible()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Down && key->modifiers() == Qt::NoModifier) {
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
