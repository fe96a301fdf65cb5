#pragma once

#include <QObject>

class KeywordHistory;
class QCompleter;
class QLineEdit;
class QStringListModel;

// The keyword field completes from the keyword history: as the user types, a list under the field offers
// the recorded keywords that begin with the text (case-insensitive), newest first; Down opens the whole list.
// Choosing a keyword puts it into the field; Enter then searches as always.
class KeywordCompletion final : public QObject {
    Q_OBJECT
public:
    KeywordCompletion(QLineEdit* field, KeywordHistory& history);

    QCompleter* completer() const { return m_completer; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitListToWholeRows();

    QLineEdit* m_field = nullptr;
    QStringListModel* m_keywords = nullptr;
    QCompleter* m_completer = nullptr;
};

// Gives the field its completion, following the history from now on.
KeywordCompletion* installKeywordCompletion(QLineEdit* field, KeywordHistory& history);
