#include "navigator/NavigatorWindow.h"

#include "core/CommandGuard.h"
#include "core/GbText.h"
#include "look/Fonts.h"
#include "navigator/BuiltInCategories.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace {

constexpr int DesignWidth = 429;
constexpr int DesignHeight = 303;
constexpr int DesignLeft = 297;
constexpr int CreatedTop = -10;
constexpr int StripHeight = 29;
constexpr int TabsWidth = 137;
constexpr int NameColumnWidth = 100;
constexpr int CommonTab = 0;
constexpr int AllTab = 1;
constexpr int CategoryTextRole = Qt::UserRole;

void paintBlue(QWidget* widget, QPalette::ColorRole role) {
    QPalette palette = widget->palette();
    palette.setColor(role, Qt::blue);
    widget->setPalette(palette);
}

// The strip's controls sit centred in its height: at the design height of 29 pixels they are where the
// design puts them, and in a rolled-up window whose caption bar leaves less room they still show whole.
class StripFrame final : public QFrame {
public:
    explicit StripFrame(QWidget* parent) : QFrame(parent) {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    }
    QSize sizeHint() const override { return {DesignWidth, StripHeight}; }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QFrame::resizeEvent(event);
        for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            control->move(control->x(), (height() - control->height()) / 2);
    }
};

// A category tree: a node moved to with the keys shows its list, as a click on a node does.
class CategoryTreeWidget final : public QTreeWidget {
public:
    std::function<void()> movedByKey;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const QTreeWidgetItem* before = currentItem();
        QTreeWidget::keyPressEvent(event);
        if (currentItem() != before && movedByKey)
            movedByKey();
    }
};

// Shift+F10 asks for the context menu as the Menu key does: the focused widget is asked at its current item.
bool isContextMenuKey(const QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    return key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier;
}

void openContextMenuFromKeyboard(QWidget* widget) {
    const QPoint at = widget->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    QContextMenuEvent request(QContextMenuEvent::Keyboard, at, widget->mapToGlobal(at));
    QCoreApplication::sendEvent(widget, &request);
}

QToolButton* stripButton(QWidget* strip, const QString& name, int x, QAction* command) {
    auto* button = new QToolButton(strip);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setGeometry(x, 3, 25, 23);
    button->setDefaultAction(command);
    // The caption is not shown; without a name of its own the button would have none to be read by.
    button->setAccessibleName(command->toolTip());
    return button;
}

QLabel* stripLabel(QWidget* strip, const QString& text, int x) {
    auto* label = new QLabel(text, strip);
    label->setFont(songFont());
    paintBlue(label, QPalette::WindowText);
    label->adjustSize();
    label->move(x, (StripHeight - label->height()) / 2);
    return label;
}

QLineEdit* stripEdit(QWidget* strip, const QString& name, int x, int width) {
    auto* edit = new QLineEdit(strip);
    edit->setObjectName(name);
    edit->setFont(songFont());
    edit->setGeometry(x, 4, width, 21);
    return edit;
}

QWidget* tabPage(const QString& name, QWidget* content) {
    auto* sheet = new QWidget;
    sheet->setObjectName(name);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    return sheet;
}

QTreeWidgetItem* treeItem(const QByteArray& text) {
    auto* item = new QTreeWidgetItem(QStringList{fromGb(text)});
    item->setData(0, CategoryTextRole, text);
    return item;
}

void addChildren(QTreeWidgetItem* parent, const std::vector<CategoryNode>& nodes) {
    for (const CategoryNode& node : nodes) {
        QTreeWidgetItem* item = treeItem(node.text);
        parent->addChild(item);
        addChildren(item, node.children);
    }
}

NodePath pathOf(QTreeWidgetItem* item) {
    NodePath path;
    for (; item->parent(); item = item->parent())
        path.prepend(item->parent()->indexOfChild(item));
    path.prepend(item->treeWidget()->indexOfTopLevelItem(item));
    return path;
}

QTreeWidgetItem* itemAt(QTreeWidget* tree, const NodePath& path) {
    QTreeWidgetItem* item = tree->topLevelItem(path.value(0, -1));
    for (qsizetype depth = 1; item && depth < path.size(); ++depth)
        item = item->child(path.at(depth));
    return item;
}

} // namespace

