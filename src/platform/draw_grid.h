#pragma once
// TDrawGrid: a general-purpose owner-drawn grid on a QAbstractScrollArea.
//
// The grid keeps no cell texts. It knows the shape of the table (row and column counts,
// fixed header rows and columns frozen while scrolling, column widths, row height, grid lines),
// the current cell, the scroll position and an optional range selection. Everything about the
// cells' content comes from the derived class through virtual hooks:
//   DrawCell        paints one cell (only visible cells are ever painted);
//   SelectCell      may refuse a new current cell;
//   CanEditCell,    the in-place editor (a QLineEdit kept open over the current cell) asks
//   GetEditText,    whether the cell is editable and what text it starts with, and reports
//   SetEditText     every change of its text, keystroke by keystroke;
//   HandleKey       navigation keys (a derived class changes what Enter or Tab do here);
//   RowMoved,       a row or column was dragged by its fixed cell to a new place; the grid
//   ColumnMoved     moves nothing but its own column widths, the owner moves its data.
//
// Coordinates: cells are addressed (col, row), 0-based, fixed ones included. Rectangles and
// mouse positions are in viewport() coordinates. The grid scrolls by whole rows and columns;
// TopRow() and LeftCol() are the first non-fixed row and column shown.
//
// Invariants: RowCount() and ColCount() are at least 1; FixedRows() < RowCount() and
// FixedCols() < ColCount(); the current cell is always a non-fixed cell inside the table.

#include <QAbstractScrollArea>
#include <QFlags>
#include <QRect>
#include <QString>
#include <vector>

class QKeyEvent;
class QLineEdit;
class QPainter;

namespace tq {

// What DrawCell is told about a cell.
enum TGridDrawFlag {
    gdSelected = 0x1,  // inside the selection (the current cell always is)
    gdFocused = 0x2,   // the current cell
    gdFixed = 0x4,     // a fixed (header) cell
};
Q_DECLARE_FLAGS(TGridDrawState, TGridDrawFlag)

// Behaviour switches; none is set on a new grid.
enum TGridOption {
    goRangeSelect = 0x1,  // Shift+keys and mouse dragging select a block of cells
    goRowMoving = 0x2,    // rows can be dragged by their cells in a fixed column
    goColMoving = 0x4,    // columns can be dragged by their cells in a fixed row
    goColSizing = 0x8,    // column borders in a fixed row can be dragged
    goEditing = 0x10,     // the in-place editor is open on the current editable cell
    goTabs = 0x20,        // Tab and Shift+Tab move between cells instead of leaving the grid
};
Q_DECLARE_FLAGS(TGridOptions, TGridOption)

struct TGridCoord {
    int Col = -1;
    int Row = -1;
    bool operator==(const TGridCoord&) const = default;
};

class TDrawGrid : public QAbstractScrollArea {
    Q_OBJECT

  public:
    explicit TDrawGrid(QWidget* parent = nullptr);
    ~TDrawGrid() override;

    // ---- Shape. Counts below 1 read as 1; fixed counts are kept below the counts. A shape
    // change that leaves the current cell fixed or outside moves it to the nearest non-fixed
    // cell without asking SelectCell. A grid scrolled to its start stays there when its fixed
    // counts change.
    int ColCount() const { return static_cast<int>(colWidths_.size()); }
    void SetColCount(int count);
    int RowCount() const { return rowCount_; }
    void SetRowCount(int count);
    int FixedCols() const { return fixedCols_; }
    void SetFixedCols(int count);
    int FixedRows() const { return fixedRows_; }
    void SetFixedRows(int count);

    // Width of one column in pixels, without its grid line; 0 outside the table.
    int ColWidth(int col) const;
    void SetColWidth(int col, int width);
    // New columns get this width; setting it gives every column this width.
    int DefaultColWidth() const { return defaultColWidth_; }
    void SetDefaultColWidth(int width);
    // Every row has this height in pixels, without its grid line.
    int DefaultRowHeight() const { return rowHeight_; }
    void SetDefaultRowHeight(int height);
    // The line right of and below every cell.
    int GridLineWidth() const { return lineWidth_; }
    void SetGridLineWidth(int width);

