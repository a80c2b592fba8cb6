/*
 * Lays out a table in fixed-width columns, passing every cell through MakeDisplayText. widths_
 * holds, for each column, the widest of its title and every cell given to AddRow or Fit, and it
 * only ever grows. Printing pads each cell to that width on the side its alignment names. Rows
 * printed one by one through PrintRow line up only if each was passed to Fit before PrintHeader.
 */
#include "text_table.h"

#include <algorithm>

namespace tq {

TTextTable::TTextTable(std::vector<Column> columns) : columns_(std::move(columns)) {
    for (const Column& column : columns_) {
        header_.push_back(MakeDisplayText(column.Title, column.MaxWidth));
        widths_.push_back(header_.back().Width);
    }
}

std::vector<TDisplayText> TTextTable::Cells(const std::vector<std::string>& cells) const {
    std::vector<TDisplayText> row;
    row.reserve(columns_.size());
    // Cells beyond the columns are never looked at, and a missing cell becomes an empty text of
    // width 0.
    for (std::size_t c = 0; c < columns_.size(); ++c)
        row.push_back(c < cells.size() ? MakeDisplayText(cells[c], columns_[c].MaxWidth)
                                       : TDisplayText{});
    return row;
}

void TTextTable::AddRow(const std::vector<std::string>& cells) {
    rows_.push_back(Cells(cells));
    for (std::size_t c = 0; c < columns_.size(); ++c)
        widths_[c] = std::max(widths_[c], rows_.back()[c].Width);
}

void TTextTable::Fit(const std::vector<std::string>& cells) {
    const std::vector<TDisplayText> row = Cells(cells);
    for (std::size_t c = 0; c < columns_.size(); ++c)
        widths_[c] = std::max(widths_[c], row[c].Width);
}

void TTextTable::PrintHeader(std::ostream& out) const {
    PrintRow(out, header_);
    std::vector<TDisplayText> rule;
    for (int width : widths_)
        rule.push_back({std::string(static_cast<std::size_t>(width), '-'), width});
    PrintRow(out, rule);
}

void TTextTable::PrintRow(std::ostream& out, const std::vector<std::string>& cells) const {
    PrintRow(out, Cells(cells));
}

void TTextTable::Print(std::ostream& out) const {
    PrintHeader(out);
    for (const auto& row : rows_) PrintRow(out, row);
}

void TTextTable::PrintRow(std::ostream& out, const std::vector<TDisplayText>& cells) const {
    std::string line;
    for (std::size_t c = 0; c < cells.size(); ++c) {
        const auto padding = static_cast<std::size_t>(widths_[c] - cells[c].Width);
        if (c > 0) line += "  ";
        if (columns_[c].Align == TAlign::Right) line.append(padding, ' ');
        line += cells[c].Text;
        if (columns_[c].Align == TAlign::Left) line.append(padding, ' ');
    }
    // Trailing padding is removed; for a line of only spaces, npos + 1 wraps to 0 and the line
    // becomes empty.
    line.erase(line.find_last_not_of(' ') + 1);
    out << line << '\n';
}

}  // namespace tq