NavigatorWindow::NavigatorWindow(PageSet& pages, PageSlotTable& pageSlots, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), m_dialogs(dialogs),
      m_navigator(pages, pageSlots, dialogs) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Quelmar导航"));
    m_navigator.setLongTasks(m_desktopTasks);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Rolled up, the window is narrower than its controls want; they are clipped, not the roll.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    createCommands();
    layout->addWidget(createStrip());
    m_body = createBody();
    layout->addWidget(m_body, 1);
    createMenus();
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &NavigatorWindow::focusWindowChanged);
    setGeometry(DesignLeft, 0, DesignWidth, DesignHeight);
    loadDirectory();
}

QFrame* NavigatorWindow::createStrip() {
    auto* bevel = new StripFrame(this);
    bevel->setObjectName(QStringLiteral("Bevel1"));
    bevel->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    bevel->setMaximumHeight(StripHeight);
    stripButton(bevel, QStringLiteral("SpeedButton1"), 82, command(Command::OpenAll));
    stripButton(bevel, QStringLiteral("SpeedButton2"), 110, command(Command::OpenOne));
    stripLabel(bevel, QStringLiteral("名称:"), 144);
    m_siteNameField = stripEdit(bevel, QStringLiteral("Edit1"), 176, 65);
    stripLabel(bevel, QStringLiteral("地址:"), 248);
    m_siteAddressField = stripEdit(bevel, QStringLiteral("Edit2"), 280, 113);
    stripButton(bevel, QStringLiteral("SpeedButton3"), 394, command(Command::AddSite));
    return bevel;
}

QTreeWidget* NavigatorWindow::createTree(const QString& name, void (NavigatorWindow::*showSelected)()) {
    auto* tree = new CategoryTreeWidget;
    tree->setObjectName(name);
    tree->setHeaderHidden(true);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setFont(songFont(13, true));
    paintBlue(tree, QPalette::Text);
    tree->viewport()->installEventFilter(this);
    tree->installEventFilter(this);
    tree->movedByKey = [this, showSelected] { (this->*showSelected)(); };
    return tree;
}

QSplitter* NavigatorWindow::createBody() {
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->setHandleWidth(3);
    // Dragged to an edge, a pane keeps its least width rather than vanishing out of reach.
    splitter->setChildrenCollapsible(false);

    m_categoryTabs = new QTabWidget(splitter);
    m_categoryTabs->setObjectName(QStringLiteral("PageControl1"));
    m_commonTree = createTree(QStringLiteral("TreeView1"), &NavigatorWindow::showSelectedCommonCategory);
    m_allTree = createTree(QStringLiteral("TreeView2"), &NavigatorWindow::showSelectedAllCategory);
    for (const QByteArray& name : builtInAllCategories())
        m_allTree->addTopLevelItem(treeItem(name));
    m_categoryTabs->addTab(tabPage(QStringLiteral("TabSheet1"), m_commonTree), QStringLiteral("常用"));
    m_categoryTabs->addTab(tabPage(QStringLiteral("TabSheet2"), m_allTree), QStringLiteral("所有"));

    m_siteListView = new QTreeView(splitter);
    m_siteListView->setObjectName(QStringLiteral("ListView1"));
    m_siteListView->setFont(songFont());
    m_siteListView->setRootIsDecorated(false);
    // One row height for all rows keeps a list of any length as quick to show as a short one.
    m_siteListView->setUniformRowHeights(true);
    m_siteListView->setAllColumnsShowFocus(true);
    m_siteListView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_siteListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_siteListView->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    m_siteListView->setModel(&m_navigator.siteList());
    m_siteListView->installEventFilter(this);
    // The names keep their column; the addresses take the rest and elide, so the list never scrolls
    // sideways and a click on an address cannot push the names out of sight.
    m_siteListView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_siteListView->setTextElideMode(Qt::ElideRight);
    m_siteListView->header()->setStretchLastSection(true);
    m_siteListView->header()->setMinimumSectionSize(0);
    m_siteListView->header()->resizeSection(SiteListModel::NameColumn, NameColumnWidth);
    connect(m_siteListView, &QTreeView::doubleClicked, command(Command::OpenOne), &QAction::trigger);

    // Width the window gains goes a third to the trees, whose imported names run long, and the rest to the
    // list.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 2);
    splitter->setSizes({TabsWidth, DesignWidth - TabsWidth - splitter->handleWidth()});
    return splitter;
}

