#include "navigator/NavigatorWindow.h"

#include "app/Fonts.h"
#include "core/CommandGuard.h"
#include "core/GbText.h"
#include "navigator/BuiltInCategories.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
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

QToolButton* speedButton(QWidget* strip, const QString& name, int x, QAction* command) {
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

QWidget* tabSheet(const QString& name, QWidget* content) {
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
    m_speedButton1 = speedButton(bevel, QStringLiteral("SpeedButton1"), 82, m_openAll);
    m_speedButton2 = speedButton(bevel, QStringLiteral("SpeedButton2"), 110, m_openOne);
    stripLabel(bevel, QStringLiteral("名称:"), 144);
    m_edit1 = stripEdit(bevel, QStringLiteral("Edit1"), 176, 65);
    stripLabel(bevel, QStringLiteral("地址:"), 248);
    m_edit2 = stripEdit(bevel, QStringLiteral("Edit2"), 280, 113);
    m_speedButton3 = speedButton(bevel, QStringLiteral("SpeedButton3"), 394, m_addSite);
    return bevel;
}

QTreeWidget* NavigatorWindow::createTree(const QString& name) {
    auto* tree = new QTreeWidget;
    tree->setObjectName(name);
    tree->setHeaderHidden(true);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setFont(songFont(13, true));
    paintBlue(tree, QPalette::Text);
    tree->viewport()->installEventFilter(this);
    return tree;
}

QSplitter* NavigatorWindow::createBody() {
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setHandleWidth(3);

    m_pageControl1 = new QTabWidget(splitter);
    m_pageControl1->setObjectName(QStringLiteral("PageControl1"));
    m_treeView1 = createTree(QStringLiteral("TreeView1"));
    m_treeView2 = createTree(QStringLiteral("TreeView2"));
    for (const QByteArray& name : builtInAllCategories())
        m_treeView2->addTopLevelItem(treeItem(name));
    m_pageControl1->addTab(tabSheet(QStringLiteral("TabSheet1"), m_treeView1), QStringLiteral("常用"));
    m_pageControl1->addTab(tabSheet(QStringLiteral("TabSheet2"), m_treeView2), QStringLiteral("所有"));

    m_listView1 = new QTreeView(splitter);
    m_listView1->setObjectName(QStringLiteral("ListView1"));
    m_listView1->setFont(songFont());
    m_listView1->setRootIsDecorated(false);
    // One row height for all rows keeps a list of any length as quick to show as a short one.
    m_listView1->setUniformRowHeights(true);
    m_listView1->setAllColumnsShowFocus(true);
    m_listView1->setSelectionMode(QAbstractItemView::SingleSelection);
    m_listView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_listView1->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    m_listView1->setModel(&m_navigator.siteList());
    // The names keep their column; the addresses take the rest and elide, so the list never scrolls
    // sideways and a click on an address cannot push the names out of sight.
    m_listView1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listView1->setTextElideMode(Qt::ElideRight);
    m_listView1->header()->setStretchLastSection(true);
    m_listView1->header()->setMinimumSectionSize(0);
    m_listView1->header()->resizeSection(SiteListModel::NameColumn, NameColumnWidth);
    connect(m_listView1, &QTreeView::doubleClicked, m_openOne, &QAction::trigger);

    splitter->setStretchFactor(1, 1);
    splitter->setSizes({TabsWidth, DesignWidth - TabsWidth - splitter->handleWidth()});
    return splitter;
}

// One action per command, shared by the strip's buttons and the context menus. An action that stands for a
// menu item carries the item's layout name (Q1, N1, N3..N7); the buttons keep theirs (SpeedButton1..3).
QAction* NavigatorWindow::addCommand(const QString& name, const QString& text, const QString& toolTip,
                                     const QString& glyph, void (NavigatorWindow::*handler)()) {
    auto* command = new QAction(text, this);
    command->setObjectName(name);
    if (!toolTip.isEmpty())
        command->setToolTip(toolTip);
    if (!glyph.isEmpty())
        command->setIcon(QIcon(glyph));
    connect(command, &QAction::triggered, this, handler);
    return command;
}

void NavigatorWindow::createCommands() {
    m_openAll = addCommand(QStringLiteral("Q1"), QStringLiteral("群开(&A)"), QStringLiteral("群开"),
                           QStringLiteral(":/icons/glyphs/openall.png"), &NavigatorWindow::openAllSites);
    m_openOne = addCommand(QStringLiteral("N1"), QStringLiteral("单个打开(&D)"), QStringLiteral("单个打开"),
                           QStringLiteral(":/icons/glyphs/openone.png"), &NavigatorWindow::openSelectedSite);
    m_addSite = addCommand(QStringLiteral("addSite"), QStringLiteral("增加此网站"), QString(),
                           QStringLiteral(":/icons/glyphs/addsite.png"), &NavigatorWindow::addSite);
}

void NavigatorWindow::createMenus() {
    m_popupMenu1 = new QMenu(this);
    m_popupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    m_popupMenu1->addAction(m_openAll);
    m_popupMenu1->addAction(m_openOne);
    m_popupMenu1->addAction(addCommand(QStringLiteral("N4"), QStringLiteral("添加到常用缺省"), QString(),
                                       QString(), &NavigatorWindow::addSiteToCommonDefault));
    m_n5 = addCommand(QStringLiteral("N5"), QStringLiteral("添加到常用相应"), QString(), QString(),
                      &NavigatorWindow::addSiteToMatchingCommonCategory);
    m_popupMenu1->addAction(m_n5);
    m_popupMenu1->addSeparator();
    m_popupMenu1->addAction(addCommand(QStringLiteral("N3"), QStringLiteral("删除"), QString(), QString(),
                                       &NavigatorWindow::deleteSite));
    connect(m_popupMenu1, &QMenu::aboutToShow, this, &NavigatorWindow::prepareSiteMenu);
    m_listView1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_listView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_popupMenu1->popup(m_listView1->viewport()->mapToGlobal(at)); });

    m_popupMenu2 = new QMenu(this);
    m_popupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    m_popupMenu2->addAction(addCommand(QStringLiteral("N6"), QStringLiteral("增加分类"), QString(), QString(),
                                       &NavigatorWindow::addCategory));
    m_popupMenu2->addAction(addCommand(QStringLiteral("N7"), QStringLiteral("删除分类"), QString(), QString(),
                                       &NavigatorWindow::deleteCategory));
    m_popupMenu2->addSeparator();
    m_popupMenu2->addAction(addCommand(QStringLiteral("importBookmarks"), QStringLiteral("导入书签…"),
                                       QString(), QString(), &NavigatorWindow::importBookmarks));
    m_popupMenu2->addAction(addCommand(QStringLiteral("exportBookmarks"), QStringLiteral("导出书签…"),
                                       QString(), QString(), &NavigatorWindow::exportBookmarks));
    m_treeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_treeView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_popupMenu2->popup(m_treeView1->viewport()->mapToGlobal(at)); });
}

