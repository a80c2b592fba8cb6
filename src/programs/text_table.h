#pragma once
// Aligned text tables for the terminal; widths count characters as the terminal shows them.

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "utf8_text.h"

namespace tq {

enum class TAlign { Left, Right };

class TTextTable {
  public:
    struct Column {
        std::string Title;
        TAlign Align = TAlign::Left;
        int MaxWidth = 40;  // longer cells are cut with an ellipsis
    };

    explicit TTextTable(std::vector<Column> columns);

    // Adds a row; missing cells are empty, extra cells are ignored.
    void AddRow(const std::vector<std::string>& cells);
    // Header, a rule, then the rows; columns are two spaces apart.
    void Print(std::ostream& out) const;

    // For rows printed as they come rather than kept: widens the columns for a row without
    // adding it; then the header and the rule, then each row printed at once.
    void Fit(const std::vector<std::string>& cells);
    void PrintHeader(std::ostream& out) const;
    void PrintRow(std::ostream& out, const std::vector<std::string>& cells) const;

  private:
    std::vector<TDisplayText> Cells(const std::vector<std::string>& cells) const;
    void PrintRow(std::ostream& out, const std::vector<TDisplayText>& cells) const;

    std::vector<Column> columns_;
    std::vector<TDisplayText> header_;
    std::vector<std::vector<TDisplayText>> rows_;
    std::vector<int> widths_;
};

}  // namespace tq