// One action per command, shared by the strip's buttons and the context menus; it runs its handler inside the
// command guard. An action that stands for a menu item carries the item's layout name (Q1, N1, N3..N7); the
// buttons keep theirs (SpeedButton1..3).
void NavigatorWindow::createCommands() {
    using C = Command;
    const CommandSpec commands[] = {
        {C::OpenAll, u"Q1", u"群开(&A)", u"群开", u"openall", &NavigatorWindow::openAllSites},
        {C::OpenOne, u"N1", u"单个打开(&D)", u"单个打开", u"openone", &NavigatorWindow::openSelectedSite},
        {C::AddSite, u"addSite", u"增加此网站", nullptr, u"addsite", &NavigatorWindow::addSite},
        {C::AddToCommonDefault, u"N4", u"添加到常用缺省", nullptr, nullptr,
         &NavigatorWindow::addSiteToCommonDefault},
        {C::AddToMatchingCommon, u"N5", u"添加到常用相应", nullptr, nullptr,
         &NavigatorWindow::addSiteToMatchingCommonCategory},
        {C::DeleteSite, u"N3", u"删除", nullptr, nullptr, &NavigatorWindow::deleteSite},
        {C::AddCategory, u"N6", u"增加分类", nullptr, nullptr, &NavigatorWindow::addCategory},
        {C::DeleteCategory, u"N7", u"删除分类", nullptr, nullptr, &NavigatorWindow::deleteCategory},
        {C::ImportBookmarks, u"importBookmarks", u"导入书签…", nullptr, nullptr,
         &NavigatorWindow::importBookmarks},
        {C::ExportBookmarks, u"exportBookmarks", u"导出书签…", nullptr, nullptr,
         &NavigatorWindow::exportBookmarks},
    };
    for (const CommandSpec& commandRow : commands) {
        auto* item = new QAction(QString::fromUtf16(commandRow.text), this);
        item->setObjectName(QString::fromUtf16(commandRow.name));
        if (commandRow.toolTip)
            item->setToolTip(QString::fromUtf16(commandRow.toolTip));
        if (commandRow.glyph)
            item->setIcon(
                QIcon(QStringLiteral(":/icons/glyphs/%1.png").arg(QString::fromUtf16(commandRow.glyph))));
        const auto handler = commandRow.handler;
        connect(item, &QAction::triggered, this,
                [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
        m_commands.at(size_t(commandRow.id)) = item;
    }
    // Every command is in the table, once.
    Q_ASSERT(std::all_of(m_commands.begin(), m_commands.end(), [](QAction* item) { return item; }));
}

QAction* NavigatorWindow::command(Command which) const {
    QAction* item = m_commands.at(size_t(which));
    Q_ASSERT(item);
    return item;
}

void NavigatorWindow::createMenus() {
    m_siteMenu = new QMenu(this);
    m_siteMenu->setObjectName(QStringLiteral("PopupMenu1"));
    for (Command item :
         {Command::OpenAll, Command::OpenOne, Command::AddToCommonDefault, Command::AddToMatchingCommon})
        m_siteMenu->addAction(command(item));
    m_siteMenu->addSeparator();
    m_siteMenu->addAction(command(Command::DeleteSite));
    connect(m_siteMenu, &QMenu::aboutToShow, this, &NavigatorWindow::prepareSiteMenu);
    m_siteListView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_siteListView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_siteMenu->popup(m_siteListView->viewport()->mapToGlobal(at)); });

    m_categoryMenu = new QMenu(this);
    m_categoryMenu->setObjectName(QStringLiteral("PopupMenu2"));
    m_categoryMenu->addAction(command(Command::AddCategory));
    m_categoryMenu->addAction(command(Command::DeleteCategory));
    m_categoryMenu->addSeparator();
    m_categoryMenu->addAction(command(Command::ImportBookmarks));
    m_categoryMenu->addAction(command(Command::ExportBookmarks));
    m_commonTree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_commonTree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_categoryMenu->popup(m_commonTree->viewport()->mapToGlobal(at)); });
}

void NavigatorWindow::guarded(const std::function<void()>& command) {
    runGuarded(m_dialogs, command);
}

