/*
 * A scrolling grid widget that paints its cells through the DrawCell hook and keeps fixed header
 * rows and columns in place. Columns have their own widths and rows share one height. Scrolling
 * counts whole rows and columns: the scroll bar values are topRow_ and leftCol_, which
 * scrollContentsBy copies in. The current cell and anchor_ span the selection; keys and the mouse
 * change it through MoveCurrent, which asks SelectCell, scrolls the cell into view and reloads the
 * in-place editor. The editor is a line edit laid over the current cell; it offers its keys to
 * HandleKey first and reports edits through SetEditText. Mouse drags run in one mode at a time:
 * column sizing, range selecting, or moving a row or column, which the owner completes in RowMoved
 * or ColumnMoved.
 */
#include "draw_grid.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <algorithm>
#include <cstdlib>

namespace tq {

namespace {

// How close (pixels) to a column border in a fixed row the mouse starts resizing.
constexpr int kSizingTolerance = 3;
// Thickness of the mark showing where a dragged row or column will land.
constexpr int kMoveMarkThickness = 3;

}  // namespace

// The in-place editor: a line edit without the usual frame that offers its keys to the grid
// first and reports double clicks as double clicks on the current cell.
class TDrawGrid::Editor : public QLineEdit {
  public:
    // A child of the viewport, so its geometry uses the same viewport coordinates as
    // VirtualCellRect. It stays hidden until LoadEditor opens it.
    explicit Editor(TDrawGrid* grid) : QLineEdit(grid->viewport()), grid_(grid) {
        setFrame(false);
        hide();
    }

  protected:
    // Key presses are caught in event() rather than keyPressEvent, so the grid sees every key, Tab
    // included, before the line edit's own handling.
    bool event(QEvent* event) override {
        if (event->type() != QEvent::KeyPress) {
            return QLineEdit::event(event);
        }
        auto* key = static_cast<QKeyEvent*>(event);
        // Cleared first so that a pointer left from an earlier key can never match this one.
        grid_->keyFromEditor_ = nullptr;
        if (grid_->EditorKey(key)) {
            return true;
        }
        const bool handled = QLineEdit::event(event);
        if (!event->isAccepted()) {
            // A key the line edit leaves unaccepted travels up to the grid. The remembered pointer
            // lets the grid's event() and keyPressEvent recognise it and not handle it a second
            // time.
            grid_->keyFromEditor_ = key;
        }
        return handled;
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override {
        QLineEdit::mouseDoubleClickEvent(event);
        // The editor covers the current cell, so the grid's viewport never receives this double
        // click; the grid reports it here instead.
        emit grid_->cellDoubleClicked(grid_->Col(), grid_->Row());
    }

    // A thin frame marks the current cell also while the editor has no focus and no selection.
    void paintEvent(QPaintEvent* event) override {
        QLineEdit::paintEvent(event);
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Highlight));
        // Shrunk by one pixel so the one-pixel pen stays inside the widget on the right and bottom
        // edges.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }

