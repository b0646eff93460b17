#pragma once
// The preview of 导入参与名单…: the file's first rows as a table, the columns that make an
// entry, which row holds the titles (nothing above it is imported), and what the import
// would give.
#include "office/list_import.h"

#include <QDialog>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QGridLayout;

namespace operator_ui {

class ImportWindow : public QDialog {
    Q_OBJECT
  public:
    // Rows shown in the preview; the counts cover the whole sheet.
    static constexpr int kPreviewRows = 20;

    ImportWindow(office::ImportSource& source, QWidget* parent = nullptr);

    // What confirming would import now.
    const office::ImportedEntries& entries() const { return entries_; }

    // The same as the operator's clicks (tests, and the window's own controls).
    void chooseSheet(int index);
    void setHeader(bool header);
    void setHeaderRow(std::optional<int> row);
    void setColumns(const std::vector<int>& columns);
    std::vector<int> columns() const;
    std::optional<int> headerRow() const;

  private:
    void showTable();
    void recount();

    office::ImportSource& source_;
    const office::Table* table_ = nullptr;
    office::ImportedEntries entries_;
    QComboBox* sheets_;
    QCheckBox* header_;
    QSpinBox* headerRow_;
    QGridLayout* columnBoxes_;
    std::vector<QCheckBox*> columnChecks_;
    QTableWidget* preview_;
    QLabel* counts_;
    QPushButton* confirm_;
};

} // namespace operator_ui
