/*
 * Puts the merged list into the main window and connects its parts. SearchResults reads the pages
 * through webPageReader and signals each change; the feature then hands the results to the model,
 * and the panel shows the model's rows. Requests travel the other way: the panel emits signals,
 * and the feature opens addresses, brings engine pages to the front or saves the rows through the
 * functions and objects of its host. The host is copied, but the objects it points to must outlive
 * the feature.
 */
#include "results/MergedResultsFeature.h"

#include "core/Dialogs.h"
#include "core/Failure.h"
#include "core/TextFile.h"
#include "pages/browser/WebEngineBrowser.h"
#include "pages/model/AddressCommands.h"
#include "pages/model/PageSet.h"
#include "results/MergedExport.h"
#include "results/MergedResultsModel.h"
#include "results/MergedResultsPanel.h"
#include "results/PageResultReader.h"
#include "results/SearchResults.h"

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QListView>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>
#include <QWebEngineView>

namespace {

// Reads what a page's WebEngine browser shows; a page of another kind of browser is not read.
SearchResults::PageReader webPageReader(PageSet& pages) {
    // The reader holds the page set by reference and looks the browser up on every call, so a page
    // whose browser was replaced is read from its present one. A null browser fails the cast just
    // as another kind does.
    return [&pages](int page, const std::optional<ResultRule>& rule, const ReadingLimits& limits,
                    SearchResults::ReadingDone done) {
        auto* browser = dynamic_cast<WebEngineBrowser*>(pages.browser(page));
        if (browser && browser->view())
            readPageResults(browser->view()->page(), rule, limits, std::move(done));
    };
}

} // namespace

MergedResultsFeature::MergedResultsFeature(const MergedResultsHost& host)
    : QObject(host.window), m_host(host) {
    m_results = new SearchResults(webPageReader(*host.pages), this);
    m_results->setObjectName(QStringLiteral("searchResults"));
    m_model = new MergedResultsModel(this);
    // The panel is made without a parent, as setWidget below hands it to the dock, which the
    // window owns.
    m_panel = new MergedResultsPanel(*m_model);
    m_dock = new QDockWidget(QStringLiteral("结果汇总"), host.window);
    m_dock->setObjectName(QStringLiteral("mergedResultsDock"));
    m_dock->setWidget(m_panel);
    m_dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    m_dock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    host.window->addDockWidget(Qt::RightDockWidgetArea, m_dock);
    // Wide enough for a title and four badges beside the pages.
    host.window->resizeDocks({m_dock}, {440}, Qt::Horizontal);
    m_dock->hide();

    connect(m_results, &SearchResults::changed, this, [this] {
        // Compared before setResults, which replaces the model's names. enginesChanged comes after
        // it, since it reads the new names, and runs only when they differ: it rebuilds the menu
        // of engines to leave out and would otherwise drop the user's ticks at each page read.
        const bool newEngines = m_model->engineNames() != m_results->engineNames();
        m_model->setResults(m_results->results());
        if (newEngines)
            m_panel->enginesChanged();
    });
    connect(m_panel, &MergedResultsPanel::openRequested, this, &MergedResultsFeature::open);
    connect(m_panel, &MergedResultsPanel::enginePageRequested, this, &MergedResultsFeature::showEnginePage);

    // F9: no other command of the window, nor the pages, takes it.
    QAction* toggle = m_dock->toggleViewAction();
    toggle->setObjectName(QStringLiteral("mergedResults"));
    toggle->setText(QStringLiteral("结果汇总"));
    toggle->setToolTip(QStringLiteral("显示或隐藏各引擎结果的汇总"));
    toggle->setShortcut(QKeySequence(Qt::Key_F9));
    toggle->setShortcutContext(Qt::WindowShortcut);
    // The shortcut works only once the action belongs to a widget of the window, and the host may
    // place it nowhere.
    host.window->addAction(toggle);
    // triggered comes from the user's command, while toggled would also come when the dock is
    // shown or hidden by code, and the list would then take the focus unasked.
    connect(toggle, &QAction::triggered, this, [this](bool shown) {
        if (shown)
            m_panel->list()->setFocus(Qt::ShortcutFocusReason);
    });
    // The place functions may be left empty, but addCommand is called untested and must be set.
    if (host.placeButton)
        host.placeButton(toggle);
    if (host.placeToggle)
        host.placeToggle(toggle);

    m_saveCommand = host.addCommand(QStringLiteral("saveMergedResults"), QStringLiteral("保存汇总结果…"), {},
                                    [this] { save(); });
    if (host.placeSave)
        host.placeSave(m_saveCommand);
    // The button triggers the command instead of calling save() directly, so both take the path
    // that addCommand set up.
    connect(m_panel, &MergedResultsPanel::saveRequested, m_saveCommand, &QAction::trigger);
}

void MergedResultsFeature::open(const QString& address, bool behind) {
    AddressCommands(*m_host.pages, *m_host.slots, *m_host.dialogs).openInUnusedPage(address, !behind);
    // The focus goes back to the list, so the next row can be opened from the keyboard.
    if (behind)
        m_panel->list()->setFocus(Qt::OtherFocusReason);
}

void MergedResultsFeature::showEnginePage(int engine) {
    const int page = m_results->pageOf(engine);
    if (page > 0 && m_host.showPage)
        m_host.showPage(page);
}

void MergedResultsFeature::save() {
    // This counts the unfiltered results: when the filter hides every row, the file is still
    // written, with its headings only.
    if (m_model->mergedCount() == 0) {
        m_host.dialogs->information(QStringLiteral("还没有可以保存的汇总结果。"));
        return;
    }
    const QString path = m_host.dialogs->saveFileName(
        QStringLiteral("保存汇总结果"), QDir::home().filePath(QStringLiteral("汇总结果.csv")),
        QStringLiteral("CSV 文件 (*.csv);;网页 (*.html *.htm)"));
    if (path.isEmpty())
        return;
    // The name typed decides the format, not the filter picked in the dialog: list.HTM gives a
    // page, while list.txt or a name without a suffix gives CSV.
    const QString suffix = QFileInfo(path).suffix().toLower();
    const bool html = suffix == QLatin1String("html") || suffix == QLatin1String("htm");
    // What is shown, as filtered: the columns of the engines left out stay empty.
    const QList<MergedResult>& rows = m_model->rows();
    const QByteArray bytes =
        html ? mergedAsHtml(rows, m_model->engineNames(), m_host.keyword ? m_host.keyword() : QString())
             : mergedAsCsv(rows, m_model->engineNames());
    replaceFileAtomically(path, bytes);
}

// The window becomes the feature's parent and deletes it, so the caller must not.
MergedResultsFeature* installMergedResults(const MergedResultsHost& host) {
    return new MergedResultsFeature(host);
}
