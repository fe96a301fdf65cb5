/*
 * Edits the engines of all categories as drafts laid over what the files held. load fills m_stored
 * and m_drafts, the table model works directly on the drafts of the category shown, and save
 * checks the changed drafts, turns them back into stored engines and writes the categories that
 * differ. A draft's origin is its index in m_stored; through it an untouched engine is written
 * back as read, wherever it has moved. An engine added from outside may also open an offer of a
 * better place, which is tied to a row number and so ends as soon as rows or category change.
 */
#include "search/EngineEditorDialog.h"

#include "core/CommandGuard.h"
#include "core/Dialogs.h"
#include "core/GbText.h"
#include "core/LineBuffer.h"
#include "search/EngineRecord.h"
#include "search/EngineTable.h"
#include "search/KeywordEncoding.h"
#include "search/SearchAddressText.h"
#include "search/SearchUrl.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QPushButton* commandButton(const QString& name, const QString& caption, const QString& hint) {
    auto* button = new QPushButton(caption);
    button->setObjectName(name);
    button->setToolTip(hint);
    // Buttons in a dialog are auto-default unless told otherwise, and Enter in the keyword field
    // could then press one of these instead of the dialog's own default.
    button->setAutoDefault(false);
    return button;
}

// A label whose access key takes the focus to its control.
QLabel* labelFor(const QString& caption, QWidget* control) {
    auto* label = new QLabel(caption);
    label->setBuddy(control);
    return label;
}

// Boxes that run `after` once each box has closed.
class BoxesThen final : public Dialogs {
public:
    // The wrapped boxes are held by reference and must outlive this object.
    BoxesThen(Dialogs& boxes, std::function<void()> after) : m_boxes(boxes), m_after(std::move(after)) {}

    void information(const QString& text) override {
        m_boxes.information(text);
        m_after();
    }
    bool confirm(const QString& text, const QString& caption) override {
        const bool answer = m_boxes.confirm(text, caption);
        m_after();
        return answer;
    }
    QString input(const QString& caption, const QString& prompt, const QString& defaultText) override {
        QString answer = m_boxes.input(caption, prompt, defaultText);
        m_after();
        return answer;
    }
    void error(const QString& message) override {
        m_boxes.error(message);
        m_after();
    }

private:
    Dialogs& m_boxes;
    std::function<void()> m_after;
};

// A name from a site can be of any length; the offer quotes its start.
QString quotedName(const QString& name) {
    constexpr int Shown = 40;
    // 40 characters are quoted whole; 41 become 39 and the ellipsis, so the result never passes
    // 40.
    return name.size() <= Shown ? name : name.left(Shown - 1) + QStringLiteral("…");
}

} // namespace

// Builds the widgets but reads no files: the lists stay empty until load is called. `dialogs` is
// kept by reference and must outlive the dialog.
EngineEditorDialog::EngineEditorDialog(Dialogs& dialogs, TryOpener openTry, QWidget* parent)
    : QDialog(parent), m_boxes(std::make_unique<BoxesThen>(dialogs, [this] { takeBackKeyboard(); })),
      m_openTry(std::move(openTry)) {
    setObjectName(QStringLiteral("EngineEditorDialog"));
    setWindowTitle(QStringLiteral("搜索引擎设置"));
    buildLayout();
    resize(1080, 500);
}

EngineEditorDialog::~EngineEditorDialog() {
    // A cell being edited commits as the widgets go, which is after the drafts: the table lets go of them
    // first.
    m_model->showEngines(nullptr);
}

void EngineEditorDialog::takeBackKeyboard() {
    // A box can also close while the dialog is hidden; there is then no keyboard to take back.
    if (!isVisible())
        return;
    raise();
    activateWindow();
    // focusWidget still names the child that last had the focus while another window is active, so
    // the user goes on in the same field.
    if (QWidget* focus = focusWidget())
        focus->setFocus(Qt::ActiveWindowFocusReason);
    else
        m_table->setFocus(Qt::ActiveWindowFocusReason);
}