void NavigatorWindow::guarded(const std::function<void()>& command) {
    runGuarded(m_dialogs, command);
}

std::optional<int> NavigatorWindow::selectedRow() const {
    const QModelIndexList rows = m_listView1->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first().row();
}

std::optional<NodePath> NavigatorWindow::selectedCommonNode() const {
    const QList<QTreeWidgetItem*> selected = m_treeView1->selectedItems();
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
    m_treeView1->clear();
    for (const CategoryNode& node : tree.topLevel()) {
        QTreeWidgetItem* item = treeItem(node.text);
        m_treeView1->addTopLevelItem(item);
        addChildren(item, node.children);
    }
    if (QTreeWidgetItem* item = selection ? itemAt(m_treeView1, *selection) : nullptr)
        m_treeView1->setCurrentItem(item);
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
    const bool common = watched == m_treeView1->viewport();
    if (!common && watched != m_treeView2->viewport())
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
        const QTreeWidget* tree = common ? m_treeView1 : m_treeView2;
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
        const QList<QTreeWidgetItem*> selected = m_treeView2->selectedItems();
        if (!selected.isEmpty())
            m_navigator.showAllCategory(selected.first()->data(0, CategoryTextRole).toByteArray());
    });
}

void NavigatorWindow::prepareSiteMenu() {
    guarded([this] { m_n5->setEnabled(m_pageControl1->currentIndex() != CommonTab); });
}

void NavigatorWindow::openAllSites() {
    guarded([this] { m_navigator.openAll(selectedRow()); });
}

void NavigatorWindow::openSelectedSite() {
    guarded([this] { m_navigator.openOne(selectedRow()); });
}

void NavigatorWindow::addSite() {
    guarded([this] {
        if (!m_navigator.addSite(m_edit1->text(), m_edit2->text(), m_pageControl1->currentIndex() == AllTab))
            m_edit1->setFocus();
    });
}

void NavigatorWindow::deleteSite() {
    guarded([this] { m_navigator.deleteSite(selectedRow()); });
    // The view would select the row that moved up into the deleted one's place; the user did not choose it.
    m_listView1->selectionModel()->clear();
}

void NavigatorWindow::addSiteToCommonDefault() {
    guarded([this] { m_navigator.addToCommonDefault(selectedRow()); });
}

void NavigatorWindow::addSiteToMatchingCommonCategory() {
    guarded([this] { m_navigator.addToCounterpart(selectedRow()); });
}

void NavigatorWindow::addCategory() {
    const std::optional<NodePath> selection = selectedCommonNode();
    guarded([this] { m_navigator.addCategory(); });
    // The new node goes last, so the selected one keeps its place.
    mirrorCommonTree(selection);
}

void NavigatorWindow::deleteCategory() {
    guarded([this] { m_navigator.deleteCategory(selectedCommonNode()); });
    mirrorCommonTree(std::nullopt);
}

void NavigatorWindow::importBookmarks() {
    const std::optional<NodePath> selection = selectedCommonNode();
    guarded([this] {
        const QString path = m_bookmarkFiles->fileToImport();
        if (!path.isEmpty())
            m_navigator.importBookmarks(path);
    });
    // New categories go last among their siblings, so the selected one keeps its place.
    mirrorCommonTree(selection);
}

void NavigatorWindow::exportBookmarks() {
    guarded([this] {
        const QString path = m_bookmarkFiles->fileToExport(suggestedBookmarkExportPath());
        if (!path.isEmpty())
            m_navigator.exportBookmarks(path);
    });
}
