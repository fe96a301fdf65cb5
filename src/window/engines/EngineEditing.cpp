/*
 * Opens the search engine editor, applies what it saves, and adds engines that web pages describe.
 * Requests for the editor meet in showEditor, which keeps to one open editor. Adding from a page
 * is a chain of callbacks: fetch the description, parse it, ask for a category, then hand a draft
 * to the editor. Saved edits go into the catalogue, from which the engine record is then pruned.
 */
#include "window/engines/EngineEditing.h"

#include "core/CommandGuard.h"
#include "core/Dialogs.h"
#include "core/GbText.h"
#include "core/MessageText.h"
#include "core/TrackedSave.h"
#include "pages/model/PageActions.h"
#include "pages/model/PageSlotTable.h"
#include "pages/tabs/PageTabs.h"
#include "results/PageResultReader.h"
#include "search/CategoryTabs.h"
#include "search/EngineEditorDialog.h"
#include "search/EngineEdits.h"
#include "search/OpenSearchDescription.h"
#include "search/PageSearchEngine.h"
#include "search/SearchAddressText.h"
#include "state/ProgramState.h"
#include "window/PageAreaModality.h"
#include "window/QtDialogs.h"
#include "window/WindowHost.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <QWebEngineView>

#include <memory>
#include <optional>

namespace {

const QString NoPageForTryMessage =
    QStringLiteral("十个浏览页都在显示，没有空闲的页面来试一试。请先关闭一个页面（右击它的标签，选“关闭”，"
                   "或在标签上单击鼠标中键），再试一试。");

} // namespace

// As a child of the main window this object is deleted with it, which also drops its connections.
// The references passed in must live as long.
EngineEditing::EngineEditing(WindowHost& host, ProgramState& state, PageSlotTable& pageSlots,
                             CategoryTabs& categories, Dialogs& dialogs)
    : QObject(&host.frame()), m_host(host), m_state(state), m_pageSlots(pageSlots), m_categories(categories),
      m_dialogs(dialogs) {}

EngineEditorDialog* EngineEditing::editor() const {
    return m_editor;
}

void EngineEditing::guarded(const std::function<void()>& command) {
    runGuarded(m_dialogs, command);
}

// Without an active category the editor opens on the first one.
void EngineEditing::openEditor() {
    showEditor(m_categories.activeCategory().value_or(0));
}

// An editor that is already open is brought forward as it stands and category is ignored, so a
// caller that cares about the category must pass it on itself, as chooseCategoryFor does with
// addEngine.
EngineEditorDialog* EngineEditing::showEditor(int category) {
    if (m_editor) {
        m_editor->raise();
        m_editor->activateWindow();
        return m_editor;
    }
    // Copied into local pointers so that the editor's callbacks capture these objects and not this
    // one.
    PageSet* pages = &m_state.pages();
    PageSlotTable* pageSlots = &m_pageSlots;
    Dialogs* dialogs = &m_dialogs;
    // The page the last try opened, for reading it once it has loaded.
    auto tried = std::make_shared<std::optional<int>>();
    // A try opens as a link that asks for a new window: in a page neither shown nor in use, so it replaces no
    // result the user has; it becomes the current page, which the user can use with the editor open.
    auto* editor = new EngineEditorDialog(
        m_dialogs,
        [pages, pageSlots, dialogs, tried](const QString& caption, const QString& address) {
            const std::optional<int> slot = slotForNewWindow(*pages, *pageSlots);
            // Cleared before the slot is checked, so after a refused try the reader finds no page
            // instead of the one from an earlier try. It is set again only once the page has been
            // opened.
            tried->reset();
            if (!slot) {
                // After a search in a category of ten every page is shown; the user frees one in the page
                // area, which stays usable with the editor open.
                dialogs->information(NoPageForTryMessage);
                return;
            }
            openIntoSlot(*pages, *pageSlots, *slot, toGb(caption), toGb(address), true);
            *tried = PageSlotTable::pageOf(*slot);
        },
        &m_host.frame());
    editor->setTryReader(
        [pages, tried](const std::optional<ResultRule>& rule, std::function<void(const QString&)> tell) {
            // Without a tried page nothing is read and tell is not called.
            if (*tried)
                readWhenLoaded(pages->browser(**tried), rule, std::move(tell));
        });
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->showRecord(m_state.engineRecord());
    // The editor is not shown yet, so deletion on close would not free it if loading throws.
    // m_editor is assigned only after a successful load, so a failed one is not remembered.
    try {
        editor->load(category);
    } catch (...) {
        delete editor;
        throw;
    }
    connect(editor, &EngineEditorDialog::saved, this,
            [this](const QList<CategoryEdit>& edits) { applySaved(edits); });
    m_editor = editor;
    new PageAreaModality(editor, &m_host.frame(), &m_host.pageArea());
    // show returns at once, so the caller can go on working with the returned editor.
    editor->show();
    return editor;
}

// The order matters: pruning the record reads the catalogue, so the edits must be in it first.
void EngineEditing::applySaved(const QList<CategoryEdit>& edits) {
    for (const CategoryEdit& edit : edits)
        replaceEngineList(m_state.catalogue(), edit);
    m_categories.showEngineLists();
    keepRecordOfCatalogueEngines();
}

