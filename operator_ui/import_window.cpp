/*
 * Lets the operator pick the sheet, title row and columns to import, and shows the counts before
 * confirming. chooseSheet loads a table from source_, guesses the title row and columns, and has
 * showTable rebuild the preview and the column check boxes. Changes by hand and the setters end in
 * recount, which turns table_ and the state of the boxes into entries_. Guesses are set with
 * signals blocked, so that loading a sheet counts once and not once for each box.
 */
#include "operator_ui/import_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace operator_ui {
namespace {

// Column choices stand side by side, so that a wide sheet does not push the preview away.
constexpr int kChecksPerRow = 6;
// Columns offered, A to IV: a list lies within them, and a sheet with one cell far out (XFD)
// would otherwise make sixteen thousand boxes and table columns.
constexpr qsizetype kShownColumns = 256;

// A, B, … Z, AA, AB …: the columns as the spreadsheet names them.
QString columnName(int column) {
    // There is no digit for zero, hence the n - 1. Example: column 27 starts with n = 28, giving
    // 'B' (27 % 26 = 1), then n = 1, giving 'A': "AB".
    QString name;
    for (int n = column + 1; n > 0; n = (n - 1) / 26) {
        name.prepend(QChar(u'A' + (n - 1) % 26));
    }
    return name;
}

// Rows may differ in length; a table without rows gives 0.
qsizetype widestRow(const office::Table& table) {
    qsizetype widest = 0;
    for (const office::Table::Row row : table) {
        widest = std::max(widest, row.size());
    }
    return widest;
}

} // namespace

// Keeps a reference to `source`, which must outlive the window.
ImportWindow::ImportWindow(office::ImportSource& source, QWidget* parent)
    : QDialog(parent), source_(source) {
    setObjectName(QStringLiteral("窗口_导入"));
    setWindowTitle(QStringLiteral("导入参与名单（预览）"));
    resize(820, 600);

    sheets_ = new QComboBox(this);
    sheets_->setObjectName(QStringLiteral("组合框_工作表"));
    // Hidden sheets are listed too, so an index in the box is also the sheet's index in source_.
    for (int sheet = 0; sheet < source_.sheetNames().size(); ++sheet) {
        sheets_->addItem(source_.sheetHidden(sheet)
                             ? source_.sheetNames()[sheet] + QStringLiteral("（隐藏）")
                             : source_.sheetNames()[sheet]);
    }
    auto* sheetRow = new QHBoxLayout;
    sheetRow->addWidget(new QLabel(QStringLiteral("工作表："), this));
    sheetRow->addWidget(sheets_, 1);
    // With a single sheet there is nothing to choose, so the row is hidden; the box still holds
    // the sheet for chooseSheet.
    const bool severalSheets = source_.sheetNames().size() > 1;
    for (int i = 0; i < sheetRow->count(); ++i) {
        sheetRow->itemAt(i)->widget()->setVisible(severalSheets);
    }

    header_ = new QCheckBox(QStringLiteral("标题行（它和它上面的行都不导入）：第"), this);
    header_->setObjectName(QStringLiteral("复选框_标题行"));
    headerRow_ = new QSpinBox(this);
    headerRow_->setObjectName(QStringLiteral("数字框_标题行"));
    headerRow_->setRange(1, 1);
    auto* headerLine = new QHBoxLayout;
    headerLine->addWidget(header_);
    headerLine->addWidget(headerRow_);
    headerLine->addWidget(new QLabel(QStringLiteral("行"), this));
    headerLine->addStretch(1);

    auto* columnsBox = new QWidget(this);
    columnBoxes_ = new QGridLayout(columnsBox);
    columnBoxes_->setContentsMargins(0, 0, 0, 0);

    preview_ = new QTableWidget(this);
    preview_->setObjectName(QStringLiteral("表格_预览"));
    preview_->setEditTriggers(QAbstractItemView::NoEditTriggers);

    counts_ = new QLabel(this);
    counts_->setObjectName(QStringLiteral("标签_统计"));
    counts_->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(this);
    confirm_ = buttons->addButton(QStringLiteral("导入"), QDialogButtonBox::AcceptRole);
    confirm_->setObjectName(QStringLiteral("按钮_导入"));
    confirm_->setDefault(true);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(sheetRow);
    layout->addWidget(new QLabel(
        QStringLiteral("每条参与者由勾选的列组成（多列时以空格相连，例如 工号 + 姓名）："), this));
    layout->addWidget(columnsBox);
    layout->addLayout(headerLine);
    layout->addWidget(new QLabel(QStringLiteral("文件的前 %1 行：").arg(kPreviewRows), this));
    layout->addWidget(preview_, 1);
    layout->addWidget(counts_);
    layout->addWidget(buttons);

    // Connected only now, because filling sheets_ above already changes its current index, and the
    // slots use widgets made after it.
    connect(sheets_, &QComboBox::currentIndexChanged, this, &ImportWindow::chooseSheet);
    connect(header_, &QCheckBox::toggled, this, &ImportWindow::recount);
    connect(headerRow_, &QSpinBox::valueChanged, this, &ImportWindow::recount);
    chooseSheet(source_.firstVisibleSheet());
}

