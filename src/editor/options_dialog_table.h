#pragma once
// TOptionTable: the editable text tables of the Options dialog (the category table and the two
// letter tables). Row 0 holds the column titles; every other cell is edited in place with the
// editor always open. The table keeps its texts itself and reports every edit, so the dialog can
// keep a blank last row and its totals up to date; a key rule lets the dialog decide what a key
// typed into a cell does.

#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "draw_grid.h"
#include "gbutils.h"

class QKeyEvent;

namespace tq {

class TOptionTable : public TDrawGrid, public TStringTable {
    Q_OBJECT

  public:
    // Decides about a key typed into cell (col, row): true when the rule handled it and the
    // editor must not see it.
    using TKeyRule = std::function<bool(int col, int row, const QKeyEvent& key)>;
    // A cell's text changed by typing or by a key rule.
    using TCellEdited = std::function<void(int col, int row)>;

    // A table of `columns` columns of `columnWidth` pixels, a title row and one blank row.
    TOptionTable(int columns, int columnWidth, QWidget* parent = nullptr);

    // ---- TStringTable. The title row and one more row always remain, so the row count is at
    // least 2.
    int RowCount() const override { return TDrawGrid::RowCount(); }
    void SetRowCount(int rows) override;
    int ColCount() const override { return TDrawGrid::ColCount(); }
    std::string Cell(int col, int row) const override;
    void SetCell(int col, int row, const std::string& text) override;
    int CurrentRow() const override { return Row(); }
    void SetCurrentRow(int row) override;

    QString CellText(int col, int row) const { return QString::fromStdString(Cell(col, row)); }
    // Empties every cell, then sets the row count and makes row 1 current.
    void ResetRows(int rows);
    // Rows 1 to FilledRows() hold entries: every row but the last, and the last one too when
    // its cell in `column` is not blank.
    int FilledRows(int column) const;
    // Sizes for the table's font: rows as high as the text plus 4 pixels; columns keep their
    // width unless their title needs more.
    void FitToFont();

    void SetKeyRule(TKeyRule rule) { keyRule_ = std::move(rule); }
    TCellEdited OnCellEdited;

  signals:
    // The focus came into the table or its editor.
    void entered();

  protected:
    void DrawCell(QPainter& painter, int col, int row, const QRect& rect,
                  TGridDrawState state) override;
    bool CanEditCell(int col, int row) override;
    QString GetEditText(int col, int row) override;
    void SetEditText(int col, int row, const QString& text) override;
    void focusInEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool HasCell(int col, int row) const;

    // cells_[row][col]
    std::vector<std::vector<std::string>> cells_;
    int columnWidth_;
    TKeyRule keyRule_;
};

}  // namespace tq
