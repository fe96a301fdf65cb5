#pragma once

#include <QObject>
#include <QStringList>

class KeywordHistory;
class QCompleter;
class QLineEdit;
class QStandardItemModel;

// The keyword field completes from the keyword history: as the user types, a list under the field offers
// the recorded keywords that begin with the text (case-insensitive), newest first; Down opens the whole list.
// Below them come the suggestions of a search engine for the text, if any were shown, marked with the
// search glyph; those that repeat a past keyword or do not begin with the text are left out. Choosing a
// keyword or a suggestion puts it into the field; Enter then searches as always.
class KeywordCompletion final : public QObject {
    Q_OBJECT
public:
    KeywordCompletion(QLineEdit* field, KeywordHistory& history);

    QCompleter* completer() const { return m_completer; }
    // The engine's suggestions for the text in the field, replacing the previous ones; plain text.
    void showSuggestions(const QStringList& words, const QString& engine);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitListToWholeRows();
    void fillRows();

    QLineEdit* m_field = nullptr;
    KeywordHistory& m_history;
    QStringList m_suggestions;
    QString m_suggestingEngine;
    QStandardItemModel* m_rows = nullptr;
    QCompleter* m_completer = nullptr;
};

// Gives the field its completion, following the history from now on.
KeywordCompletion* installKeywordCompletion(QLineEdit* field, KeywordHistory& history);