void ImportWindow::chooseSheet(int index) {
    // Moves the box along when the call comes from code. The second call finds the index already
    // current and goes on, so the sheet is loaded once.
    if (sheets_->currentIndex() != index && index < sheets_->count()) {
        sheets_->setCurrentIndex(index); // comes back here through the signal
        return;
    }
    // table_ may be empty; an empty table then takes its place for the guesses and the preview.
    table_ = source_.table(index);
    const office::Table none;
    const office::Table& table = table_ ? *table_ : none;
    const std::optional<int> header = office::guessHeaderRow(table);
    const std::vector<int> columns = office::guessColumns(table, header);
    // Must come before setColumns, which ticks the check boxes made here.
    showTable();
    const QSignalBlocker quietCheck(header_);
    const QSignalBlocker quietRow(headerRow_);
    // The range is set before the value, since a spin box clamps a value to its range. An empty
    // table still gets the range 1 to 1.
    headerRow_->setRange(1, static_cast<int>(std::max<std::size_t>(table.size(), 1)));
    header_->setChecked(header.has_value());
    // Rows count from 0 in the code and from 1 on screen: a guessed row 2 shows as 3. Without a
    // guess the box shows 1.
    headerRow_->setValue(header.value_or(0) + 1);
    setColumns(columns);
}

void ImportWindow::showTable() {
    // Deleting a check box also takes it out of the grid, so the new ones find their places free.
    for (QCheckBox* check : columnChecks_) {
        delete check;
    }
    columnChecks_.clear();
    const office::Table none;
    const office::Table& table = table_ ? *table_ : none;
    // At least one column is shown, even for an empty table; a row of 300 cells gives 256.
    const int width = static_cast<int>(std::clamp<qsizetype>(widestRow(table), 1, kShownColumns));
    const int rows = static_cast<int>(std::min<std::size_t>(table.size(), kPreviewRows));
    // The boxes carry the guessed title row's titles, or the first row's.
    const std::size_t titleRow =
        static_cast<std::size_t>(office::guessHeaderRow(table).value_or(0));
    const std::optional<office::Table::Row> titles =
        titleRow < table.size() ? std::optional(table[titleRow]) : std::nullopt;
    // Also deletes the items and headings of the previous sheet, but not the table's dimensions,
    // which are set next.
    preview_->clear();
    preview_->setColumnCount(width);
    preview_->setRowCount(rows);
    QStringList columnTitles;
    for (int column = 0; column < width; ++column) {
        columnTitles << columnName(column);
        const QString title = titles ? (*titles)[column].left(20).toString() : QString();
        auto* check = new QCheckBox(QStringLiteral("%1 列 %2").arg(columnName(column), title));
        check->setObjectName(QStringLiteral("复选框_列%1").arg(column + 1));
        connect(check, &QCheckBox::toggled, this, &ImportWindow::recount);
        // Fills the grid row by row: column 7 goes to grid row 1, place 1.
        columnBoxes_->addWidget(check, column / kChecksPerRow, column % kChecksPerRow);
        columnChecks_.push_back(check);
    }
    preview_->setHorizontalHeaderLabels(columnTitles);
    for (int row = 0; row < rows; ++row) {
        const office::Table::Row cells = table[static_cast<std::size_t>(row)];
        // A row shorter than the widest leaves its remaining cells without an item; cells past the
        // shown width are left out.
        for (int column = 0; column < std::min<qsizetype>(cells.size(), width); ++column) {
            // The table widget takes ownership of the item.
            preview_->setItem(row, column, new QTableWidgetItem(cells[column].toString()));
        }
    }
    preview_->resizeColumnsToContents();
}

void ImportWindow::setHeader(bool header) {
    header_->setChecked(header);
    // Called directly as well, because setChecked signals nothing when the state stays the same.
    recount();
}

void ImportWindow::setHeaderRow(std::optional<int> row) {
    // Two changes, but one recount at the end. Without a row the number stays in its box and is
    // ignored, as headerRow looks at the check box first.
    const QSignalBlocker quietCheck(header_);
    const QSignalBlocker quietRow(headerRow_);
    header_->setChecked(row.has_value());
    if (row) {
        headerRow_->setValue(*row + 1);
    }
    recount();
}

std::optional<int> ImportWindow::headerRow() const {
    // Back from the number on screen to a row index: 3 gives 2.
    return header_->isChecked() ? std::optional(headerRow_->value() - 1) : std::nullopt;
}

// Boxes not in `columns` are unticked, and an index without a box is ignored.
void ImportWindow::setColumns(const std::vector<int>& columns) {
    for (std::size_t column = 0; column < columnChecks_.size(); ++column) {
        const QSignalBlocker quiet(columnChecks_[column]);
        columnChecks_[column]->setChecked(
            std::find(columns.begin(), columns.end(), static_cast<int>(column)) != columns.end());
    }
    recount();
}

// In the order of the sheet, whatever order the boxes were ticked in.
std::vector<int> ImportWindow::columns() const {
    std::vector<int> chosen;
    for (std::size_t column = 0; column < columnChecks_.size(); ++column) {
        if (columnChecks_[column]->isChecked()) {
            chosen.push_back(static_cast<int>(column));
        }
    }
    return chosen;
}

void ImportWindow::recount() {
    // An error in the source comes first: it replaces the counts, and the old entries are dropped
    // so that none from an earlier sheet remain.
    if (!source_.error().isEmpty()) {
        entries_ = {};
        counts_->setText(source_.error());
        confirm_->setEnabled(false);
        return;
    }
    headerRow_->setEnabled(header_->isChecked());
    entries_ = table_ ? office::importedEntries(*table_, columns(), headerRow())
                      : office::ImportedEntries{};
    counts_->setText(office::importCounts(entries_));
    // With no entries there is nothing to import, so the dialog can only be cancelled until the
    // choice changes.
    confirm_->setEnabled(!entries_.entries.isEmpty());
}

} // namespace operator_ui