std::optional<int> NavigatorWindow::selectedRow() const {
    const QModelIndexList rows = m_siteListView->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first().row();
}

std::optional<NodePath> NavigatorWindow::selectedCommonNode() const {
    const QList<QTreeWidgetItem*> selected = m_commonTree->selectedItems();
    if (selected.isEmpty())
        return std::nullopt;
    return pathOf(selected.first());
}

// The tree widget shows the common tree; rebuilt whole after a change, as it holds a handful of nodes.
void NavigatorWindow::mirrorCommonTree(const std::optional<NodePath>& selection) {
    const CategoryTree& tree = m_navigator.commonTree();
    if (tree.revision() == m_mirroredRevision)
        return;
    m_mirroredRevision = tree.revision();
    m_commonTree->clear();
    for (const CategoryNode& node : tree.topLevel()) {
        QTreeWidgetItem* item = treeItem(node.text);
        m_commonTree->addTopLevelItem(item);
        addChildren(item, node.children);
    }
    if (QTreeWidgetItem* item = selection ? itemAt(m_commonTree, *selection) : nullptr)
        m_commonTree->setCurrentItem(item);
}

void NavigatorWindow::rollThrough(const QList<int>& heights) {
    // The heights count the whole window, caption bar included, as the strip left rolled up is measured.
    const int frame = frameGeometry().height() - geometry().height();
    for (int height : heights)
        resize(width(), std::max(1, height - frame));
}

bool NavigatorWindow::owns(const QWidget* window) const {
    for (const QWidget* owner = window ? window->parentWidget() : nullptr; owner;
         owner = owner->parentWidget())
        if (owner == this)
            return true;
    return false;
}

QWidget* NavigatorWindow::ownBoxUp() const {
    for (QWidget* window : {QApplication::activeWindow(), QApplication::activeModalWidget()})
        if (owns(window))
            return window;
    return nullptr;
}

void NavigatorWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    if (isActiveWindow()) {
        // Back from its own box: it never rolled up.
        if (std::exchange(m_boxHold, BoxHold::None) == BoxHold::None)
            rollDown();
    } else if (QWidget* box = ownBoxUp()) {
        holdDownFor(box);
    } else if (m_boxHold == BoxHold::None) {
        rollUp();
    }
}

// While its own confirmation, input, information or error box is up, the window stays rolled down, so the
// user sees what the box is about.
void NavigatorWindow::holdDownFor(QWidget* box) {
    m_boxHold = BoxHold::BoxUp;
    if (m_heldFor != box) {
        if (m_heldFor)
            m_heldFor->removeEventFilter(this);
        m_heldFor = box;
        box->installEventFilter(this);
    }
}

// A box that follows another one (an error after a confirmation) comes up while this window is inactive.
// When its box closes, a window manager may hand the activation on to the main window rather than back to
// this tool window, where the user was working: the window asks for it, and rolls up if that is refused.
void NavigatorWindow::focusWindowChanged() {
    if (m_boxHold == BoxHold::None || isActiveWindow())
        return;
    if (QWidget* box = ownBoxUp()) {
        holdDownFor(box);
        return;
    }
    if (m_boxHold == BoxHold::BoxUp || !QGuiApplication::focusWindow())
        return;
    if (m_boxHold == BoxHold::BoxClosed) {
        m_boxHold = BoxHold::AskedAgain;
        activateWindow();
    } else {
        m_boxHold = BoxHold::None;
        rollUp();
    }
}

void NavigatorWindow::ownBoxClosed() {
    m_heldFor->removeEventFilter(this);
    m_heldFor = nullptr;
    m_boxHold = BoxHold::BoxClosed;
}

void NavigatorWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Rolled up, the strip shows alone: the trees and the list have no room for even their headers.
    m_body->setVisible(height() >= StripHeight + m_body->minimumSizeHint().height());
}

