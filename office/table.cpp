#include "table.h"

#include <algorithm>

namespace office {

QStringView Table::Row::operator[](qsizetype column) const {
    if (column < 0 || static_cast<std::size_t>(column) >= cells_) {
        return {};
    }
    const Text text = table_->cells_[first_ + static_cast<std::size_t>(column)];
    return QStringView(table_->text_).sliced(text.begin, text.end - text.begin);
}

QStringList Table::Row::toList() const {
    QStringList cells;
    cells.reserve(size());
    for (const QStringView cell : *this) {
        cells << cell.toString();
    }
    return cells;
}

Table::Table(std::initializer_list<QStringList> rows) {
    for (const QStringList& cells : rows) {
        appendRow(cells);
    }
}

Table::Row Table::operator[](std::size_t row) const {
    const std::size_t first = row == 0 ? 0 : rowEnds_[row - 1];
    return Row(*this, first, rowEnds_[row] - first);
}

void Table::appendRow() {
    rowEnds_.push_back(static_cast<std::uint32_t>(cells_.size()));
}

void Table::appendRow(const QStringList& cells) {
    appendRow();
    for (const QString& cell : cells) {
        appendCell(cell);
    }
}

Table::Text Table::keep(QStringView text) {
    // Most cells are a few characters: copied here, without QString::append's checks.
    const qsizetype begin = text_.size();
    if (text_.capacity() < begin + text.size()) {
        text_.reserve(std::max(2 * text_.capacity(), begin + text.size()));
    }
    text_.resize(begin + text.size());
    std::copy(text.begin(), text.end(), text_.data() + begin);
    return {static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(text_.size())};
}

void Table::appendCell(Text text) {
    cells_.push_back(text);
    rowEnds_.back() = static_cast<std::uint32_t>(cells_.size());
}

void Table::squeeze() {
    text_.squeeze();
    cells_.shrink_to_fit();
    rowEnds_.shrink_to_fit();
}

bool operator==(const Table& a, const Table& b) {
    if (a.rowEnds_ != b.rowEnds_) {
        return false;
    }
    for (std::size_t cell = 0; cell < a.cells_.size(); ++cell) {
        const auto text = [cell](const Table& table) {
            const Table::Text place = table.cells_[cell];
            return QStringView(table.text_).sliced(place.begin, place.end - place.begin);
        };
        if (text(a) != text(b)) {
            return false;
        }
    }
    return true;
}

} // namespace office