// A deleted or renamed engine's record would stay in the file for good.
void EngineEditing::keepRecordOfCatalogueEngines() {
    QSet<EngineKey> engines;
    // A key joins the category's folder and the engine's name, so equal names in two categories
    // stay apart. A renamed engine has a new key, and the record under its old one is dropped.
    for (int category = 0; category < SearchCategoryCount; ++category)
        for (const EngineRow& row : m_state.catalogue().engines(category))
            engines.insert({searchCategories()[category].folder, row.name});
    EngineRecord& record = m_state.engineRecord();
    const FileWrite written = record.keepOnly(engines);
    // An empty note means there is nothing to tell the user.
    if (const QString note =
            unsavedNote(written, QStringLiteral("搜索引擎记录"), record.path(), record.unsavedReason());
        !note.isEmpty())
        m_host.showNotice(note);
}

void EngineEditing::addEngineFromPage(QWebEnginePage* page, const QUrl& description) {
    // A message of its own over the page's status text, which comes back once it is cleared.
    m_host.showNoticeUntilCleared(
        QStringLiteral("正在读取搜索引擎描述 %1 ...").arg(description.toDisplayString()));
    // Taken before the fetch, because the page may have moved on when the answer arrives; the
    // remarks compare the engine's site with the page that offered it.
    const QUrl pageAddress = page->url();
    fetchInProfile(page, description, MaxOpenSearchDescriptionBytes,
                   [this, description, pageAddress](const PageFetch& fetched) {
                       // This runs after the command that began the fetch has returned, so it
                       // needs a guard of its own.
                       guarded([&] {
                           // Cleared before the outcomes part, so the standing notice goes away on
                           // failure and refusal too.
                           m_host.clearNotice();
                           if (!fetched.error.isEmpty()) {
                               m_dialogs.information(QStringLiteral("无法读取搜索引擎描述 %1：%2")
                                                         .arg(description.toDisplayString(), fetched.error));
                               return;
                           }
                           const OpenSearchReading reading =
                               readOpenSearchDescription(fetched.bytes, description);
                           if (!reading.engine) {
                               m_dialogs.information(refusalText(reading.problem));
                               return;
                           }
                           chooseCategoryFor(*reading.engine, pageAddress);
                       });
                   });
}

namespace {

// What the user should know before taking the engine: where its keywords go, and a name cut to fit.
QString engineRemarks(const OpenSearchEngine& engine, const QUrl& page) {
    // Gives up to two remarks, one on each line. An empty result makes chooseCategoryFor hide the
    // label.
    QStringList remarks;
    // The two-argument arg fills both places of %1 in one pass, so a percent sign within a site's
    // text is not taken for a placeholder.
    if (const QString site = otherSearchSite(engine, page); !site.isEmpty())
        remarks.append(QStringLiteral("注意：它的搜索地址在另一个网站 %1 上，不是这个网页所在的 %2，"
                                      "搜索时关键词会发送到 %1。")
                           .arg(cutForMessage(site), cutForMessage(page.host())));
    // nameCutFrom is the length before cutting; zero means the name was kept whole.
    if (engine.nameCutFrom > 0)
        remarks.append(QStringLiteral("它的名称有 %1 个字符，超过了搜索引擎名称最多的 %2 个字符，"
                                      "已截短为前 %2 个字符。")
                           .arg(engine.nameCutFrom)
                           .arg(MaxEngineFieldCharacters));
    return remarks.join(QLatin1Char('\n'));
}

} // namespace

// Asks without blocking: open returns at once and the answer arrives through accepted. Cancelling
// adds nothing, and the dialog deletes itself either way.
void EngineEditing::chooseCategoryFor(const OpenSearchEngine& engine, const QUrl& page) {
    auto* chooser = new QDialog(&m_host.frame());
    chooser->setObjectName(QStringLiteral("EngineCategoryChooser"));
    chooser->setWindowTitle(QStringLiteral("添加为搜索引擎"));
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    auto* question = new QLabel(QStringLiteral("把“%1”添加到哪个搜索分类？").arg(cutForMessage(engine.name)));
    question->setObjectName(QStringLiteral("engineQuestion"));
    question->setTextFormat(Qt::PlainText); // the site's own text
    auto* remarks = new QLabel(engineRemarks(engine, page));
    remarks->setObjectName(QStringLiteral("engineRemarks"));
    remarks->setTextFormat(Qt::PlainText);
    remarks->setVisible(!remarks->text().isEmpty());
    auto* categories = new QComboBox;
    categories->setObjectName(QStringLiteral("categoryChoice"));
    // Items are added in category order, so the index of the combo box is the category number,
    // both for the preselection and for the answer.
    for (const SearchCategory& category : searchCategories())
        categories->addItem(category.tabCaption);
    categories->setCurrentIndex(m_categories.activeCategory().value_or(0));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("okButton"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancelButton"));
    connect(buttons, &QDialogButtonBox::accepted, chooser, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, chooser, &QDialog::reject);
    auto* layout = new QVBoxLayout(chooser);
    layout->addWidget(question);
    layout->addWidget(remarks);
    layout->addWidget(categories);
    layout->addWidget(buttons);
    // Room for the remarks to read as sentences rather than a column of words.
    chooser->setMinimumWidth(remarks->text().isEmpty() ? 0 : 420);
    keepOnScreen(*chooser);

    // Built now and captured by value, because the engine reference may no longer be valid when
    // the user answers.
    const EngineDraft draft{engine.name, joinSearchAddress(engine.head, engine.tail), engine.encoding, -1,
                            engine.suggestions};
    // Closing deletes the dialog only later, from the event loop, so the combo box can still be
    // read here. The draft goes to an editor that is already open, or to a new one.
    connect(chooser, &QDialog::accepted, this, [this, categories, draft] {
        guarded([&] {
            const int category = categories->currentIndex();
            showEditor(category)->addEngine(category, draft);
        });
    });
    chooser->open();
}