// Cancel, Escape and the window's close button all lead here. The question depends on what a save
// would write, so a dialog whose engines still equal those read closes without asking.
void EngineEditorDialog::reject() {
    if (!changedCategories().isEmpty() &&
        !m_dialogs.confirm(QStringLiteral("放弃所做的修改？"), windowTitle()))
        return;
    QDialog::reject();
}

void EngineEditorDialog::guarded(const std::function<void()>& command) {
    runGuarded(m_dialogs, command);
}

void EngineEditorDialog::buildLayout() {
    m_categories = new QListWidget;
    m_categories->setObjectName(QStringLiteral("categoryList"));
    m_categories->setAccessibleName(QStringLiteral("搜索分类"));
    for (const SearchCategory& category : searchCategories())
        m_categories->addItem(category.tabCaption);
    m_categories->setFixedWidth(110);
    connect(m_categories, &QListWidget::currentRowChanged, this, [this](int row) {
        // The signal also comes from showCategory's own setCurrentRow. m_switching is set then,
        // which stops showCategory from being entered a second time from within itself. A row of
        // -1 means the list has no current entry.
        if (row >= 0 && !m_switching)
            showCategory(row);
    });

    m_model = new EngineTableModel(this);
    m_table = new EngineTableView;
    m_table->setObjectName(QStringLiteral("engineTable"));
    m_table->setAccessibleName(QStringLiteral("搜索引擎"));
    // The model goes in before the columns are set up, because the header has no sections without
    // one. The selection model used by selectRow and selectedRow also comes with it.
    m_table->setModel(m_model);
    // Addresses stay on one line, shortened in the middle so both ends show; the tool tip holds them whole.
    m_table->setWordWrap(false);
    m_table->setTextElideMode(Qt::ElideMiddle);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    // Starting an edit on any key is what lets everyChangedEngineUsable just place the current
    // cell on a faulty field: the user types the correction straight away.
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    // Rows of one height, given rather than measured, whatever the category's size.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView* header = m_table->horizontalHeader();
    header->setSectionResizeMode(EngineTableModel::AddressColumn, QHeaderView::Stretch);
    m_table->setColumnWidth(EngineTableModel::NameColumn, 130);
    m_table->setColumnWidth(EngineTableModel::EncodingColumn, 90);
    m_table->setColumnWidth(EngineTableModel::NoteColumn, 160);
    m_table->setColumnWidth(EngineTableModel::FiguresColumn, 260);
    header->setSectionResizeMode(EngineTableModel::SuggestionColumn, QHeaderView::Stretch);
    m_table->setColumnWidth(EngineTableModel::RuleColumn, 140);

    auto* add = commandButton(QStringLiteral("addEngineButton"), QStringLiteral("添加(&A)"),
                              QStringLiteral("在本分类末尾添加一个搜索引擎"));
    auto* remove = commandButton(QStringLiteral("deleteEngineButton"), QStringLiteral("删除(&D)"),
                                 QStringLiteral("删除选中的搜索引擎"));
    auto* up = commandButton(QStringLiteral("moveUpButton"), QStringLiteral("上移(&U)"),
                             QStringLiteral("把选中的搜索引擎向前移一位"));
    auto* down = commandButton(QStringLiteral("moveDownButton"), QStringLiteral("下移(&N)"),
                               QStringLiteral("把选中的搜索引擎向后移一位"));
    connect(add, &QPushButton::clicked, this, [this] { guarded([this] { addEmptyEngine(); }); });
    connect(remove, &QPushButton::clicked, this, [this] { guarded([this] { deleteEngine(); }); });
    connect(up, &QPushButton::clicked, this, [this] { guarded([this] { moveEngine(-1); }); });
    connect(down, &QPushButton::clicked, this, [this] { guarded([this] { moveEngine(1); }); });

    m_tryKeyword = new QLineEdit;
    m_tryKeyword->setObjectName(QStringLiteral("tryKeywordField"));
    m_tryKeyword->setAccessibleName(QStringLiteral("试一试的关键词"));
    m_tryKeyword->setPlaceholderText(QStringLiteral("关键词"));
    m_tryKeyword->setMaximumWidth(160);
    auto* tryIt =
        commandButton(QStringLiteral("tryEngineButton"), QStringLiteral("试一试(&T)"),
                      QStringLiteral("用这个关键词在一个空闲的页面中打开选中的搜索引擎，本窗口保持打开"));
    connect(tryIt, &QPushButton::clicked, this, [this] { guarded([this] { tryEngine(); }); });
    m_tryResult = new QLabel;
    m_tryResult->setObjectName(QStringLiteral("tryResult"));
    // A label otherwise guesses whether its text is rich text; the reader's text is to appear as
    // it stands.
    m_tryResult->setTextFormat(Qt::PlainText);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {add, remove, up, down})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(labelFor(QStringLiteral("关键词(&K)："), m_tryKeyword));
    buttons->addWidget(m_tryKeyword);
    buttons->addWidget(tryIt);
    buttons->addWidget(m_tryResult);

    // The special positions are written out in words here and again in offerPlacement, not taken
    // from positionIsSearched and positionTakesKeyword. If those rules change, the texts have to
    // follow by hand.
    auto* hint = new QLabel(QStringLiteral(
        "搜索地址中用 %s 表示关键词的位置；没有 %s 时关键词加在地址末尾。地址中原有的 %s 文字写作 %%s。"
        "每个分类只有前十个搜索引擎参与搜索，第七个和第十个只打开地址，不带关键词。"));
    hint->setObjectName(QStringLiteral("engineEditorHint"));
    hint->setWordWrap(true);

    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    box->setObjectName(QStringLiteral("engineEditorButtons"));
    QPushButton* ok = box->button(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setText(QStringLiteral("确定(&O)"));
    QPushButton* cancel = box->button(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setText(QStringLiteral("取消(&C)"));
    // Connected to save and not to accept, so OK closes the dialog only once the checks have
    // passed and the files are written.
    connect(box, &QDialogButtonBox::accepted, this, [this] { guarded([this] { save(); }); });
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* categories = new QVBoxLayout;
    categories->addWidget(labelFor(QStringLiteral("分类(&L)"), m_categories));
    categories->addWidget(m_categories, 1);
    auto* engines = new QVBoxLayout;
    engines->addWidget(labelFor(QStringLiteral("搜索引擎(&S)"), m_table));
    engines->addWidget(buildPlacementOffer());
    engines->addWidget(m_table, 1);
    engines->addLayout(buttons);
    engines->addWidget(hint);
    auto* body = new QHBoxLayout;
    body->addLayout(categories);
    body->addLayout(engines, 1);
    // The widgets above were made without a parent. They become the dialog's children, and are
    // deleted with it, when their layouts are joined to this one.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(box);
}

// Makes the frame hidden and without an owner; the layout that buildLayout adds it to hands it to
// the dialog. offerPlacement fills and shows it.
QFrame* EngineEditorDialog::buildPlacementOffer() {
    m_placement = new QFrame;
    m_placement->setObjectName(QStringLiteral("placementOffer"));
    m_placement->setFrameShape(QFrame::StyledPanel);
    m_placementText = new QLabel;
    m_placementText->setTextFormat(Qt::PlainText); // the engine's name comes from a site
    m_placementText->setWordWrap(true);
    m_placementChoice = new QComboBox;
    m_placementChoice->setObjectName(QStringLiteral("placementChoice"));
    m_placementChoice->setAccessibleName(QStringLiteral("替换哪一个"));
    auto* replace = commandButton(QStringLiteral("replaceEngineButton"), QStringLiteral("替换(&R)"),
                                  QStringLiteral("新的搜索引擎换到所选位置，原来的移到新搜索引擎现在的位置"));
    m_placeTenth = commandButton(QStringLiteral("placeTenthButton"), QStringLiteral("放到第十位(&P)"),
                                 QStringLiteral("新的搜索引擎放到第十位，其后的顺延"));
    auto* keep = commandButton(QStringLiteral("keepPlaceButton"), QStringLiteral("暂不调整(&B)"),
                               QStringLiteral("新的搜索引擎留在现在的位置，以后可以用上移调整"));
    connect(replace, &QPushButton::clicked, this, [this] { guarded([this] { placeOfferedEngine(true); }); });
    connect(m_placeTenth, &QPushButton::clicked, this,
            [this] { guarded([this] { placeOfferedEngine(false); }); });
    connect(keep, &QPushButton::clicked, this, [this] { endPlacementOffer(); });

    auto* choices = new QHBoxLayout;
    choices->addWidget(m_placementChoice, 1);
    choices->addWidget(replace);
    choices->addWidget(m_placeTenth);
    choices->addWidget(keep);
    auto* layout = new QVBoxLayout(m_placement);
    layout->addWidget(m_placementText);
    layout->addLayout(choices);
    m_placement->hide();
    return m_placement;
}

// Reads every category, not just the one to be shown, since changedCategories compares them all
// with m_stored. Drafts from an earlier load are thrown away without a question.
void EngineEditorDialog::load(int category) {
    for (int c = 0; c < SearchCategoryCount; ++c) {
        CategoryFiles read = readCategoryFiles(c);
        m_stored[c] = std::move(read.engines);
        m_cutLines[c] = std::move(read.cutLines);
        m_drafts[c].clear();
        m_drafts[c].reserve(m_stored[c].size());
        // Each draft gets its own index as origin. isUnchanged later rebuilds a draft from that
        // index and compares, so m_stored must keep its order until the next load.
        for (int i = 0; i < m_stored[c].size(); ++i)
            m_drafts[c].append(draftOf(m_stored[c][i], i, i));
    }
    showCategory(category);
}

// Keeps a function that works out a row's figures on demand, for the category shown at the time of
// the call. The table and the placement offer share it. `record` is captured by reference and must
// live as long as the function is in use.
void EngineEditorDialog::showRecord(EngineRecord& record) {
    m_figures = [this, &record](int row) {
        const EngineDraft& draft = m_drafts[m_category].at(row);
        const QList<StoredEngine>& stored = m_stored[m_category];
        // An engine added in the dialog has no stored name to start from, so its bytes come from
        // the draft's name alone.
        const bool known = draft.origin >= 0 && draft.origin < stored.size();
        // The name the files will hold, as the search will send it: a renamed engine has no record yet.
        QByteArray name = known ? stored[draft.origin].name : QByteArray();
        renameGbText(name, draft.name);
        return figuresOf(record.loads({searchCategories()[m_category].folder, name}));
    };
    m_model->setFigures(m_figures);
}

// Puts an engine from outside at the end of a category. showCategory has to come first: the model
// appends to the category shown, and switching afterwards would close the offer and select row 0.
void EngineEditorDialog::addEngine(int category, const EngineDraft& draft) {
    showCategory(category);
    m_model->append(draft);
    const int row = m_model->rowCount() - 1;
    // With six engines present the new one gets row 6, the seventh place, which is searched but
    // takes no keyword, so an offer is made. With four present it gets row 4 and needs none.
    if (!positionIsSearched(row) || !positionTakesKeyword(row))
        offerPlacement(row);
    revealRow(row);
}

void EngineEditorDialog::revealRow(int row) {
    // The table's height is what the layout gives it now, the offer included.
    if (layout())
        layout()->activate();
    selectRow(row);
    // A dialog just shown may still be resized by the desktop: the row is brought into sight once more.
    QTimer::singleShot(0, this, [this, row] {
        // The row may have been deleted before the timer fires.
        if (row < m_model->rowCount())
            m_table->scrollTo(m_model->index(row, EngineTableModel::NameColumn));
    });
}

void EngineEditorDialog::showCategory(int category) {
    // The offer's row number belongs to the category being left and would point at some other
    // engine in the next one.
    endPlacementOffer();
    m_category = category;
    {
        const QScopedValueRollback<bool> switching(m_switching, true);
        m_categories->setCurrentRow(category);
    }
    // The model receives the address of the draft list, not a copy, so a cell edit is in m_drafts
    // at once. An empty category leaves nothing selected, and selectedRow then gives -1.
    m_model->showEngines(&m_drafts[category]);
    if (!m_drafts[category].isEmpty())
        selectRow(0);
}

void EngineEditorDialog::selectRow(int row) {
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QModelIndex cell = m_model->index(row, EngineTableModel::NameColumn);
    // Moves the current cell and the selection together: keys act on the current cell, while
    // selectedRow reads the selection.
    m_table->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect |
                                                         QItemSelectionModel::Rows);
    m_table->scrollTo(cell);
}