    TGridOptions Options() const { return options_; }
    void SetOptions(TGridOptions options);
    // Raised (true, the default) or flat fixed cells.
    bool Fixed3D() const { return fixed3D_; }
    void SetFixed3D(bool raised);

    // ---- Current cell and selection.
    int Col() const { return current_.Col; }
    int Row() const { return current_.Row; }
    // Makes (col, row) current and scrolls it into view. False, and nothing changes, when the
    // cell is fixed, outside the table, or refused by SelectCell (not asked for the cell that
    // is already current).
    bool SetCurrentCell(int col, int row);
    // The selected block in cells (left = first column, top = first row); the current cell
    // alone without goRangeSelect.
    QRect Selection() const;

    // ---- Scrolling.
    int TopRow() const { return topRow_; }
    void SetTopRow(int row);
    int LeftCol() const { return leftCol_; }
    void SetLeftCol(int col);
    // Non-fixed rows and columns shown completely from TopRow() and LeftCol() on.
    int VisibleRowCount() const;
    int VisibleColCount() const;
    // Scrolls as little as needed so that the cell is shown completely (where it fits).
    void MakeCellVisible(int col, int row);

    // ---- Geometry.
    // The cell's rectangle without its grid lines; empty when the cell is not shown.
    QRect CellRect(int col, int row) const;
    // The cell under a viewport point; (-1, -1) when there is none. A grid line belongs to the
    // cell left of or above it.
    TGridCoord MouseToCell(const QPoint& pos) const;

    // ---- Repainting. A repainted current cell also reloads the editor's text when it
    // differs from what GetEditText gives now (not while SetEditText runs).
    void InvalidateCell(int col, int row);
    void InvalidateRow(int row);
    void InvalidateCol(int col);
    void InvalidateGrid();

    // ---- In-place editor.
    // Closes the editor until ShowEditor (the owner changes its data meanwhile).
    void HideEditor();
    // Opens the editor on the current cell (when goEditing and CanEditCell allow it) with
    // the text of GetEditText.
    void ShowEditor();
    // True while the editor is open on the current cell (also when scrolled out of view).
    bool EditorMode() const { return editing_; }
    QLineEdit* InplaceEditor() const;

    // Paints the shown cells that meet `area` (viewport coordinates) onto `painter`: what the
    // viewport shows, also for rendering into an image.
    void Paint(QPainter& painter, const QRect& area);

  signals:
    void currentCellChanged(int col, int row);
    // A double click on a cell or on the editor (then on the current cell).
    void cellDoubleClicked(int col, int row);
    void topLeftChanged();

  protected:
    // Paints one cell inside `rect`. The background (base, highlight for a selected cell
    // without the editor over it, button face for fixed cells) is filled and the pen is the
    // matching text colour. The painter is clipped to the cell and its grid lines (right of
    // and below `rect`), so an owner may recolour those lines.
    virtual void DrawCell(QPainter& painter, int col, int row, const QRect& rect,
                          TGridDrawState state) = 0;
    // Asked before (col, row) becomes current; false keeps the current cell.
    virtual bool SelectCell(int col, int row);
    virtual bool CanEditCell(int col, int row);
    // The text the editor starts with on (col, row).
    virtual QString GetEditText(int col, int row);
    // The editor's text after every change, including Escape restoring the first text.
    virtual void SetEditText(int col, int row, const QString& text);
    // A key for the grid (also navigation keys, Enter, Tab and Escape typed in the editor).
    // True when handled. The default does arrows, Page Up/Down, Home/End, Ctrl+Home/End
    // (with Shift extending a range selection) and, with goTabs, Tab and Shift+Tab.
    virtual bool HandleKey(int key, Qt::KeyboardModifiers modifiers);
    // Row `from` was dragged to become row `to` (both non-fixed, different).
    virtual void RowMoved(int from, int to);
    // Column `from` was dragged to become column `to`; its width has moved with it.
    virtual void ColumnMoved(int from, int to);

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    // One shown row or column: its index, position and size along the axis.
    struct Span {
        int index;
        int pos;
        int size;
    };
    enum class MouseMode { None, Selecting, SizingCol, MovingRow, MovingCol };

