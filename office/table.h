#pragma once
// A table read from a file: rows of text cells, each row as long as the file made it. The
// cells' text is kept in one buffer, each cell as where its text begins and ends there: a list
// of 200,000 rows holds its text and eight bytes a cell, not a string object (and an
// allocation) for each cell, and a text that many cells share (a department, a shared string
// of a workbook) is kept once.
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace office {

class Table {
  public:
    // One row's cells, valid while the table is unchanged.
    class Row {
      public:
        class Iterator {
          public:
            Iterator(const Row& row, qsizetype column) : row_(&row), column_(column) {}
            QStringView operator*() const { return (*row_)[column_]; }
            Iterator& operator++() {
                ++column_;
                return *this;
            }
            bool operator!=(const Iterator& other) const { return column_ != other.column_; }

          private:
            const Row* row_;
            qsizetype column_;
        };

        qsizetype size() const { return static_cast<qsizetype>(cells_); }
        bool isEmpty() const { return cells_ == 0; }
        // The cell's text; empty beyond the row's end.
        QStringView operator[](qsizetype column) const;
        Iterator begin() const { return {*this, 0}; }
        Iterator end() const { return {*this, size()}; }
        QStringList toList() const;

      private:
        friend class Table;
        Row(const Table& table, std::size_t first, std::size_t cells)
            : table_(&table), first_(first), cells_(cells) {}
        const Table* table_;
        std::size_t first_; // index of the row's first cell
        std::size_t cells_;
    };

    class Iterator {
      public:
        Iterator(const Table& table, std::size_t row) : table_(&table), row_(row) {}
        Row operator*() const { return (*table_)[row_]; }
        Iterator& operator++() {
            ++row_;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return row_ != other.row_; }

      private:
        const Table* table_;
        std::size_t row_;
    };

    // A text kept in the table, for any number of cells.
    struct Text {
        std::uint32_t begin = 0;
        std::uint32_t end = 0;
    };

    Table() = default;
    Table(std::initializer_list<QStringList> rows);

    std::size_t size() const { return rowEnds_.size(); }
    bool empty() const { return rowEnds_.empty(); }
    Row operator[](std::size_t row) const;
    Row front() const { return (*this)[0]; }
    Iterator begin() const { return {*this, 0}; }
    Iterator end() const { return {*this, size()}; }

    // Building: rows and cells are added at the end. Text beyond four gigacharacters is no
    // table's (the readers' limits stop far below).
    void appendRow();
    void appendRow(const QStringList& cells);
    // To the last row, which appendRow made.
    void appendCell(QStringView text) { appendCell(keep(text)); }
    void appendCell(Text text);
    Text keep(QStringView text);
    // The spare room of the buffers given back, once the table is complete.
    void squeeze();

    friend bool operator==(const Table& a, const Table& b);
    friend bool operator!=(const Table& a, const Table& b) { return !(a == b); }

  private:
    QString text_;
    std::vector<Text> cells_;
    std::vector<std::uint32_t> rowEnds_; // where each row's cells end in cells_
};

} // namespace office