  private:
    TDrawGrid* grid_;
};

// Starts with five columns at the default width. The viewport is marked opaque because Paint fills
// every area it repaints. Mouse tracking delivers moves with no button held, for the hover cursor
// over column borders. A single step of 1 means one row or column per step.
TDrawGrid::TDrawGrid(QWidget* parent)
    : QAbstractScrollArea(parent), colWidths_(5, defaultColWidth_), editor_(new Editor(this)) {
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setSingleStep(1);
    connect(editor_, &QLineEdit::textEdited, this,
            [this](const QString& text) { EditorTextEdited(text); });
    UpdateScrollBars();
}

TDrawGrid::~TDrawGrid() = default;

// ---- Shape ---------------------------------------------------------------------------------

void TDrawGrid::SetColCount(int count) {
    // At least one column, and at least one non-fixed column: with 4 fixed columns, a count of 3
    // leaves 2 fixed. Added columns get the default width.
    count = std::max(1, count);
    if (count == ColCount()) {
        return;
    }
    colWidths_.resize(count, defaultColWidth_);
    fixedCols_ = std::min(fixedCols_, count - 1);
    ShapeChanged();
}

void TDrawGrid::SetRowCount(int count) {
    count = std::max(1, count);
    if (count == rowCount_) {
        return;
    }
    rowCount_ = count;
    fixedRows_ = std::min(fixedRows_, count - 1);
    ShapeChanged();
}

// A grid not scrolled sideways stays so: former fixed columns show up at the left.
void TDrawGrid::SetFixedCols(int count) {
    count = std::clamp(count, 0, ColCount() - 1);
    if (count == fixedCols_) {
        return;
    }
    // Checked before the change. Example: with 1 fixed column and the view at column 1, going to 0
    // fixed columns scrolls back to column 0, so the former fixed column stays on screen.
    const bool atStart = leftCol_ == fixedCols_;
    fixedCols_ = count;
    ShapeChanged();
    if (atStart) {
        SetLeftCol(fixedCols_);
    }
}

// A grid not scrolled down stays so: former fixed rows show up at the top.
void TDrawGrid::SetFixedRows(int count) {
    count = std::clamp(count, 0, rowCount_ - 1);
    if (count == fixedRows_) {
        return;
    }
    // The same check for rows: a view at its first scrolling row stays at the new first one.
    const bool atStart = topRow_ == fixedRows_;
    fixedRows_ = count;
    ShapeChanged();
    if (atStart) {
        SetTopRow(fixedRows_);
    }
}

int TDrawGrid::ColWidth(int col) const {
    // Out-of-range columns report width 0.
    return col >= 0 && col < ColCount() ? colWidths_[col] : 0;
}

void TDrawGrid::SetColWidth(int col, int width) {
    width = std::max(0, width);
    if (col < 0 || col >= ColCount() || colWidths_[col] == width) {
        return;
    }
    colWidths_[col] = width;
    GeometryChanged();
}

void TDrawGrid::SetDefaultColWidth(int width) {
    defaultColWidth_ = std::max(0, width);
    // Every column is reset to the new default, and any individual widths are lost.
    std::fill(colWidths_.begin(), colWidths_.end(), defaultColWidth_);
    GeometryChanged();
}

void TDrawGrid::SetDefaultRowHeight(int height) {
    // The row height is kept at one pixel or more.
    height = std::max(1, height);
    if (height == rowHeight_) {
        return;
    }
    rowHeight_ = height;
    GeometryChanged();
}

void TDrawGrid::SetGridLineWidth(int width) {
    width = std::max(0, width);
    if (width == lineWidth_) {
        return;
    }
    lineWidth_ = width;
    GeometryChanged();
}

void TDrawGrid::SetOptions(TGridOptions options) {
    const bool editingChanged = options.testFlag(goEditing) != options_.testFlag(goEditing);
    options_ = options;
    // Without range selection, the selection collapses to the current cell.
    if (!options_.testFlag(goRangeSelect)) {
        anchor_ = current_;
    }
    // Turning editing on or off reopens or closes the editor on the current cell.
    if (editingChanged) {
        LoadEditor();
    }
    viewport()->update();
}

void TDrawGrid::SetFixed3D(bool raised) {
    fixed3D_ = raised;
    viewport()->update();
}

// Counts or fixed counts changed: the current cell may have to move back into the table.
void TDrawGrid::ShapeChanged() {
    UpdateScrollBars();
    ClampCurrent();
    UpdateEditor();
    viewport()->update();
}

// Sizes changed: scroll limits and the editor's place follow.
void TDrawGrid::GeometryChanged() {
    UpdateScrollBars();
    UpdateEditor();
    viewport()->update();
}

// ---- Geometry ------------------------------------------------------------------------------

int TDrawGrid::FixedWidth() const {
    // Each fixed column counts its width plus the grid line to its right.
    int width = 0;
    for (int col = 0; col < fixedCols_; ++col) {
        width += colWidths_[col] + lineWidth_;
    }
    return width;
}

// Top of a row in viewport coordinates, also for rows scrolled out of view.
int TDrawGrid::RowTop(int row) const {
    if (row < fixedRows_) {
        return row * RowStride();
    }
    return FixedHeight() + (row - topRow_) * RowStride();
}

// Left of a column in viewport coordinates, also for columns scrolled out of view.
int TDrawGrid::ColLeft(int col) const {
    if (col < fixedCols_) {
        int x = 0;
        for (int c = 0; c < col; ++c) {
            x += colWidths_[c] + lineWidth_;
        }
        return x;
    }
    int x = FixedWidth();
    for (int c = leftCol_; c < col; ++c) {
        x += colWidths_[c] + lineWidth_;
    }
    for (int c = col; c < leftCol_; ++c) {
        x -= colWidths_[c] + lineWidth_;
    }
    return x;
}

QRect TDrawGrid::VirtualCellRect(int col, int row) const {
    // No bounds check is done here; callers pass cells inside the table.
    return QRect(ColLeft(col), RowTop(row), colWidths_[col], rowHeight_);
}

bool TDrawGrid::IsRowShown(int row) const {
    if (row < 0 || row >= rowCount_) {
        return false;
    }
    // A row whose top lies inside the viewport counts as shown, even if its bottom is cut off.
    return row < fixedRows_ || (row >= topRow_ && RowTop(row) < viewport()->height());
}

bool TDrawGrid::IsColShown(int col) const {
    if (col < 0 || col >= ColCount()) {
        return false;
    }
    return col < fixedCols_ || (col >= leftCol_ && ColLeft(col) < viewport()->width());
}

bool TDrawGrid::IsCellShown(int col, int row) const { return IsRowShown(row) && IsColShown(col); }

QRect TDrawGrid::CellRect(int col, int row) const {
    return IsCellShown(col, row) ? VirtualCellRect(col, row) : QRect();
}

// Non-fixed rows that fit completely below the fixed rows (at least one).
int TDrawGrid::FullRowsFitting() const {
    // Adding one line width lets the grid line under the last fitting row fall outside the
    // viewport.
    const int available = viewport()->height() - FixedHeight() + lineWidth_;
    return std::max(1, available / RowStride());
}

// Scrolling stops once the last row is completely in view, and never goes above the first
// non-fixed row.
int TDrawGrid::MaxTopRow() const { return std::max(fixedRows_, rowCount_ - FullRowsFitting()); }

// The first column from which the last column is still shown completely.
int TDrawGrid::MaxLeftCol() const {
    // Example: 6 columns of 80 pixels, no lines, 200 pixels available. Column 5 brings the total
    // to 80, column 4 to 160, and column 3 to 240, which breaks the loop, so the result is 4. If
    // the last column alone is too wide, col+1 is ColCount() and the clamp returns the last
    // column.
    const int available = viewport()->width() - FixedWidth();
    int used = 0;
    int col = ColCount() - 1;
    for (; col >= fixedCols_; --col) {
        used += colWidths_[col];
        if (used > available) {
            break;
        }
        used += lineWidth_;
    }
    return std::clamp(col + 1, fixedCols_, ColCount() - 1);
}

// Counts rows shown completely; near the end of the table, fewer remain than would fit.
int TDrawGrid::VisibleRowCount() const { return std::min(FullRowsFitting(), rowCount_ - topRow_); }

// Counts columns shown completely, from leftCol_. It is 0 when the left column alone is wider than
// the space.
int TDrawGrid::VisibleColCount() const {
    const int available = viewport()->width() - FixedWidth();
    int used = 0;
    int count = 0;
    for (int col = leftCol_; col < ColCount(); ++col) {
        used += colWidths_[col];
        if (used > available) {
            break;
        }
        used += lineWidth_;
        ++count;
    }
    return count;
}

// Each Span holds {index, position, size}. Fixed rows come first, then scrolling rows from topRow_
// until their top reaches `extent`; the last one may be cut off.
std::vector<TDrawGrid::Span> TDrawGrid::ShownRows(int extent) const {
    std::vector<Span> rows;
    for (int row = 0; row < fixedRows_; ++row) {
        rows.push_back({row, row * RowStride(), rowHeight_});
    }
    for (int row = topRow_, y = FixedHeight(); row < rowCount_ && y < extent;
         ++row, y += RowStride()) {
        rows.push_back({row, y, rowHeight_});
    }
    return rows;
}

std::vector<TDrawGrid::Span> TDrawGrid::ShownCols(int extent) const {
    std::vector<Span> cols;
    int x = 0;
    for (int col = 0; col < fixedCols_; ++col) {
        cols.push_back({col, x, colWidths_[col]});
        x += colWidths_[col] + lineWidth_;
    }
    for (int col = leftCol_; col < ColCount() && x < extent; ++col) {
        cols.push_back({col, x, colWidths_[col]});
        x += colWidths_[col] + lineWidth_;
    }
    return cols;
}

// A y on the grid line under a row counts as that row. Past the last row the result is -1.
int TDrawGrid::RowAtY(int y) const {
    if (y < 0) {
        return -1;
    }
    if (y < FixedHeight()) {
        return y / RowStride();
    }
    const int row = topRow_ + (y - FixedHeight()) / RowStride();
    return row < rowCount_ ? row : -1;
}

int TDrawGrid::ColAtX(int x) const {
    if (x < 0) {
        return -1;
    }
    // An extent of x+1 makes sure the column containing x is among the spans. The grid line right
    // of a column counts as part of that column.
    for (const Span& col : ShownCols(x + 1)) {
        if (x < col.pos + col.size + lineWidth_) {
            return col.index;
        }
    }
    return -1;
}

TGridCoord TDrawGrid::MouseToCell(const QPoint& pos) const {
    const int col = ColAtX(pos.x());
    const int row = RowAtY(pos.y());
    // Off the table, the default TGridCoord is returned; callers recognise it by its negative Col.
    if (col < 0 || row < 0) {
        return {};
    }
    return {col, row};
}

// The column whose right border is under `pos` in a fixed row, or -1.
int TDrawGrid::ColBorderAt(const QPoint& pos) const {
    if (!options_.testFlag(goColSizing) || pos.y() < 0 || pos.y() >= FixedHeight()) {
        return -1;
    }
    for (const Span& col : ShownCols(viewport()->width())) {
        // The border is the middle of the line after the column. With a border at 100, x from 97
        // to 103 picks that column.
        const int border = col.pos + col.size + lineWidth_ / 2;
        if (std::abs(pos.x() - border) <= kSizingTolerance) {
            return col.index;
        }
    }
    return -1;
}

// ---- Scrolling -----------------------------------------------------------------------------

// The scroll bars count whole rows and columns: their values are TopRow() and LeftCol().
void TDrawGrid::UpdateScrollBars() {
    QScrollBar* vertical = verticalScrollBar();
    // The page steps are the rows and the columns shown completely.
    vertical->setRange(fixedRows_, MaxTopRow());
    vertical->setPageStep(FullRowsFitting());
    QScrollBar* horizontal = horizontalScrollBar();
    horizontal->setRange(fixedCols_, MaxLeftCol());
    horizontal->setPageStep(std::max(1, VisibleColCount()));
}

// Scrolling goes through the scroll bar, so out-of-range values are clamped to its range and
// scrollContentsBy updates topRow_.
void TDrawGrid::SetTopRow(int row) { verticalScrollBar()->setValue(row); }

void TDrawGrid::SetLeftCol(int col) { horizontalScrollBar()->setValue(col); }

// Called whenever a scroll bar value changes, also while its thumb is dragged.
void TDrawGrid::scrollContentsBy(int, int) {
    const int top = verticalScrollBar()->value();
    const int left = horizontalScrollBar()->value();
    // The pixel deltas are ignored and the values are read directly. A call that leaves both
    // values unchanged, as a range change can make, does nothing.
    if (top == topRow_ && left == leftCol_) {
        return;
    }
    topRow_ = top;
    leftCol_ = left;
    UpdateEditor();
    viewport()->update();
    emit topLeftChanged();
}

void TDrawGrid::MakeCellVisible(int col, int row) {
    // Fixed rows and columns are always shown, so only scrolling ones move the view. Example: top
    // row 5 with 10 rows fitting; row 20 makes row 11 the top row, which puts row 20 last.
    if (row >= fixedRows_ && row < rowCount_) {
        const int rows = FullRowsFitting();
        if (row < topRow_) {
            SetTopRow(row);
        } else if (row >= topRow_ + rows) {
            SetTopRow(row - rows + 1);
        }
    }
    if (col >= fixedCols_ && col < ColCount()) {
        if (col < leftCol_) {
            SetLeftCol(col);
            return;
        }
        // Take in columns left of `col` while it stays shown completely.
        const int available = viewport()->width() - FixedWidth();
        int left = col;
        int used = colWidths_[col];
        while (left > leftCol_ && used + lineWidth_ + colWidths_[left - 1] <= available) {
            --left;
            used += lineWidth_ + colWidths_[left];
        }
        // The view only scrolls right here. A column too wide for the space keeps left equal to
        // col, so its left edge is shown.
        if (left > leftCol_) {
            SetLeftCol(left);
        }
    }
}

void TDrawGrid::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // Both the scroll limits and the editor's place depend on the viewport size.
    UpdateScrollBars();
    UpdateEditor();
}

