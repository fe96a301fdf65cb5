#include "search/EngineEditorDialog.h"

#include "core/CommandGuard.h"
#include "core/Dialogs.h"
#include "core/GbText.h"
#include "search/KeywordEncoding.h"
#include "search/SearchAddress.h"
#include "search/SearchUrl.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

enum Column { NameColumn, AddressColumn, EncodingColumn, NoteColumn, ColumnCount };

const QStringList EncodingChoices{QStringLiteral("UTF-8"), QStringLiteral("GBK"), QStringLiteral("GB18030"),
                                  QStringLiteral("GB2312"), QStringLiteral("Big5")};

QString positionNote(int position) {
    if (!positionIsSearched(position))
        return QStringLiteral("不参与搜索（只用前十个）");
    if (!positionTakesKeyword(position))
        return QStringLiteral("只打开地址，不带关键词");
    return QString();
}

QPushButton* commandButton(const QString& name, const QString& caption, const QString& hint) {
    auto* button = new QPushButton(caption);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setAutoDefault(false);
    return button;
}

} // namespace

EngineEditorDialog::EngineEditorDialog(Dialogs& dialogs, AddressOpener openInNewPage, QWidget* parent)
    : QDialog(parent), m_dialogs(dialogs), m_openInNewPage(std::move(openInNewPage)) {
    setObjectName(QStringLiteral("EngineEditorDialog"));
    setWindowTitle(QStringLiteral("搜索引擎设置"));
    buildLayout();
    resize(960, 500);
}

void EngineEditorDialog::guarded(const std::function<void()>& command) {
    runGuarded(m_dialogs, command);
}

void EngineEditorDialog::buildLayout() {
    m_categories = new QListWidget;
    m_categories->setObjectName(QStringLiteral("categoryList"));
    for (const SearchCategory& category : searchCategories())
        m_categories->addItem(category.tabCaption);
    m_categories->setFixedWidth(110);
    connect(m_categories, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && !m_filling)
            showCategory(row);
    });

    m_table = new QTableWidget(0, ColumnCount);
    m_table->setObjectName(QStringLiteral("engineTable"));
    m_table->setHorizontalHeaderLabels(
        {QStringLiteral("名称"), QStringLiteral("搜索地址"), QStringLiteral("编码"), QStringLiteral("说明")});
    // Addresses stay on one line, shortened in the middle so both ends show; the tool tip holds them whole.
    m_table->setWordWrap(false);
    m_table->setTextElideMode(Qt::ElideMiddle);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    QHeaderView* header = m_table->horizontalHeader();
    header->setSectionResizeMode(AddressColumn, QHeaderView::Stretch);
    m_table->setColumnWidth(NameColumn, 130);
    m_table->setColumnWidth(EncodingColumn, 90);
    m_table->setColumnWidth(NoteColumn, 160);
    connect(m_table, &QTableWidget::cellChanged, this, [this](int row, int column) {
        if (!m_filling)
            takeCell(row, column);
    });

    auto* add = commandButton(QStringLiteral("addEngineButton"), QStringLiteral("添加"),
                              QStringLiteral("在本分类末尾添加一个搜索引擎"));
    auto* remove = commandButton(QStringLiteral("deleteEngineButton"), QStringLiteral("删除"),
                                 QStringLiteral("删除选中的搜索引擎"));
    auto* up = commandButton(QStringLiteral("moveUpButton"), QStringLiteral("上移"),
                             QStringLiteral("把选中的搜索引擎向前移一位"));
    auto* down = commandButton(QStringLiteral("moveDownButton"), QStringLiteral("下移"),
                               QStringLiteral("把选中的搜索引擎向后移一位"));
    connect(add, &QPushButton::clicked, this, [this] { guarded([this] { addEmptyEngine(); }); });
    connect(remove, &QPushButton::clicked, this, [this] { guarded([this] { deleteEngine(); }); });
    connect(up, &QPushButton::clicked, this, [this] { guarded([this] { moveEngine(-1); }); });
    connect(down, &QPushButton::clicked, this, [this] { guarded([this] { moveEngine(1); }); });

    m_tryKeyword = new QLineEdit;
    m_tryKeyword->setObjectName(QStringLiteral("tryKeywordField"));
    m_tryKeyword->setPlaceholderText(QStringLiteral("关键词"));
    m_tryKeyword->setMaximumWidth(160);
    auto* tryIt = commandButton(QStringLiteral("tryEngineButton"), QStringLiteral("试一试"),
                                QStringLiteral("用这个关键词在一个新页面中打开选中的搜索引擎"));
    connect(tryIt, &QPushButton::clicked, this, [this] { guarded([this] { tryEngine(); }); });

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {add, remove, up, down})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(m_tryKeyword);
    buttons->addWidget(tryIt);

    auto* hint = new QLabel(QStringLiteral(
        "搜索地址中用 %s 表示关键词的位置；没有 %s 时关键词加在地址末尾。地址中原有的 %s 文字写作 %%s。"
        "每个分类只有前十个搜索引擎参与搜索，第七个和第十个只打开地址，不带关键词。"));
    hint->setObjectName(QStringLiteral("engineEditorHint"));
    hint->setWordWrap(true);

    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    box->setObjectName(QStringLiteral("engineEditorButtons"));
    box->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("okButton"));
    box->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancelButton"));
    connect(box, &QDialogButtonBox::accepted, this, [this] { guarded([this] { save(); }); });
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* engines = new QVBoxLayout;
    engines->addWidget(m_table, 1);
    engines->addLayout(buttons);
    engines->addWidget(hint);
    auto* body = new QHBoxLayout;
    body->addWidget(m_categories);
    body->addLayout(engines, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(box);
}