int EngineEditorDialog::selectedRow() const {
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.front().row();
}

// Explains why the new engine's place is a poor one and lists the first ten engines it could
// replace. Rows count from 0 and the texts from 1, hence the added ones. The frame stays open
// until a button is pressed or another command ends the offer.
void EngineEditorDialog::offerPlacement(int row) {
    m_offeredRow = row;
    const QList<EngineDraft>& engines = m_drafts[m_category];
    const QString name = QStringLiteral("“%1”").arg(quotedName(engines.at(row).name));
    const bool outside = !positionIsSearched(row);
    m_placementText->setText(
        outside ? QStringLiteral("%1添加在第 %2 位，不参与搜索：每个分类只有前十个搜索引擎参与搜索。"
                                 "可以让它替换前十个中的一个（换下的移到第 %2 位），或者放到第十位"
                                 "（第十位只打开地址，不带关键词）。")
                      .arg(name)
                      .arg(row + 1)
                : QStringLiteral("%1添加在第 %2 位，这个位置只打开地址，不带关键词。"
                                 "可以让它替换前十个中的一个（换下的移到第 %2 位）。")
                      .arg(name)
                      .arg(row + 1));
    m_placementChoice->clear();
    QList<std::optional<double>> rates;
    for (int position = 0; position < std::min<int>(10, int(engines.size())); ++position) {
        // Added before the skip below, so that the index in `rates` stays the position even when
        // the new engine is itself among the first ten.
        rates.append(m_figures ? m_figures(position).successRate() : std::nullopt);
        if (position == row)
            continue;
        QString choice =
            QStringLiteral("第 %1 位：%2").arg(position + 1).arg(quotedName(engines[position].name));
        if (!positionTakesKeyword(position))
            choice += QStringLiteral("（不带关键词）");
        else if (m_figures)
            choice += QStringLiteral("（%1）").arg(figuresText(m_figures(position)));
        // The position travels as item data because the index can differ from it: with the new
        // engine in row 6 left out, item 6 stands for position 7.
        m_placementChoice->addItem(choice, position);
    }
    // findData gives -1 if the suggested position is not in the list; the first entry is then
    // chosen.
    m_placementChoice->setCurrentIndex(
        std::max(m_placementChoice->findData(leastServingPosition(rates, row)), 0));
    // An engine already within the first ten is not offered the tenth place, which would leave it
    // without a keyword just the same.
    m_placeTenth->setVisible(outside && engines.size() > 10);
    m_placement->show();
    m_placementChoice->setFocus();
}