// ---- Current cell --------------------------------------------------------------------------

bool TDrawGrid::SetCurrentCell(int col, int row) { return MoveCurrent(col, row, false); }

QRect TDrawGrid::Selection() const {
    // The points of this QRect are inclusive, so a single cell gives a 1×1 rectangle.
    return QRect(QPoint(std::min(anchor_.Col, current_.Col), std::min(anchor_.Row, current_.Row)),
                 QPoint(std::max(anchor_.Col, current_.Col), std::max(anchor_.Row, current_.Row)));
}

// False for fixed cells, for cells outside the table, or when SelectCell refuses. A move to the
// current cell itself returns true: it only extends or collapses the selection and scrolls. The
// old and the new selection are both invalidated, so both get repainted. The editor and the signal
// follow only a real change.
bool TDrawGrid::MoveCurrent(int col, int row, bool extend) {
    const auto selectable = [this](int c, int r) {
        return c >= fixedCols_ && c < ColCount() && r >= fixedRows_ && r < rowCount_;
    };
    if (!selectable(col, row)) {
        return false;
    }
    const TGridCoord target{col, row};
    const bool changed = target != current_;
    // SelectCell may change the table, so the target is checked again after it.
    if (changed && (!SelectCell(col, row) || !selectable(col, row))) {
        return false;
    }
    InvalidateSelection();
    current_ = target;
    if (!extend || !options_.testFlag(goRangeSelect)) {
        anchor_ = current_;
    }
    MakeCellVisible(col, row);
    InvalidateSelection();
    if (changed) {
        LoadEditor();
        emit currentCellChanged(col, row);
    }
    return true;
}

