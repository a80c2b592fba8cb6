/*
 * Stores the option tables' texts in its own row-major vector and draws and edits them through the
 * TDrawGrid hooks. SetRowCount keeps that vector the same size as the grid, and every cell access
 * checks HasCell first, so reading outside the grid gives an empty string and writing outside it
 * does nothing. Text typed into the in-place editor arrives in SetEditText, which stores it and
 * then calls OnCellEdited. Focus on the grid or on its editor emits entered, and the event filter
 * on the editor lets the key rule take a key before the editor sees it.
 */
#include "options_dialog_table.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <algorithm>

namespace tq {

namespace {

// The title row plus one row for entries; kTextMargin is the gap in pixels at each side of a
// cell's text.
constexpr int kMinRows = 2;
constexpr int kTextMargin = 2;

}  // namespace

TOptionTable::TOptionTable(int columns, int columnWidth, QWidget* parent)
    : TDrawGrid(parent), columnWidth_(columnWidth) {
    // One fixed row for the titles and no fixed columns; the filter on the in-place editor is what
    // lets eventFilter see the editor's focus and keys.
    TDrawGrid::SetColCount(columns);
    SetFixedCols(0);
    SetFixedRows(1);
    SetRowCount(kMinRows);
    SetOptions(goEditing);
    FitToFont();
    InplaceEditor()->installEventFilter(this);
}

void TOptionTable::SetRowCount(int rows) {
    // Each row is resized to the column count, so cells_ always matches the grid; SetRowCount(0)
    // still gives 2 rows, and shrinking drops the texts of the removed rows.
    rows = std::max(rows, kMinRows);
    cells_.resize(static_cast<std::size_t>(rows));
    for (auto& row : cells_) row.resize(static_cast<std::size_t>(ColCount()));
    TDrawGrid::SetRowCount(rows);
}

bool TOptionTable::HasCell(int col, int row) const {
    return row >= 0 && row < RowCount() && col >= 0 && col < ColCount();
}

std::string TOptionTable::Cell(int col, int row) const {
    if (!HasCell(col, row)) return {};
    return cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

void TOptionTable::SetCell(int col, int row, const std::string& text) {
    if (!HasCell(col, row)) return;
    cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = text;
    InvalidateCell(col, row);
}

void TOptionTable::SetCurrentRow(int row) { SetCurrentCell(Col(), row); }

void TOptionTable::ResetRows(int rows) {
    // Cells are cleared before the resize, so the rows that are kept come out empty just like the
    // new ones.
    for (auto& row : cells_) std::fill(row.begin(), row.end(), std::string());
    SetRowCount(rows);
    SetCurrentCell(0, 1);
    InvalidateGrid();
}

int TOptionTable::FilledRows(int column) const {
    // Example: with 4 rows whose last cell in `column` is blank the result is 2; with a filled
    // last cell it is 3.
    const int last = RowCount() - 1;
    return IsBlank(Cell(column, last)) ? last - 1 : last;
}

void TOptionTable::FitToFont() {
    const QFontMetrics metrics(font());
    SetDefaultRowHeight(metrics.height() + 4);
    for (int col = 0; col < ColCount(); ++col) {
        // The title's width plus the margin on both sides and 2 more pixels; the wider of this and
        // columnWidth_ wins.
        const int titleWidth = metrics.horizontalAdvance(CellText(col, 0)) + 2 * kTextMargin + 2;
        SetColWidth(col, std::max(columnWidth_, titleWidth));
    }
}

void TOptionTable::DrawCell(QPainter& painter, int col, int row, const QRect& rect,
                            TGridDrawState /*state*/) {
    painter.drawText(rect.adjusted(kTextMargin, 0, -kTextMargin, 0),
                     Qt::AlignLeft | Qt::AlignVCenter, CellText(col, row));
}

// Row 0 holds the titles and cannot be edited.
bool TOptionTable::CanEditCell(int col, int row) { return HasCell(col, row) && row > 0; }

QString TOptionTable::GetEditText(int col, int row) { return CellText(col, row); }

// Typed text is written straight into cells_ and only then reported, so OnCellEdited already sees
// the new text.
void TOptionTable::SetEditText(int col, int row, const QString& text) {
    if (!HasCell(col, row)) return;
    cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = text.toStdString();
    InvalidateCell(col, row);
    if (OnCellEdited) OnCellEdited(col, row);
}

void TOptionTable::focusInEvent(QFocusEvent* event) {
    TDrawGrid::focusInEvent(event);
    emit entered();
}

// Keys typed into the editor meet the key rule first; the editor's focus counts as the table's.
bool TOptionTable::eventFilter(QObject* watched, QEvent* event) {
    if (watched == InplaceEditor()) {
        if (event->type() == QEvent::FocusIn) emit entered();
        // Returning true consumes the key, so the editor never gets it.
        if (event->type() == QEvent::KeyPress && keyRule_ &&
            keyRule_(Col(), Row(), *static_cast<QKeyEvent*>(event))) {
            return true;
        }
    }
    return TDrawGrid::eventFilter(watched, event);
}

}  // namespace tq