// Called by every command here that adds, removes or moves rows: m_offeredRow is a bare row number
// and would name another engine afterwards. -1 means that no offer is open.
void EngineEditorDialog::endPlacementOffer() {
    m_offeredRow = -1;
    if (m_placement)
        m_placement->hide();
}

void EngineEditorDialog::placeOfferedEngine(bool inPlaceOfChosen) {
    const int row = m_offeredRow;
    if (row < 0)
        return;
    // The tenth place, counted from 0.
    int to = 9;
    if (inPlaceOfChosen) {
        to = m_placementChoice->currentData().toInt();
        // Only two engines change places here, and the rest keep theirs. moveTo instead shifts
        // those in between: from row 12 to 9, the old rows 9, 10 and 11 become 10, 11 and 12.
        m_model->swap(row, to);
    } else {
        m_model->moveTo(row, to);
    }
    endPlacementOffer();
    selectRow(to);
    m_table->setFocus();
}

// Unlike addEngine this makes no placement offer, even past the tenth place; it opens the name
// cell for typing instead.
void EngineEditorDialog::addEmptyEngine() {
    endPlacementOffer();
    m_model->append(EngineDraft{});
    const int row = m_model->rowCount() - 1;
    selectRow(row);
    m_table->setFocus();
    m_table->edit(m_model->index(row, EngineTableModel::NameColumn));
}