// Brings the current cell and the selection anchor back into the non-fixed part of the table.
void TDrawGrid::ClampCurrent() {
    const auto clamp = [this](TGridCoord cell) {
        return TGridCoord{std::clamp(cell.Col, fixedCols_, ColCount() - 1),
                          std::clamp(cell.Row, fixedRows_, rowCount_ - 1)};
    };
    // The anchor is clamped silently. Only a moved current cell reloads the editor and emits a
    // signal; SelectCell is not asked.
    anchor_ = clamp(anchor_);
    const TGridCoord clamped = clamp(current_);
    if (clamped == current_) {
        return;
    }
    current_ = clamped;
    LoadEditor();
    emit currentCellChanged(current_.Col, current_.Row);
}

void TDrawGrid::MoveBy(int dCol, int dRow, bool extend) {
    // A step past the table's edge fails silently in MoveCurrent.
    MoveCurrent(current_.Col + dCol, current_.Row + dRow, extend);
}

// Moves the current row and the top row by one page (direction -1 up, +1 down).
void TDrawGrid::PageBy(int direction, bool extend) {
    // The top row moves by as much as the current row, so the current row keeps its place on
    // screen. Example: top 10, current 14, page 20 gives current 34 and top 30. MakeCellVisible
    // then corrects the view when SetTopRow was clamped.
    const int page = std::max(1, VisibleRowCount());
    const int oldTop = topRow_;
    const int target = std::clamp(current_.Row + direction * page, fixedRows_, rowCount_ - 1);
    if (MoveCurrent(current_.Col, target, extend)) {
        SetTopRow(oldTop + direction * page);
        MakeCellVisible(current_.Col, current_.Row);
    }
}

// Tab order: along the row, then on to the next (previous) row. False at the table's end.
bool TDrawGrid::TabBy(int direction) {
    int col = current_.Col + direction;
    int row = current_.Row;
    if (col >= ColCount()) {
        // Going right from the last column wraps to the first scrolling column of the next row;
        // going left from the first one wraps to the last column of the previous row.
        col = fixedCols_;
        ++row;
    } else if (col < fixedCols_) {
        col = ColCount() - 1;
        --row;
    }
    if (row < fixedRows_ || row >= rowCount_) {
        return false;
    }
    // Returns true even when SelectCell refuses the move, so that Tab is still consumed.
    MoveCurrent(col, row, false);
    return true;
}

// ---- Hooks' defaults -----------------------------------------------------------------------

bool TDrawGrid::SelectCell(int, int) { return true; }

bool TDrawGrid::CanEditCell(int, int) { return true; }

// By default the editor opens with empty text, and the typed text goes nowhere.
QString TDrawGrid::GetEditText(int, int) { return {}; }

void TDrawGrid::SetEditText(int, int, const QString&) {}

void TDrawGrid::RowMoved(int, int) {}

void TDrawGrid::ColumnMoved(int, int) {}