void EngineEditorDialog::load(int category) {
    for (int c = 0; c < SearchCategoryCount; ++c) {
        m_stored[c] = readCategoryEngines(c);
        m_drafts[c].clear();
        for (int i = 0; i < m_stored[c].size(); ++i)
            m_drafts[c].append(draftOf(m_stored[c][i], i, i));
    }
    showCategory(category);
}

void EngineEditorDialog::addEngine(int category, const EngineDraft& draft) {
    showCategory(category);
    m_drafts[category].append(draft);
    fillTable();
    selectRow(int(m_drafts[category].size()) - 1);
}

void EngineEditorDialog::showCategory(int category) {
    m_category = category;
    {
        const QScopedValueRollback<bool> filling(m_filling, true);
        m_categories->setCurrentRow(category);
    }
    fillTable();
    if (!m_drafts[category].isEmpty())
        selectRow(0);
}

void EngineEditorDialog::fillTable() {
    const QScopedValueRollback<bool> filling(m_filling, true);
    m_table->clearContents();
    m_table->setRowCount(int(m_drafts[m_category].size()));
    for (int row = 0; row < m_table->rowCount(); ++row)
        fillRow(row);
}

void EngineEditorDialog::fillRow(int row) {
    const EngineDraft& draft = m_drafts[m_category][row];
    auto* name = new QTableWidgetItem(draft.name);
    auto* address = new QTableWidgetItem(draft.address);
    address->setToolTip(draft.address);
    auto* note = new QTableWidgetItem(positionNote(row));
    note->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (!positionIsSearched(row))
        for (QTableWidgetItem* item : {name, address, note})
            item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
    m_table->setItem(row, NameColumn, name);
    m_table->setItem(row, AddressColumn, address);
    m_table->setItem(row, NoteColumn, note);

    auto* encoding = new QComboBox;
    encoding->setObjectName(QStringLiteral("encodingChoice%1").arg(row + 1));
    encoding->addItems(EncodingChoices);
    const QString written = draft.encoding.trimmed();
    int index = written.isEmpty() ? 0 : -1;
    for (int i = 0; i < EncodingChoices.size() && index < 0; ++i)
        if (EncodingChoices[i].compare(written, Qt::CaseInsensitive) == 0)
            index = i;
    if (index < 0) {
        // A name the search does not know stays shown as the file has it, so that OK can say so.
        encoding->addItem(draft.encoding);
        index = encoding->count() - 1;
    }
    encoding->setCurrentIndex(index);
    connect(encoding, &QComboBox::currentIndexChanged, this, [this, encoding] {
        // The combo may have moved rows since it was made; its row is where it stands now.
        for (int r = 0; r < m_table->rowCount(); ++r)
            if (m_table->cellWidget(r, EncodingColumn) == encoding)
                m_drafts[m_category][r].encoding = encoding->currentText();
    });
    m_table->setCellWidget(row, EncodingColumn, encoding);
}

