#pragma once

#include "pages/model/BrowserControl.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <functional>
#include <optional>

// The program's eleven browser pages, which the main window shows: the home page (index 0) and the numbered
// pages 1..10 (index 1..10), with which are shown, their captions, the current page and each page's browser.
// It also holds the window caption, which follows the pages; the status line is the window's own.
//
// The model owns the rules, so they hold whatever the tab widget would do on its own: the home page is
// always shown, exactly one shown page is current, and hiding the current page makes current the shown page
// that now stands at its position (its right neighbour), else the last shown page.
class PageSet final {
public:
    static constexpr int HomePage = 0;
    static constexpr int NumberedPages = 10;
    static constexpr int PageCount = NumberedPages + 1;
    static inline const QString CaptionPrefix = QStringLiteral("Quelmar--Tobrin V3.0 ");

    using ChangeHandler = std::function<void()>;

    PageSet();

    void setBrowser(int page, BrowserControl* browser) { m_pages.at(page).browser = browser; }
    BrowserControl* browser(int page) const { return m_pages.at(page).browser; }

    bool isShown(int page) const { return m_pages.at(page).shown; }
    void show(int page);
    void hide(int page);

    const QByteArray& caption(int page) const { return m_pages.at(page).caption; }
    void setCaption(int page, const QByteArray& caption);

    int current() const { return m_current; }
    void makeCurrent(int page);
    // The current page's number k (1..10) when a numbered page is current.
    std::optional<int> currentNumbered() const;

    // While a page loads it is marked loading; its title is the title of the document its browser shows.
    bool isLoading(int page) const { return m_pages.at(page).loading; }
    void setLoading(int page, bool loading);
    const QString& title(int page) const { return m_pages.at(page).title; }
    void setTitle(int page, const QString& title);
    // From now on each page's browser reports its loads and titles here. The browsers must be set; a browser
    // that outlives the page set must be given other handlers first.
    void followBrowsers();

    // The shown page that stands `step` shown pages after page (before it when negative), wrapping round.
    int shownNeighbour(int page, int step) const;

    const QString& windowCaption() const { return m_windowCaption; }
    // Window caption rule: the fixed prefix followed by a tab caption, a typed address or a site's address.
    void setWindowCaptionFor(const QByteArray& text);

    // Called after every change, so a view can mirror the model.
    void setChangeHandler(ChangeHandler handler) { m_changed = std::move(handler); }
    // Called after every change too, after the view: for what keeps a record of the pages.
    void setWatcher(ChangeHandler handler) { m_watcher = std::move(handler); }
    // Called, when set, in place of the change handler as a page starts or stops loading: the view shows a
    // load by the load marks, and need not mirror the whole set for it. The watcher is called all the same.
    void setLoadingHandler(ChangeHandler handler) { m_loadingChanged = std::move(handler); }

    // Something the view shows with the pages changed outside the set (their load marks): told as a change.
    void touch() { changed(); }

    // The changes made while a batch is open are told once, as the outermost batch closes: a search that
    // hides, shows and captions ten pages is one change.
    class ChangeBatch final {
    public:
        explicit ChangeBatch(PageSet& pages);
        ~ChangeBatch() noexcept(false);
        ChangeBatch(const ChangeBatch&) = delete;
        ChangeBatch& operator=(const ChangeBatch&) = delete;

    private:
        PageSet& m_pages;
        int m_uncaught = 0;
    };

    // Told before a shown numbered page goes: hidden, or handed out to show another document, so that what
    // it showed can be kept.
    using LeavingHandler = std::function<void(int page)>;
    void setLeavingHandler(LeavingHandler handler) { m_leaving = std::move(handler); }
    // For those that give a shown numbered page another document.
    void noteLeaving(int page) const;

private:
    struct Page {
        bool shown = true;
        QByteArray caption;
        BrowserControl* browser = nullptr;
        bool loading = false;
        QString title;
    };

    void changed() {
        if (m_batches > 0) {
            m_changedInBatch = true;
            return;
        }
        if (m_changed)
            m_changed();
        if (m_watcher)
            m_watcher();
    }

    std::array<Page, PageCount> m_pages;
    int m_current = 1; // the window opens with numbered page 1 current
    QString m_windowCaption = QStringLiteral("Quelmar--Tobrin V3.0 Beta 1");
    ChangeHandler m_changed;
    ChangeHandler m_watcher;
    ChangeHandler m_loadingChanged;
    LeavingHandler m_leaving;
    int m_batches = 0;
    bool m_changedInBatch = false;
};