// Arrow, page, Home and End keys count as handled even when the move fails, so a key at the
// table's edge is still consumed. Tab is handled only with goTabs and while a next cell exists, so
// at the table's end it goes on to the focus chain. Home goes to the first scrolling column, End
// to the last column; with Ctrl, they also go to the first scrolling row or the last row.
bool TDrawGrid::HandleKey(int key, Qt::KeyboardModifiers modifiers) {
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    const bool extend = modifiers.testFlag(Qt::ShiftModifier);
    switch (key) {
        case Qt::Key_Up:
            MoveBy(0, -1, extend);
            return true;
        case Qt::Key_Down:
            MoveBy(0, 1, extend);
            return true;
        case Qt::Key_Left:
            MoveBy(-1, 0, extend);
            return true;
        case Qt::Key_Right:
            MoveBy(1, 0, extend);
            return true;
        case Qt::Key_PageUp:
            PageBy(-1, extend);
            return true;
        case Qt::Key_PageDown:
            PageBy(1, extend);
            return true;
        case Qt::Key_Home:
            MoveCurrent(fixedCols_, ctrl ? fixedRows_ : current_.Row, extend);
            return true;
        case Qt::Key_End:
            MoveCurrent(ColCount() - 1, ctrl ? rowCount_ - 1 : current_.Row, extend);
            return true;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return options_.testFlag(goTabs) && TabBy(key == Qt::Key_Backtab ? -1 : 1);
        default:
            return false;
    }
}

// ---- Repainting ----------------------------------------------------------------------------

void TDrawGrid::InvalidateRect(const QRect& rect) {
    if (!rect.isEmpty()) {
        // Enlarged by one line width to include the grid lines to the right and below. A cell that
        // is not shown has an empty rect and is skipped.
        viewport()->update(rect.adjusted(0, 0, lineWidth_, lineWidth_));
    }
}

void TDrawGrid::InvalidateSelection() {
    // A single cell repaints only its own rect; a range repaints the whole viewport.
    if (anchor_ == current_) {
        InvalidateRect(CellRect(current_.Col, current_.Row));
    } else {
        viewport()->update();
    }
}

void TDrawGrid::InvalidateCell(int col, int row) {
    InvalidateRect(CellRect(col, row));
    if (col == current_.Col && row == current_.Row) {
        // A change to the current cell also refreshes the text in the open editor.
        RefreshEditorText();
    }
}

void TDrawGrid::InvalidateRow(int row) {
    if (IsRowShown(row)) {
        // The strip includes the grid line under the row.
        viewport()->update(QRect(0, RowTop(row), viewport()->width(), RowStride()));
    }
    if (row == current_.Row) {
        RefreshEditorText();
    }
}

void TDrawGrid::InvalidateCol(int col) {
    if (IsColShown(col)) {
        viewport()->update(
            QRect(ColLeft(col), 0, colWidths_[col] + lineWidth_, viewport()->height()));
    }
    if (col == current_.Col) {
        RefreshEditorText();
    }
}

void TDrawGrid::InvalidateGrid() {
    viewport()->update();
    RefreshEditorText();
}

// ---- Painting ------------------------------------------------------------------------------

void TDrawGrid::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    // QAbstractScrollArea content is painted on the viewport, not on the widget itself.
    Paint(painter, event->rect());
}

void TDrawGrid::Paint(QPainter& painter, const QRect& area) {
    const std::vector<Span> rows = ShownRows(viewport()->height());
    const std::vector<Span> cols = ShownCols(viewport()->width());
    painter.save();
    painter.fillRect(area, palette().base());
    // No spans at all, as with a viewport of zero height, leaves only the background.
    if (rows.empty() || cols.empty()) {
        painter.restore();
        return;
    }
    // The shown part of the table, grid lines included.
    const QSize table(cols.back().pos + cols.back().size + lineWidth_,
                      rows.back().pos + rows.back().size + lineWidth_);
    const QBrush face = palette().button();
    // The fixed rows' band and the fixed columns' band get the button face, cut to the shown table
    // and to the area being repainted.
    painter.fillRect(QRect(0, 0, table.width(), std::min(FixedHeight(), table.height())) & area,
                     face);
    painter.fillRect(QRect(0, 0, std::min(FixedWidth(), table.width()), table.height()) & area,
                     face);
    PaintLines(painter, rows, cols, table);
    PaintCells(painter, area, rows, cols);
    PaintMoveMark(painter, rows, cols);
    painter.restore();
}

// Grid lines right of and below every cell: darker around fixed cells.
void TDrawGrid::PaintLines(QPainter& painter, const std::vector<Span>& rows,
                           const std::vector<Span>& cols, const QSize& table) {
    // A line width of 0 draws no lines. fixed3D_ picks Dark over Shadow for the lines of the fixed
    // part.
    if (lineWidth_ == 0) {
        return;
    }
    const QColor fixedLine = palette().color(fixed3D_ ? QPalette::Dark : QPalette::Shadow);
    const QColor bodyLine = palette().color(QPalette::Midlight);
    const int tableRight = table.width();
    const int tableBottom = table.height();
    const int fixedHeight = std::min(FixedHeight(), tableBottom);
    const int fixedWidth = std::min(FixedWidth(), tableRight);
    for (const Span& col : cols) {
        const int x = col.pos + col.size;
        // A vertical line is in the fixed color across the fixed rows, and also below them when
        // its column is fixed; horizontal lines follow the same rule.
        const QColor& body = col.index < fixedCols_ ? fixedLine : bodyLine;
        painter.fillRect(QRect(x, 0, lineWidth_, fixedHeight), fixedLine);
        painter.fillRect(QRect(x, fixedHeight, lineWidth_, tableBottom - fixedHeight), body);
    }
    for (const Span& row : rows) {
        const int y = row.pos + row.size;
        const QColor& body = row.index < fixedRows_ ? fixedLine : bodyLine;
        painter.fillRect(QRect(0, y, fixedWidth, lineWidth_), fixedLine);
        painter.fillRect(QRect(fixedWidth, y, tableRight - fixedWidth, lineWidth_), body);
    }
}