void EngineEditorDialog::deleteEngine() {
    const int row = selectedRow();
    if (row < 0)
        return;
    endPlacementOffer();
    m_model->remove(row);
    // The same row number now holds the next engine. Deleting row 4 of five selects row 3, the new
    // last one; emptying the category gives -1, which selectRow ignores.
    selectRow(std::min(row, m_model->rowCount() - 1));
}

void EngineEditorDialog::moveEngine(int step) {
    const int row = selectedRow();
    const int to = row + step;
    // `row` needs its own test: with nothing selected it is -1, and a step down would make `to` a
    // valid 0.
    if (row < 0 || to < 0 || to >= m_model->rowCount())
        return;
    endPlacementOffer();
    m_model->swap(row, to);
    selectRow(to);
}

// Opens the selected engine from its draft, so unsaved edits can be tried. The query is built for
// the row's present position: in a place that takes no keyword, the trial takes none either.
void EngineEditorDialog::tryEngine() {
    const int row = selectedRow();
    if (row < 0) {
        m_dialogs.information(QStringLiteral("请先选中一个搜索引擎。"));
        return;
    }
    const EngineDraft& draft = m_drafts[m_category][row];
    // Must come before the query is built, because the result of keywordEncodingNamed is
    // dereferenced there without a test. A draft with an unknown encoding has to stop here.
    if (const QString problem = draftProblem(draft); !problem.isEmpty()) {
        m_dialogs.information(problem + QStringLiteral("。"));
        return;
    }
    const SplitSearchAddress split = splitSearchAddress(draft.address);
    const EngineQuery engine{toGb(split.head), toGb(split.tail), *keywordEncodingNamed(toGb(draft.encoding)),
                             positionTakesKeyword(row)};
    // Cleared first, so the last trial's result does not stand beside the new one while its page
    // loads.
    m_tryResult->clear();
    if (m_openTry)
        m_openTry(draft.name, buildSearchRequest(engine, m_tryKeyword->text()).url);
    if (m_tryReader)
        m_tryReader(parseResultRule(draft.rule).rule,
                    [label = QPointer<QLabel>(m_tryResult)](const QString& text) {
                        // The reading can finish after the dialog has gone; the guarded pointer is
                        // then null and the text is dropped.
                        if (label)
                            label->setText(text);
                    });
}