    int RowStride() const { return rowHeight_ + lineWidth_; }
    int FixedHeight() const { return fixedRows_ * RowStride(); }
    int FixedWidth() const;
    int RowTop(int row) const;
    int ColLeft(int col) const;
    QRect VirtualCellRect(int col, int row) const;
    bool IsRowShown(int row) const;
    bool IsColShown(int col) const;
    bool IsCellShown(int col, int row) const;
    int FullRowsFitting() const;
    int MaxTopRow() const;
    int MaxLeftCol() const;
    std::vector<Span> ShownRows(int extent) const;
    std::vector<Span> ShownCols(int extent) const;
    int RowAtY(int y) const;
    int ColAtX(int x) const;
    int ColBorderAt(const QPoint& pos) const;

    void ShapeChanged();
    void GeometryChanged();
    void UpdateScrollBars();
    void ClampCurrent();
    bool MoveCurrent(int col, int row, bool extend);
    void MoveBy(int dCol, int dRow, bool extend);
    void PageBy(int direction, bool extend);
    bool TabBy(int direction);
    void InvalidateSelection();
    void InvalidateRect(const QRect& rect);

    void PaintLines(QPainter& painter, const std::vector<Span>& rows, const std::vector<Span>& cols,
                    const QSize& table);
    void PaintCells(QPainter& painter, const QRect& area, const std::vector<Span>& rows,
                    const std::vector<Span>& cols);
    void PaintRaisedEdges(QPainter& painter, const QRect& rect);
    void PaintMoveMark(QPainter& painter, const std::vector<Span>& rows,
                       const std::vector<Span>& cols);
    TGridDrawState CellState(int col, int row, const QRect& selection) const;

    void LoadEditor();
    void RefreshEditorText();
    void UpdateEditor();
    void EditorTextEdited(const QString& text);
    bool EditorKey(QKeyEvent* event);
    bool EditorKeyGoesToGrid(const QKeyEvent* event) const;

    void StartMouseMode(MouseMode mode, int index);
    void TrackSelection(const QPoint& pos);
    void TrackMove(const QPoint& pos);
    void FinishMove(MouseMode mode);
    void AutoScrollTowards(const QPoint& pos, bool vertical, bool horizontal);
    void UpdateHoverCursor(const QPoint& pos);

    int defaultColWidth_ = 64;
    int rowCount_ = 5;
    std::vector<int> colWidths_;  // one per column, so its size is the column count
    int fixedRows_ = 1;
    int fixedCols_ = 1;
    int rowHeight_ = 24;
    int lineWidth_ = 1;
    TGridOptions options_;
    bool fixed3D_ = true;

    TGridCoord current_{1, 1};
    TGridCoord anchor_{1, 1};
    int topRow_ = 1;
    int leftCol_ = 1;

    class Editor;
    Editor* editor_ = nullptr;
    bool editorWanted_ = true;
    bool editing_ = false;
    bool inEditCallback_ = false;
    QString originalText_;
    // A key the editor passed on unhandled; it reaches keyPressEvent once more on its way up.
    const QKeyEvent* keyFromEditor_ = nullptr;

    MouseMode mouseMode_ = MouseMode::None;
    int moveFrom_ = -1;
    int moveTo_ = -1;
    int sizingCol_ = -1;
};

}  // namespace tq

Q_DECLARE_OPERATORS_FOR_FLAGS(tq::TGridDrawState)
Q_DECLARE_OPERATORS_FOR_FLAGS(tq::TGridOptions)