TGridDrawState TDrawGrid::CellState(int col, int row, const QRect& selection) const {
    TGridDrawState state;
    // The current cell is always focused and selected. Other cells are selected only inside the
    // selection rect and never when fixed.
    if (col < fixedCols_ || row < fixedRows_) {
        state |= gdFixed;
    }
    if (col == current_.Col && row == current_.Row) {
        state |= gdFocused | gdSelected;
    } else if (!state.testFlag(gdFixed) && selection.contains(col, row)) {
        state |= gdSelected;
    }
    return state;
}

void TDrawGrid::PaintCells(QPainter& painter, const QRect& area, const std::vector<Span>& rows,
                           const std::vector<Span>& cols) {
    const QPalette& colors = palette();
    const bool editorOverCurrent = editor_->isVisible();
    const QRect selection = Selection();
    for (const Span& row : rows) {
        // Rows and cells outside the repainted area are skipped, and so are zero-width columns.
        if (row.pos > area.bottom() || row.pos + row.size + lineWidth_ <= area.top()) {
            continue;
        }
        for (const Span& col : cols) {
            const QRect rect(col.pos, row.pos, col.size, row.size);
            const QRect withLines = rect.adjusted(0, 0, lineWidth_, lineWidth_);
            if (col.size == 0 || !withLines.intersects(area)) {
                continue;
            }
            const TGridDrawState state = CellState(col.index, row.index, selection);
            const bool fixed = state.testFlag(gdFixed);
            const bool highlighted =
                state.testFlag(gdSelected) && !(state.testFlag(gdFocused) && editorOverCurrent);
            if (highlighted) {
                painter.fillRect(rect, colors.highlight());
            }
            painter.save();
            // Clipped to the cell and its lines, so DrawCell cannot paint over neighbouring cells.
            // The pen already matches the cell's state.
            painter.setClipRect(withLines, Qt::IntersectClip);
            painter.setPen(colors.color(highlighted ? QPalette::HighlightedText
                                        : fixed     ? QPalette::ButtonText
                                                    : QPalette::Text));
            DrawCell(painter, col.index, row.index, rect, state);
            painter.restore();
            // The edges are drawn after the cell's content, on top of it.
            if (fixed && fixed3D_) {
                PaintRaisedEdges(painter, rect);
            }
        }
    }
}

// The raised look of a fixed cell: light top and left edges, dark bottom and right edges.
void TDrawGrid::PaintRaisedEdges(QPainter& painter, const QRect& rect) {
    const QColor light = palette().color(QPalette::Light);
    const QColor dark = palette().color(QPalette::Mid);
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), light);
    painter.fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), light);
    // QRect's bottom() and right() are the last pixels inside the rect, so the dark edges stay
    // inside the cell.
    painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), dark);
    painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), dark);
}

// While a row or column is dragged: a bar on the grid line where it will land.
void TDrawGrid::PaintMoveMark(QPainter& painter, const std::vector<Span>& rows,
                              const std::vector<Span>& cols) {
    const bool movingRow = mouseMode_ == MouseMode::MovingRow;
    // Dropping a row or column on itself shows no mark, and neither does a target that is scrolled
    // out of the spans.
    if ((!movingRow && mouseMode_ != MouseMode::MovingCol) || moveTo_ == moveFrom_) {
        return;
    }
    const std::vector<Span>& spans = movingRow ? rows : cols;
    const auto target = std::find_if(spans.begin(), spans.end(),
                                     [this](const Span& span) { return span.index == moveTo_; });
    if (target == spans.end()) {
        return;
    }
    // Moving down or right lands after the target, so the mark sits on the line below or right of
    // it; moving up or left puts it on the line before it.
    const int line = moveTo_ > moveFrom_ ? target->pos + target->size : target->pos - lineWidth_;
    const int start = line + lineWidth_ / 2 - kMoveMarkThickness / 2;
    const QRect mark = movingRow ? QRect(0, start, viewport()->width(), kMoveMarkThickness)
                                 : QRect(start, 0, kMoveMarkThickness, viewport()->height());
    painter.fillRect(mark, palette().highlight());
}

// ---- In-place editor -----------------------------------------------------------------------

QLineEdit* TDrawGrid::InplaceEditor() const { return editor_; }

void TDrawGrid::HideEditor() {
    // UpdateEditor then hides the editor and gives focus back to the grid if the editor had it.
    editorWanted_ = false;
    editing_ = false;
    UpdateEditor();
}

void TDrawGrid::ShowEditor() {
    // The wish persists, so every later change of the current cell reopens the editor there
    // through LoadEditor.
    editorWanted_ = true;
    LoadEditor();
}

// Opens the editor on the current cell with the cell's text, or closes it where it cannot edit.
void TDrawGrid::LoadEditor() {
    editing_ =
        editorWanted_ && options_.testFlag(goEditing) && CanEditCell(current_.Col, current_.Row);
    if (editing_) {
        // originalText_ is what Escape restores. The text is selected as a whole, so typing
        // replaces it.
        originalText_ = GetEditText(current_.Col, current_.Row);
        editor_->setText(originalText_);
        editor_->selectAll();
    }
    UpdateEditor();
}

// The owner changed the current cell's text: show it, unless the change came from the editor.
void TDrawGrid::RefreshEditorText() {
    if (!editing_ || inEditCallback_) {
        return;
    }
    const QString text = GetEditText(current_.Col, current_.Row);
    if (text != editor_->text()) {
        originalText_ = text;
        editor_->setText(text);
    }
}