// Rebuilds the draft from what was read and compares. Position plays no part, so a moved engine
// counts as unchanged, and so does one whose text was edited and then typed back.
bool EngineEditorDialog::isUnchanged(int category, const EngineDraft& draft) const {
    return draft.origin >= 0 && draft.origin < m_stored[category].size() &&
           draft == draftOf(m_stored[category][draft.origin], draft.origin, draft.origin);
}

bool EngineEditorDialog::everyChangedEngineUsable() {
    for (int category = 0; category < SearchCategoryCount; ++category) {
        for (int row = 0; row < m_drafts[category].size(); ++row) {
            const EngineDraft& draft = m_drafts[category][row];
            // Engines left as read are not checked, so an old fault in the files does not block
            // saving a change elsewhere.
            if (isUnchanged(category, draft))
                continue;
            const std::optional<DraftFault> fault = draftFault(draft);
            if (!fault)
                continue;
            showCategory(category);
            selectRow(row);
            // The next key edits the cell at fault.
            const int column = fault->field == DraftFault::Field::Name      ? EngineTableModel::NameColumn
                               : fault->field == DraftFault::Field::Address ? EngineTableModel::AddressColumn
                               : fault->field == DraftFault::Field::Encoding
                                   ? EngineTableModel::EncodingColumn
                               : fault->field == DraftFault::Field::Rule ? EngineTableModel::RuleColumn
                                                                         : EngineTableModel::SuggestionColumn;
            // Current alone moves the current cell within the row and leaves selectRow's selection
            // as it is.
            m_table->selectionModel()->setCurrentIndex(m_model->index(row, column),
                                                       QItemSelectionModel::Current);
            m_table->setFocus();
            m_dialogs.information(QStringLiteral("%1 第 %2 个搜索引擎：%3。")
                                      .arg(searchCategories()[category].tabCaption)
                                      .arg(row + 1)
                                      .arg(fault->text));
            return false;
        }
    }
    return true;
}