bool NavigatorWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_heldFor && event->type() == QEvent::Hide) {
        ownBoxClosed();
        return false;
    }
    if (watched == m_commonTree || watched == m_allTree || watched == m_siteListView) {
        if (!isContextMenuKey(event))
            return false;
        openContextMenuFromKeyboard(static_cast<QWidget*>(watched));
        return true;
    }
    const bool common = watched == m_commonTree->viewport();
    if (!common && watched != m_allTree->viewport())
        return QWidget::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseButtonRelease)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const Qt::MouseButton button = mouse->button();
    // The right click that opens the context menu leaves the selection alone: delete category acts on the
    // node selected before. A press beside the nodes keeps the selected node as well, as its list stays
    // shown.
    if (type != QEvent::MouseButtonRelease) {
        const QTreeWidget* tree = common ? m_commonTree : m_allTree;
        return button == Qt::RightButton || !tree->indexAt(mouse->position().toPoint()).isValid();
    }
    // Any click in a tree, on a node or beside it, shows the selected node's list.
    if (button == Qt::LeftButton)
        common ? showSelectedCommonCategory() : showSelectedAllCategory();
    return false;
}

void NavigatorWindow::loadDirectory() {
    guarded([this] {
        // The window sits against the top edge; its caption bar stays whole on the screen, which the
        // designed top of -10 would cut under a window manager.
        move(x(), std::max(CreatedTop, screen()->availableGeometry().top()));
        m_navigator.create();
    });
    mirrorCommonTree(std::nullopt);
}

void NavigatorWindow::rollDown() {
    guarded([this] { rollThrough(Navigator::rollDownHeights(m_navigator.navigatorFullHeight())); });
}

void NavigatorWindow::rollUp() {
    guarded([this] { rollThrough(Navigator::rollUpHeights(m_navigator.navigatorFullHeight())); });
}

void NavigatorWindow::showSelectedCommonCategory() {
    guarded([this] {
        if (const std::optional<NodePath> node = selectedCommonNode())
            m_navigator.showCommonCategory(m_navigator.commonTree().node(*node)->text);
    });
}

void NavigatorWindow::showSelectedAllCategory() {
    guarded([this] {
        const QList<QTreeWidgetItem*> selected = m_allTree->selectedItems();
        if (!selected.isEmpty())
            m_navigator.showAllCategory(selected.first()->data(0, CategoryTextRole).toByteArray());
    });
}

void NavigatorWindow::prepareSiteMenu() {
    guarded([this] {
        command(Command::AddToMatchingCommon)->setEnabled(m_categoryTabs->currentIndex() != CommonTab);
    });
}

void NavigatorWindow::openAllSites() {
    m_navigator.openAll(selectedRow());
}

void NavigatorWindow::openSelectedSite() {
    m_navigator.openOne(selectedRow());
}

void NavigatorWindow::addSite() {
    if (!m_navigator.addSite(m_siteNameField->text(), m_siteAddressField->text(),
                             m_categoryTabs->currentIndex() == AllTab))
        m_siteNameField->setFocus();
}

void NavigatorWindow::deleteSite() {
    // The view would select the row that moved up into the deleted one's place; the user did not choose it.
    const auto clearSelection = qScopeGuard([this] { m_siteListView->selectionModel()->clear(); });
    m_navigator.deleteSite(selectedRow());
}

void NavigatorWindow::addSiteToCommonDefault() {
    m_navigator.addToCommonDefault(selectedRow());
}

void NavigatorWindow::addSiteToMatchingCommonCategory() {
    m_navigator.addToCounterpart(selectedRow());
}

// The tree shows what the command left, whether or not it ended in a failure.
void NavigatorWindow::addCategory() {
    // The new node goes last, so the selected one keeps its place.
    const auto mirror =
        qScopeGuard([this, selection = selectedCommonNode()] { mirrorCommonTree(selection); });
    m_navigator.addCategory();
}

void NavigatorWindow::deleteCategory() {
    const auto mirror = qScopeGuard([this] { mirrorCommonTree(std::nullopt); });
    m_navigator.deleteCategory(selectedCommonNode());
}

void NavigatorWindow::importBookmarks() {
    // New categories go last among their siblings, so the selected one keeps its place.
    const auto mirror =
        qScopeGuard([this, selection = selectedCommonNode()] { mirrorCommonTree(selection); });
    const QString path = m_bookmarkFiles->fileToImport();
    if (!path.isEmpty())
        m_navigator.importBookmarks(path);
}

void NavigatorWindow::exportBookmarks() {
    const QString path = m_bookmarkFiles->fileToExport(suggestedBookmarkExportPath());
    if (!path.isEmpty())
        m_navigator.exportBookmarks(path);
}