// Places the editor over the current cell, or hides it while that cell is not shown.
void TDrawGrid::UpdateEditor() {
    if (editing_ && IsCellShown(current_.Col, current_.Row)) {
        // Focus moves into the editor only when it was already in the grid, so showing the editor
        // does not take focus from another widget.
        const bool focusInside = hasFocus() || editor_->hasFocus();
        editor_->setGeometry(VirtualCellRect(current_.Col, current_.Row));
        editor_->show();
        if (focusInside) {
            editor_->setFocus();
        }
        return;
    }
    // When the editor is hidden while it has focus, focus goes back to the grid so keys still
    // reach it.
    if (editor_->hasFocus()) {
        setFocus();
    }
    editor_->hide();
}

void TDrawGrid::EditorTextEdited(const QString& text) {
    // The flag stays up during SetEditText, so Invalidate calls the owner makes inside it do not
    // overwrite the editor's text and cursor through RefreshEditorText. textEdited fires only on
    // user edits, never on setText.
    const QScopedValueRollback<bool> guard(inEditCallback_, true);
    SetEditText(current_.Col, current_.Row, text);
}

// Keys typed in the editor that belong to the grid. Escape first undoes the editing.
bool TDrawGrid::EditorKey(QKeyEvent* event) {
    // A second Escape, with nothing left to undo, is offered to the grid.
    if (event->key() == Qt::Key_Escape && editor_->text() != originalText_) {
        editor_->setText(originalText_);
        editor_->selectAll();
        EditorTextEdited(originalText_);
        return true;
    }
    return EditorKeyGoesToGrid(event) && HandleKey(event->key(), event->modifiers());
}

// Left and Home leave the editor only at the start of its text, Right and End only at its end;
// a text selected as a whole counts as both.
bool TDrawGrid::EditorKeyGoesToGrid(const QKeyEvent* event) const {
    const QString text = editor_->text();
    // "whole" means there is no selection or all of the text is selected. Example: "abc" with the
    // cursor at 0 and no selection is at the start and not at the end. Ctrl+Home and Ctrl+End
    // always leave the editor.
    const bool whole = !editor_->hasSelectedText() || editor_->selectedText() == text;
    const bool atStart = whole && (editor_->hasSelectedText() || editor_->cursorPosition() == 0);
    const bool atEnd =
        whole && (editor_->hasSelectedText() || editor_->cursorPosition() == text.size());
    const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Escape:
            return true;
        case Qt::Key_Left:
            return atStart;
        case Qt::Key_Home:
            return ctrl || atStart;
        case Qt::Key_Right:
            return atEnd;
        case Qt::Key_End:
            return ctrl || atEnd;
        default:
            return false;
    }
}

// ---- Keyboard and focus --------------------------------------------------------------------

bool TDrawGrid::event(QEvent* event) {
    // Tab and Shift+Tab reach keyPressEvent only when the grid does not leave them to the
    // focus chain.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        // A Tab passed on by the editor has already been offered to HandleKey, so it is not
        // handled again.
        if (tab && key != keyFromEditor_ && HandleKey(key->key(), key->modifiers())) {
            key->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void TDrawGrid::keyPressEvent(QKeyEvent* event) {
    const bool passedOnByEditor = event == keyFromEditor_;
    keyFromEditor_ = nullptr;
    // A key the editor passed on is ignored here, so it travels on to the grid's parent.
    if (passedOnByEditor) {
        event->ignore();
        return;
    }
    if (HandleKey(event->key(), event->modifiers())) {
        event->accept();
        return;
    }
    // Typing while the editor's cell is scrolled away brings it back and types there.
    const QString text = event->text();
    if (editing_ && !text.isEmpty() && text.front().isPrint()) {
        MakeCellVisible(current_.Col, current_.Row);
        UpdateEditor();
        editor_->setFocus();
        // The same event goes to the editor, so the typed character ends up there.
        QCoreApplication::sendEvent(editor_, event);
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void TDrawGrid::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // Focus passes straight into the visible editor, so typing lands in it.
    if (editor_->isVisible()) {
        editor_->setFocus();
    }
}

void TDrawGrid::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) {
        viewport()->update();
    }
}

// ---- Mouse ---------------------------------------------------------------------------------

void TDrawGrid::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const QPoint pos = event->position().toPoint();
    const int border = ColBorderAt(pos);
    if (border >= 0) {
        StartMouseMode(MouseMode::SizingCol, border);
        return;
    }
    const TGridCoord cell = MouseToCell(pos);
    if (cell.Col < 0) {
        return;
    }
    const bool inFixedCol = cell.Col < fixedCols_;
    const bool inFixedRow = cell.Row < fixedRows_;
    if (inFixedCol && !inFixedRow) {
        if (options_.testFlag(goRowMoving)) {
            StartMouseMode(MouseMode::MovingRow, cell.Row);
        }
        return;
    }
    if (inFixedRow && !inFixedCol) {
        if (options_.testFlag(goColMoving)) {
            StartMouseMode(MouseMode::MovingCol, cell.Col);
        }
        return;
    }
    if (inFixedCol || inFixedRow) {
        return;
    }
    const bool extend = event->modifiers().testFlag(Qt::ShiftModifier);
    if (MoveCurrent(cell.Col, cell.Row, extend) && options_.testFlag(goRangeSelect)) {
        StartMouseMode(MouseMode::Selecting, -1);
    }
}

