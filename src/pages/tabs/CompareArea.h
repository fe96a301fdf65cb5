#pragma once

#include <QList>
#include <QWidget>

#include <array>

class QGridLayout;
class QLabel;
class QVBoxLayout;

// The panes of the compare view: each holds one page's widget under a small header with the page's caption.
// Two or three panes stand in one row, four in a 2×2 grid. The page widgets are lent to it and given back:
// each page has a pane of its own, so rearranging the panes never reparents a page. Only the panes shown
// exist.
class CompareArea final : public QWidget {
    Q_OBJECT
public:
    explicit CompareArea(int pageCount, QWidget* parent = nullptr);

    // Puts a page's widget into that page's pane, and takes it out again for its old place.
    void hold(int page, QWidget* widget);
    QWidget* release(int page);
    bool holds(int page) const;

    // Shows the panes of these pages in this order; every one must hold its widget.
    void arrange(const QList<int>& pages);
    const QList<int>& pages() const { return m_order; }

    void setCaption(int page, const QString& caption);
    QString caption(int page) const;
    // The pane of the current page stands out; -1: none.
    void setCurrent(int page);
    QWidget* pane(int page) const;

Q_SIGNALS:
    // A mouse button went down anywhere in a pane: on its header or inside its page.
    void paneClicked(int page);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Pane {
        QWidget* frame = nullptr;
        QLabel* header = nullptr;
        QVBoxLayout* layout = nullptr;
        QWidget* page = nullptr;
    };
    Pane& paneOf(int page);
    void putAway(int page);
    void highlight(int page, bool current);
    int paneAt(QWidget* widget) const;

    QList<Pane> m_panes;
    QGridLayout* m_grid = nullptr;
    QList<int> m_order;
    int m_current = -1;
};