void EngineEditorDialog::takeCell(int row, int column) {
    if (row < 0 || row >= m_drafts[m_category].size())
        return;
    QTableWidgetItem* item = m_table->item(row, column);
    if (!item)
        return;
    EngineDraft& draft = m_drafts[m_category][row];
    if (column == NameColumn) {
        draft.name = item->text();
    } else if (column == AddressColumn) {
        draft.address = item->text();
        const QScopedValueRollback<bool> filling(m_filling, true);
        item->setToolTip(draft.address);
    }
}

void EngineEditorDialog::selectRow(int row) {
    if (row < 0 || row >= m_table->rowCount())
        return;
    m_table->selectRow(row);
    m_table->setCurrentCell(row, NameColumn);
    m_table->scrollToItem(m_table->item(row, NameColumn));
}

int EngineEditorDialog::selectedRow() const {
    const QList<QTableWidgetSelectionRange> ranges = m_table->selectedRanges();
    return ranges.isEmpty() ? -1 : ranges.front().topRow();
}

void EngineEditorDialog::addEmptyEngine() {
    addEngine(m_category, EngineDraft{});
    m_table->editItem(m_table->item(selectedRow(), NameColumn));
}

void EngineEditorDialog::deleteEngine() {
    const int row = selectedRow();
    if (row < 0)
        return;
    m_drafts[m_category].removeAt(row);
    fillTable();
    selectRow(std::min(row, int(m_drafts[m_category].size()) - 1));
}

void EngineEditorDialog::moveEngine(int step) {
    const int row = selectedRow();
    const int to = row + step;
    if (row < 0 || to < 0 || to >= m_drafts[m_category].size())
        return;
    m_drafts[m_category].swapItemsAt(row, to);
    fillTable();
    selectRow(to);
}

void EngineEditorDialog::tryEngine() {
    const int row = selectedRow();
    if (row < 0) {
        m_dialogs.information(QStringLiteral("请先选中一个搜索引擎"));
        return;
    }
    const EngineDraft& draft = m_drafts[m_category][row];
    if (const QString problem = draftProblem(draft); !problem.isEmpty()) {
        m_dialogs.information(problem);
        return;
    }
    const SplitSearchAddress split = splitSearchAddress(draft.address);
    const EngineQuery engine{toGb(split.head), toGb(split.tail), *keywordEncodingNamed(toGb(draft.encoding)),
                             positionTakesKeyword(row)};
    if (m_openInNewPage)
        m_openInNewPage(buildSearchRequest(engine, m_tryKeyword->text()).url);
}

bool EngineEditorDialog::isUnchanged(int category, const EngineDraft& draft) const {
    return draft.origin >= 0 && draft.origin < m_stored[category].size() &&
           draft == draftOf(m_stored[category][draft.origin], draft.origin, draft.origin);
}

bool EngineEditorDialog::everyChangedEngineUsable() {
    for (int category = 0; category < SearchCategoryCount; ++category) {
        for (int row = 0; row < m_drafts[category].size(); ++row) {
            const EngineDraft& draft = m_drafts[category][row];
            if (isUnchanged(category, draft))
                continue;
            const QString problem = draftProblem(draft);
            if (problem.isEmpty())
                continue;
            showCategory(category);
            selectRow(row);
            m_dialogs.information(QStringLiteral("%1 第 %2 个搜索引擎: %3")
                                      .arg(searchCategories()[category].tabCaption)
                                      .arg(row + 1)
                                      .arg(problem));
            return false;
        }
    }
    return true;
}

QList<CategoryEdit> EngineEditorDialog::changedCategories() const {
    QList<CategoryEdit> edits;
    for (int category = 0; category < SearchCategoryCount; ++category) {
        CategoryEdit edit{category, {}, {}};
        for (const EngineDraft& draft : m_drafts[category]) {
            const bool known = draft.origin >= 0 && draft.origin < m_stored[category].size();
            edit.engines.append(storedOf(draft, known ? &m_stored[category][draft.origin] : nullptr));
            edit.origins.append(known ? draft.origin : -1);
        }
        if (edit.engines != m_stored[category])
            edits.append(edit);
    }
    return edits;
}

void EngineEditorDialog::save() {
    if (!everyChangedEngineUsable())
        return;
    const QList<CategoryEdit> edits = changedCategories();
    writeCategoryEngines(edits);
    Q_EMIT saved(edits);
    accept();
}