void TDrawGrid::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    switch (mouseMode_) {
        case MouseMode::None:
            UpdateHoverCursor(pos);
            break;
        case MouseMode::SizingCol:
            // The width follows the mouse from the column's left edge; SetColWidth keeps it at 0
            // or more.
            SetColWidth(sizingCol_, pos.x() - ColLeft(sizingCol_));
            break;
        case MouseMode::Selecting:
            TrackSelection(pos);
            break;
        case MouseMode::MovingRow:
        case MouseMode::MovingCol:
            TrackMove(pos);
            break;
    }
}

void TDrawGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    const MouseMode mode = mouseMode_;
    // The mode is reset before FinishMove, so the repaint it asks for draws no move mark.
    mouseMode_ = MouseMode::None;
    UpdateHoverCursor(event->position().toPoint());
    if (mode == MouseMode::MovingRow || mode == MouseMode::MovingCol) {
        FinishMove(mode);
    }
}

void TDrawGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    // Handled as a press first, so a double click on another cell makes that cell current before
    // the signal. Fixed cells emit the signal too.
    mousePressEvent(event);
    const TGridCoord cell = MouseToCell(event->position().toPoint());
    if (event->button() == Qt::LeftButton && cell.Col >= 0) {
        emit cellDoubleClicked(cell.Col, cell.Row);
    }
}

void TDrawGrid::StartMouseMode(MouseMode mode, int index) {
    mouseMode_ = mode;
    if (mode == MouseMode::SizingCol) {
        // Only sizing and moving use `index`; the selecting mode is started with -1.
        sizingCol_ = index;
    } else if (mode == MouseMode::MovingRow || mode == MouseMode::MovingCol) {
        moveFrom_ = index;
        moveTo_ = index;
        viewport()->setCursor(Qt::ClosedHandCursor);
    }
}

// One step of scrolling when the mouse is dragged past the scrolling part of the viewport.
void TDrawGrid::AutoScrollTowards(const QPoint& pos, bool vertical, bool horizontal) {
    // Each mouse move scrolls one step, so scrolling continues only while the mouse keeps moving.
    // SetTopRow and SetLeftCol clamp the values at the ends.
    if (vertical) {
        if (pos.y() >= viewport()->height()) {
            SetTopRow(topRow_ + 1);
        } else if (pos.y() < FixedHeight()) {
            SetTopRow(topRow_ - 1);
        }
    }
    if (horizontal) {
        if (pos.x() >= viewport()->width()) {
            SetLeftCol(leftCol_ + 1);
        } else if (pos.x() < FixedWidth()) {
            SetLeftCol(leftCol_ - 1);
        }
    }
}

void TDrawGrid::TrackSelection(const QPoint& pos) {
    AutoScrollTowards(pos, true, true);
    // The point is pulled into the scrolling part of the viewport, so dragging over the headers or
    // outside the widget selects the nearest edge cell.
    const QPoint inside(std::clamp(pos.x(), FixedWidth(), std::max(0, viewport()->width() - 1)),
                        std::clamp(pos.y(), FixedHeight(), std::max(0, viewport()->height() - 1)));
    const TGridCoord cell = MouseToCell(inside);
    if (cell.Col >= 0) {
        MoveCurrent(cell.Col, cell.Row, true);
    }
}

// Follows the mouse with the landing place of a dragged row or column.
void TDrawGrid::TrackMove(const QPoint& pos) {
    const bool movingRow = mouseMode_ == MouseMode::MovingRow;
    AutoScrollTowards(pos, movingRow, !movingRow);
    int target = 0;
    if (movingRow) {
        const int y = std::clamp(pos.y(), FixedHeight(), std::max(0, viewport()->height() - 1));
        const int row = RowAtY(y);
        // Below the last row, the target is the last row; a target is never a fixed row. Columns
        // follow the same rule.
        target = row < 0 ? rowCount_ - 1 : std::max(row, fixedRows_);
    } else {
        const int x = std::clamp(pos.x(), FixedWidth(), std::max(0, viewport()->width() - 1));
        const int col = ColAtX(x);
        target = col < 0 ? ColCount() - 1 : std::max(col, fixedCols_);
    }
    if (target != moveTo_) {
        moveTo_ = target;
        viewport()->update();
    }
}

// The drop: the grid moves its own column width, the owner moves its data through the hook.
void TDrawGrid::FinishMove(MouseMode mode) {
    const int from = moveFrom_;
    const int to = moveTo_;
    moveFrom_ = moveTo_ = -1;
    viewport()->update();
    const int count = mode == MouseMode::MovingRow ? rowCount_ : ColCount();
    // Only a real move within the table goes on to the hooks.
    if (from == to || from < 0 || to < 0 || from >= count || to >= count) {
        return;
    }
    if (mode == MouseMode::MovingRow) {
        RowMoved(from, to);
    } else {
        const auto first = colWidths_.begin();
        if (from < to) {
            // Example: moving column 1 to 3 turns widths [a,b,c,d] into [a,c,d,b]; moving 3 to 1
            // turns them into [a,d,b,c].
            std::rotate(first + from, first + from + 1, first + to + 1);
        } else {
            std::rotate(first + to, first + from, first + from + 1);
        }
        UpdateScrollBars();
        ColumnMoved(from, to);
    }
    // The current cell's content may have moved with the row or column, so the editor reloads its
    // text.
    LoadEditor();
}

void TDrawGrid::UpdateHoverCursor(const QPoint& pos) {
    // The split cursor shows only where a press would start sizing.
    if (ColBorderAt(pos) >= 0) {
        viewport()->setCursor(Qt::SplitHCursor);
    } else {
        viewport()->unsetCursor();
    }
}

}  // namespace tq
