#pragma once

#include "pages/model/BrowserControl.h"

#include <QToolBar>

#include <functional>

class QLabel;
class QLineEdit;

// Finds text in the current page: a field, next and previous, and where the highlighted match stands
// ("2/7"). Typing finds from the start, Enter finds the next match and Shift+Enter the previous one; Esc in
// the bar closes it and clears the highlight.
class FindBar final : public QToolBar {
    Q_OBJECT
public:
    using CurrentBrowser = std::function<BrowserControl*()>;

    explicit FindBar(CurrentBrowser currentBrowser, QWidget* parent = nullptr);

    // Shows the bar with its text selected, ready for typing.
    void open();
    void close();
    void findNext() { find(false); }
    void findPrevious() { find(true); }

    QLineEdit* field() const { return m_field; }
    // "n/m", or empty before any search.
    QString countText() const;

Q_SIGNALS:
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void find(bool backward);

    CurrentBrowser m_currentBrowser;
    BrowserControl* m_searched = nullptr; // the browser holding our highlight
    QLineEdit* m_field = nullptr;
    QLabel* m_count = nullptr;
    int m_lastRequest = 0; // results of older requests arrive late and are dropped
};