// Builds what a save would write for each category and keeps those that differ from what was read.
// Whole lists are compared, so a deletion or a new order is enough to count as a change.
QList<CategoryEdit> EngineEditorDialog::changedCategories() const {
    QList<CategoryEdit> edits;
    for (int category = 0; category < SearchCategoryCount; ++category) {
        CategoryEdit edit{category, {}, {}};
        for (const EngineDraft& draft : m_drafts[category]) {
            const bool known = draft.origin >= 0 && draft.origin < m_stored[category].size();
            // An engine the user did not touch is written exactly as read.
            edit.engines.append(isUnchanged(category, draft)
                                    ? m_stored[category][draft.origin]
                                    : storedOf(draft, known ? &m_stored[category][draft.origin] : nullptr));
            // Tells where each engine stood when read: with the first of three deleted and a new
            // one added, the origins are 1, 2, -1.
            edit.origins.append(known ? draft.origin : -1);
        }
        if (edit.engines != m_stored[category])
            edits.append(edit);
    }
    return edits;
}

// Looks only at the categories about to be rewritten; a line cut on reading does no harm in a file
// that stays as it is. engineKeptCut gives a negative row when there is none, and otherwise names
// the file for the message.
bool EngineEditorDialog::everyEngineWritableAsRead(const QList<CategoryEdit>& edits) {
    for (const CategoryEdit& edit : edits) {
        QString file;
        const int row = engineKeptCut(edit, m_stored[edit.category], m_cutLines[edit.category], &file);
        if (row < 0)
            continue;
        showCategory(edit.category);
        selectRow(row);
        m_table->setFocus();
        const SearchCategory& category = searchCategories()[edit.category];
        m_dialogs.information(
            QStringLiteral(
                "%1 第 %2 个搜索引擎“%3”：%4/%5 中它的一行超过 %6 字节，读入时只保留了前面部分，"
                "保存会把它截短，所以没有保存。请修改或删除这个搜索引擎，或者先在文件中改短这一行。")
                .arg(category.tabCaption)
                .arg(row + 1)
                .arg(quotedName(m_drafts[edit.category].at(row).name), category.folder, file)
                .arg(LineBuffer::MaxLineBytes));
        return false;
    }
    return true;
}

// The drafts are checked before changedCategories turns them into stored engines for writing. A
// failed check shows the engine concerned and returns with nothing written and the dialog open.
void EngineEditorDialog::save() {
    if (!everyChangedEngineUsable())
        return;
    const QList<CategoryEdit> edits = changedCategories();
    if (!everyEngineWritableAsRead(edits))
        return;
    writeCategoryEngines(edits);
    // Sent after the write, so a listener that reads the files finds the new state; if writing
    // throws, neither this nor accept is reached. With nothing changed the signal still goes out,
    // with an empty list.
    Q_EMIT saved(edits);
    accept();
}
