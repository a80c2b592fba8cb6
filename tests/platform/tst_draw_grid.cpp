// The general draw grid, driven through its real widgets over a small in-memory table.

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>
#include <set>
#include <utility>
#include <vector>

#include "draw_grid.h"

using namespace tq;

namespace {

using Move = std::pair<int, int>;

// A grid over a table of texts that records what the grid asks and reports.
class TestGrid : public TDrawGrid {
  public:
    // With keepTexts false no table is stored, so very large grids cost no memory. Text must then
    // not be called, and CellText paints each cell with its row number.
    TestGrid(int cols, int rows, bool keepTexts = true) {
        SetColCount(cols);
        SetRowCount(rows);
        if (keepTexts) {
            // The table is indexed row first, the reverse of the (col, row) order the grid's
            // methods take.
            texts.assign(rows, std::vector<QString>(cols));
        }
        resize(400, 300);
    }

    // Returns a reference into texts[row][col] with no bounds check. It needs keepTexts and a cell
    // inside the size given to the constructor or added by growOnLastRow.
    QString& Text(int col, int row) { return texts[row][col]; }

    std::vector<std::vector<QString>> texts;
    std::set<Move> refused;      // cells SelectCell refuses
    std::set<Move> readOnly;     // cells CanEditCell refuses
    QStringList edits;           // every SetEditText text, in order
    std::vector<Move> rowMoves;  // RowMoved(from, to) calls
    std::vector<Move> colMoves;  // ColumnMoved(from, to) calls
    // drawn and drawnStates are parallel: entry i of drawnStates is the state DrawCell received
    // for cell drawn[i]. RenderViewport clears both together.
    std::vector<TGridCoord> drawn;
    std::vector<TGridDrawState> drawnStates;
    bool enterMovesRight = false;  // a derived Enter rule, as an editor grid would have
    bool growOnLastRow = false;    // typing into the last row adds a row below it
    int keysOffered = 0;           // HandleKey calls

  protected:
    void DrawCell(QPainter& painter, int col, int row, const QRect& rect,
                  TGridDrawState state) override {
        // Every DrawCell call is recorded, so tests can count painted cells and check which ones a
        // paint pass reached.
        drawn.push_back({col, row});
        drawnStates.push_back(state);
        painter.drawText(rect.topLeft() + QPoint(2, 14), CellText(col, row));
    }
    // A false result makes the grid keep its current cell. selectCellRefusalKeepsCurrentCell
    // checks this for calls, keys and clicks alike.
    bool SelectCell(int col, int row) override { return !refused.count({col, row}); }
    bool CanEditCell(int col, int row) override { return !readOnly.count({col, row}); }
    QString GetEditText(int col, int row) override { return CellText(col, row); }
    // Called once per editor change with the editor's whole text, not the typed key. That is why
    // edits reads "8", "87", "87." and so on.
    void SetEditText(int col, int row, const QString& text) override {
        edits << text;
        // Without a stored table the edit is still recorded in edits but has nowhere to be kept.
        if (!texts.empty()) {
            Text(col, row) = text;
        }
        // Owners repaint what they changed; the editor must not be reloaded meanwhile.
        InvalidateCell(col, row);
        // The table grows before SetRowCount, so any DrawCell or GetEditText the grid issues for
        // the new row during that call finds it in range. Only a non-empty text in the current
        // last row adds a row. Typing "Ann" into the last of 3 rows therefore adds one row, not
        // three, because after "A" row 2 is no longer last.
        if (growOnLastRow && row == RowCount() - 1 && !text.isEmpty()) {
            texts.emplace_back(ColCount());
            SetRowCount(RowCount() + 1);
        }
    }
    // Counts every key the grid offers, consumed or not. Returning true keeps the key from the
    // base handling and from the parent window.
    bool HandleKey(int key, Qt::KeyboardModifiers modifiers) override {
        ++keysOffered;
        if (enterMovesRight && key == Qt::Key_Return) {
            // At the last column SetCurrentCell fails, and Enter is still reported as handled.
            SetCurrentCell(Col() + 1, Row());
            return true;
        }
        return TDrawGrid::HandleKey(key, modifiers);
    }
    // The grid only reports moves here; this grid keeps no row data of its own to reorder.
    void RowMoved(int from, int to) override { rowMoves.push_back({from, to}); }
    void ColumnMoved(int from, int to) override { colMoves.push_back({from, to}); }

  private:
    // Without a table every cell of a row shows the same text, its row number.
    QString CellText(int col, int row) const {
        if (texts.empty()) {
            return QString::number(row);
        }
        return texts[row][col];
    }
};

// A window around the grid that sees the keys the grid leaves alone.
class KeyCounter : public QWidget {
  public:
    // Counts key presses that the grid and its editor passed on instead of consuming.
    int presses = 0;

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        ++presses;
        // Ignoring lets the event continue upward, so the counter only observes and never swallows
        // a key.
        event->ignore();
    }
};

void ShowGrid(TestGrid& grid) {
    // Waiting for exposure gives the viewport its real size. CellRect, VisibleRowCount and
    // painting all depend on it.
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
}

// Renders the viewport as the screen would show it, counting DrawCell calls afresh.
void RenderViewport(TestGrid& grid) {
    // Both records are cleared first, so after rendering they hold only the cells of this one
    // paint pass.
    grid.drawn.clear();
    grid.drawnStates.clear();
    QImage image(grid.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    // render paints the viewport into the image straight away, so DrawCell has run for every cell
    // the grid paints before this returns.
    grid.viewport()->render(&image);
}

// Uses viewport coordinates, as CellRect does. For a cell scrolled out of view CellRect is empty,
// so the point lands on no such cell.
QPoint CenterOf(const TestGrid& grid, int col, int row) { return grid.CellRect(col, row).center(); }

void Drag(QWidget* viewport, QPoint from, QPoint to) {
    // The midpoint move gives the grid motion between press and release, as a real drag would,
    // instead of a jump straight to the target.
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    QTest::mouseMove(viewport, (from + to) / 2);
    QTest::mouseMove(viewport, to);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
}

}  // namespace

// Each private slot is one QtTest case. A slot ending in _data supplies the rows for the slot of
// the same name, run once per row.
class TestDrawGrid : public QObject {
    Q_OBJECT

  private slots:
    // ---- Editing ----
    void keystrokesReachSetEditTextOneByOne();
    void editorOpensOnCurrentCellWithItsText();
    void escapeRestoresStartingText();
    void nonEditableAndFixedCellsGetNoEditor();
    void editorFollowsScrollingAndColumnResizing();
    void invalidatingCurrentCellReloadsEditor();
    void rowAddedWhileTypingKeepsEditor();
    void typingOnGridWithEditorScrolledAwayTypesIntoCell();

    // ---- Selection and keys ----
    void selectCellRefusalKeepsCurrentCell();
    void fixedCellsAreNeverCurrent();
    void navigationKeys_data();
    void navigationKeys();
    void derivedKeyHookChangesEnter();
    void unhandledEditorKeysReachParentOnce();
    void leftRightStayInEditorInsideText();
    void rangeSelectionWithShift();
    void shrinkingTableKeepsCurrentCellInside();

    // ---- Geometry, scrolling, painting ----
    void columnWidthsHonouredByCellRect();
    void fixedCellsStayVisibleWhenScrolled();
    void changingFixedCountsKeepsScrollStart();
    void onlyVisibleCellsArePainted();
    void drawStatesReachOwner();
    void makeCellVisibleScrollsLeastNeeded();
    void thumbDragScrollsLive();

    // ---- Mouse ----
    void clickSelectsCell();
    void dragRowByFixedCell_data();
    void dragRowByFixedCell();
    void dragColumnMovesWidthWithIt();
    void draggingNeedsOptionAndFixedCells();
    void dragColumnBorderResizes();
    void doubleClickReportsCell();
};

void TestDrawGrid::keystrokesReachSetEditTextOneByOne() {
    // A new grid has one fixed row and column, so its current cell starts at (1, 1), where the
    // typing lands.
    TestGrid grid(5, 5);
    grid.SetOptions(goEditing);
    ShowGrid(grid);
    QLineEdit* editor = grid.InplaceEditor();
    // Four keystrokes give four SetEditText calls, each carrying the text typed so far.
    QTest::keyClicks(editor, "87.5");
    QCOMPARE(grid.edits, QStringList({"8", "87", "87.", "87.5"}));
    // Deleting also reports the full remaining text and stores it in the cell.
    QTest::keyClick(editor, Qt::Key_Backspace);
    QCOMPARE(grid.edits.last(), QString("87."));
    QCOMPARE(grid.Text(1, 1), QString("87."));
}

void TestDrawGrid::editorOpensOnCurrentCellWithItsText() {
    TestGrid grid(5, 5);
    grid.Text(3, 2) = "B+";
    grid.SetOptions(goEditing);
    ShowGrid(grid);
    // SetCurrentCell returns true only when the move was accepted. Here it also opens the editor
    // over the new cell with its text loaded through GetEditText.
    QVERIFY(grid.SetCurrentCell(3, 2));
    QLineEdit* editor = grid.InplaceEditor();
    QVERIFY(grid.EditorMode());
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->text(), QString("B+"));
    QCOMPARE(editor->geometry(), grid.CellRect(3, 2));
    // The whole text is selected, so typing replaces it.
    QTest::keyClicks(editor, "A");
    QCOMPARE(grid.Text(3, 2), QString("A"));
}

void TestDrawGrid::escapeRestoresStartingText() {
    // Escape goes back to the text the editor was loaded with, not to an earlier keystroke.
    TestGrid grid(5, 5);
    grid.Text(1, 1) = "92";
    grid.SetOptions(goEditing);
    ShowGrid(grid);
    QLineEdit* editor = grid.InplaceEditor();
    // The first key replaces the selected "92" with "7", and the second appends, giving "70".
    QTest::keyClicks(editor, "7");
    QTest::keyClicks(editor, "0");
    QCOMPARE(grid.Text(1, 1), QString("70"));
    // The restored text is reported through SetEditText like any edit, so the owner's table is put
    // back too.
    QTest::keyClick(editor, Qt::Key_Escape);
    QCOMPARE(editor->text(), QString("92"));
    QCOMPARE(grid.edits, QStringList({"7", "70", "92"}));
    QCOMPARE(grid.Text(1, 1), QString("92"));
    // Nothing left to undo: Escape reports nothing more.
    QTest::keyClick(editor, Qt::Key_Escape);
    QCOMPARE(grid.edits.size(), 3);
}

void TestDrawGrid::nonEditableAndFixedCellsGetNoEditor() {
    // (2, 2) can become current but gets no editor, because CanEditCell refuses it. Moving on to
    // an editable cell brings the editor back.
    TestGrid grid(5, 5);
    grid.readOnly = {{2, 2}};
    grid.SetOptions(goEditing);
    ShowGrid(grid);
    QVERIFY(grid.SetCurrentCell(2, 2));
    QVERIFY(!grid.EditorMode());
    QVERIFY(!grid.InplaceEditor()->isVisible());
    QVERIFY(grid.SetCurrentCell(3, 2));
    QVERIFY(grid.EditorMode());
    // Without goEditing no cell is edited.
    grid.SetOptions({});
    QVERIFY(!grid.InplaceEditor()->isVisible());
    // HideEditor keeps it closed across moves until ShowEditor.
    grid.SetOptions(goEditing);
    // HideEditor turns editing off until ShowEditor, not just for the current cell.
    grid.HideEditor();
    QVERIFY(grid.SetCurrentCell(3, 3));
    QVERIFY(!grid.EditorMode());
    grid.ShowEditor();
    QVERIFY(grid.EditorMode());
    QVERIFY(grid.InplaceEditor()->isVisible());
}

void TestDrawGrid::editorFollowsScrollingAndColumnResizing() {
    // Column widths to the left of the current cell and of its own column, as well as row
    // scrolling, all change where the editor must sit.
    TestGrid grid(20, 200);
    grid.SetOptions(goEditing);
    ShowGrid(grid);
    QLineEdit* editor = grid.InplaceEditor();
    QVERIFY(grid.SetCurrentCell(2, 3));
    grid.SetColWidth(1, 120);
    QCOMPARE(editor->geometry(), grid.CellRect(2, 3));
    grid.SetColWidth(2, 90);
    QCOMPARE(editor->geometry(), grid.CellRect(2, 3));
    grid.SetTopRow(2);
    QCOMPARE(editor->geometry(), grid.CellRect(2, 3));
    // With TopRow 2, the fixed row 0 and row 2 lie above row 3, each taking a 25-pixel pitch, so
    // row 3 starts at 50.
    QCOMPARE(editor->geometry().top(), 2 * 25);  // below the fixed row and row 2
    // Scrolled out of view the editor hides (it would cover the fixed row); back, it returns.
    grid.SetTopRow(50);
    QVERIFY(grid.CellRect(2, 3).isEmpty());
    QVERIFY(!editor->isVisible());
    QVERIFY(grid.EditorMode());
    // The scroll bar's value is the top row, so setting it to 1 scrolls back to the start. This
    // checks that scrolling done through the bar, not only SetTopRow, brings the editor back.
    grid.verticalScrollBar()->setValue(1);
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->geometry(), grid.CellRect(2, 3));
}

void TestDrawGrid::invalidatingCurrentCellReloadsEditor() {
    // The editor sits on (1, 1). Invalidating another cell must leave it alone, while a row or
    // grid invalidation covering (1, 1) reloads it through GetEditText. SetEditText's own
    // InvalidateCell of the current cell must not reload it during typing, as
    // keystrokesReachSetEditTextOneByOne shows.
    TestGrid grid(5, 5);
    grid.SetOptions(goEditing);
    ShowGrid(grid);
    grid.Text(1, 1) = "changed elsewhere";
    grid.InvalidateCell(2, 1);
    QCOMPARE(grid.InplaceEditor()->text(), QString());
    grid.InvalidateRow(1);
    QCOMPARE(grid.InplaceEditor()->text(), QString("changed elsewhere"));
    grid.Text(1, 1) = "again";
    grid.InvalidateGrid();
    QCOMPARE(grid.InplaceEditor()->text(), QString("again"));
    // The reloaded text is what Escape goes back to.
    QTest::keyClicks(grid.InplaceEditor(), "x");
    QTest::keyClick(grid.InplaceEditor(), Qt::Key_Escape);
    QCOMPARE(grid.Text(1, 1), QString("again"));
}

void TestDrawGrid::rowAddedWhileTypingKeepsEditor() {
    // Typing into the last row makes SetEditText add a row while the editor is active. The row
    // count change must not reload the editor, move its cursor or select its text.
    TestGrid grid(4, 3);
    grid.growOnLastRow = true;
    grid.SetOptions(goEditing);
    ShowGrid(grid);
    QVERIFY(grid.SetCurrentCell(1, 2));
    QLineEdit* editor = grid.InplaceEditor();
    QTest::keyClicks(editor, "Ann");
    QCOMPARE(grid.RowCount(), 4);
    QCOMPARE(editor->text(), QString("Ann"));
    // The cursor stays after the third letter. A reload would select all the text, and the next
    // letter would replace it.
    QCOMPARE(editor->cursorPosition(), 3);
    QCOMPARE(grid.Text(1, 2), QString("Ann"));
    QCOMPARE(grid.edits, QStringList({"A", "An", "Ann"}));
}

void TestDrawGrid::typingOnGridWithEditorScrolledAwayTypesIntoCell() {
    // The current cell (1, 1) is scrolled far out of view, so the editor is hidden while the grid
    // keeps focus.
    TestGrid grid(5, 300);
    grid.SetOptions(goEditing);
    ShowGrid(grid);
    grid.SetTopRow(100);
    QVERIFY(!grid.InplaceEditor()->isVisible());
    // Keys sent to the grid itself scroll the current cell back into view, with TopRow returning
    // to 1, and reach the cell through the editor.
    QTest::keyClicks(&grid, "5");
    QCOMPARE(grid.TopRow(), 1);
    QVERIFY(grid.InplaceEditor()->isVisible());
    QCOMPARE(grid.Text(1, 1), QString("5"));
}

void TestDrawGrid::selectCellRefusalKeepsCurrentCell() {
    // (2, 1) sits right of the starting cell (1, 1), so a Right key must try it and be refused.
    TestGrid grid(5, 5);
    grid.refused = {{2, 1}, {3, 3}};
    grid.SetOptions(goEditing);
    ShowGrid(grid);
    // No currentCellChanged is emitted for any refused move. The first accepted move emits it
    // once, with the new column and row.
    QSignalSpy changed(&grid, &TDrawGrid::currentCellChanged);
    QVERIFY(!grid.SetCurrentCell(3, 3));
    QCOMPARE(grid.Col(), 1);
    QCOMPARE(grid.Row(), 1);
    QTest::keyClick(grid.InplaceEditor(), Qt::Key_Right);
    QCOMPARE(grid.Col(), 1);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CenterOf(grid, 3, 3));
    QCOMPARE(grid.Row(), 1);
    QCOMPARE(changed.count(), 0);
    QVERIFY(grid.SetCurrentCell(4, 4));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first(), QVariantList({4, 4}));
}

void TestDrawGrid::fixedCellsAreNeverCurrent() {
    // Calls made before showing the grid already follow the fixed-cell rules.
    TestGrid grid(5, 5);
    grid.SetFixedCols(2);
    QCOMPARE(grid.Col(), 2);  // moved out of the new fixed column
    // Each call is refused: a fixed column, the fixed row 0, a column past the last one (index 5
    // of 5), and a negative row.
    QVERIFY(!grid.SetCurrentCell(1, 3));
    QVERIFY(!grid.SetCurrentCell(3, 0));
    QVERIFY(!grid.SetCurrentCell(5, 3));
    QVERIFY(!grid.SetCurrentCell(3, -1));
    ShowGrid(grid);
    // A click on a fixed cell does not select it. Left from the first non-fixed column 2 has
    // nowhere to go.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CenterOf(grid, 0, 3));
    QTest::keyClick(&grid, Qt::Key_Left);
    QCOMPARE(grid.Col(), 2);
    QCOMPARE(grid.Row(), 1);
    // Fixed counts always leave a non-fixed row and column.
    grid.SetFixedRows(9);
    // 9 fixed rows on a 5-row grid clamp to 4, leaving one row that can be current.
    QCOMPARE(grid.FixedRows(), 4);
    // Shrinking to 3 rows lowers the fixed rows to 2, and the current row moves to 2, the only
    // non-fixed row left.
    grid.SetRowCount(3);
    QCOMPARE(grid.FixedRows(), 2);
    QCOMPARE(grid.Row(), 2);
}

void TestDrawGrid::navigationKeys_data() {
    // Each row gives a key, its modifiers and the expected cell after pressing it at (3, 50) in a
    // 10 x 200 grid with one fixed row and column. The first non-fixed index is 1 and the last is
    // 9 or 199.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");    // from (3, 50)
    // Page keys move by a window-dependent number of rows, so the expected row is 50 plus pages
    // times VisibleRowCount, worked out in the test.
    QTest::addColumn<int>("pages");  // plus this many pages of rows
    const int none = Qt::NoModifier;
    const int ctrl = Qt::ControlModifier;
    QTest::newRow("up") << int(Qt::Key_Up) << none << 3 << 49 << 0;
    QTest::newRow("down") << int(Qt::Key_Down) << none << 3 << 51 << 0;
    QTest::newRow("left") << int(Qt::Key_Left) << none << 2 << 50 << 0;
    QTest::newRow("right") << int(Qt::Key_Right) << none << 4 << 50 << 0;
    QTest::newRow("home") << int(Qt::Key_Home) << none << 1 << 50 << 0;
    QTest::newRow("end") << int(Qt::Key_End) << none << 9 << 50 << 0;
    QTest::newRow("ctrl+home") << int(Qt::Key_Home) << ctrl << 1 << 1 << 0;
    QTest::newRow("ctrl+end") << int(Qt::Key_End) << ctrl << 9 << 199 << 0;
    QTest::newRow("page down") << int(Qt::Key_PageDown) << none << 3 << 50 << 1;
    QTest::newRow("page up") << int(Qt::Key_PageUp) << none << 3 << 50 << -1;
}

void TestDrawGrid::navigationKeys() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(int, pages);
    TestGrid grid(10, 200);
    grid.SetOptions(goEditing);
    ShowGrid(grid);
    QVERIFY(grid.SetCurrentCell(3, 50));
    // page must exceed 1, or a page move could not be told apart from a single step.
    const int page = grid.VisibleRowCount();
    QVERIFY(page > 1);
    // Keys go to the editor, which must hand navigation keys over to the grid.
    QTest::keyClick(grid.InplaceEditor(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(QPoint(grid.Col(), grid.Row()), QPoint(col, row + pages * page));
    QVERIFY2(!grid.CellRect(grid.Col(), grid.Row()).isEmpty(), "current cell scrolled into view");
    QCOMPARE(grid.InplaceEditor()->geometry(), grid.CellRect(grid.Col(), grid.Row()));
}

void TestDrawGrid::derivedKeyHookChangesEnter() {
    TestGrid grid(5, 5);
    grid.SetOptions(goEditing);
    ShowGrid(grid);
    // Return reaches HandleKey through the editor. The base handling does not move the cell.
    QTest::keyClick(grid.InplaceEditor(), Qt::Key_Return);
    QCOMPARE(grid.Col(), 1);  // the default leaves Enter alone
    grid.enterMovesRight = true;
    QTest::keyClick(grid.InplaceEditor(), Qt::Key_Return);
    QCOMPARE(grid.Col(), 2);
    QCOMPARE(grid.Row(), 1);
    // Tab leaves the grid by default; with goTabs it moves along the row and wraps.
    grid.SetOptions(goEditing | goTabs);
    // From the last column 4 of row 1, Tab wraps to column 1 of row 2, and Backtab wraps back.
    QVERIFY(grid.SetCurrentCell(4, 1));
    QTest::keyClick(grid.InplaceEditor(), Qt::Key_Tab);
    QCOMPARE(QPoint(grid.Col(), grid.Row()), QPoint(1, 2));
    QTest::keyClick(grid.InplaceEditor(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QPoint(grid.Col(), grid.Row()), QPoint(4, 1));
}

void TestDrawGrid::unhandledEditorKeysReachParentOnce() {
    // Parenting the grid to KeyCounter lets the test see which keys travel past the grid.
    KeyCounter window;
    TestGrid grid(5, 5);
    grid.setParent(&window);
    grid.SetOptions(goEditing);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // An unhandled Return is offered to HandleKey once and reaches the window once. It is neither
    // lost nor delivered twice through both the editor and the grid.
    QTest::keyClick(grid.InplaceEditor(), Qt::Key_Return);
    QCOMPARE(grid.keysOffered, 1);
    QCOMPARE(window.presses, 1);
    QTest::keyClick(grid.InplaceEditor(), Qt::Key_Escape);  // nothing to undo: passed on
    QCOMPARE(grid.keysOffered, 2);
    QCOMPARE(window.presses, 2);
    // Down is consumed by the grid, moving to row 2, so the window count stays at 2.
    QTest::keyClick(grid.InplaceEditor(), Qt::Key_Down);
    QCOMPARE(grid.keysOffered, 3);
    QCOMPARE(window.presses, 2);
    QCOMPARE(grid.Row(), 2);
}

void TestDrawGrid::leftRightStayInEditorInsideText() {
    TestGrid grid(5, 5);
    grid.Text(2, 1) = "abc";
    grid.SetOptions(goEditing);
    ShowGrid(grid);
    QVERIFY(grid.SetCurrentCell(2, 1));
    QLineEdit* editor = grid.InplaceEditor();
    // With the cursor inside the text, Left moves only the cursor. The cell changes only once the
    // cursor is at the start.
    editor->setCursorPosition(1);
    QTest::keyClick(editor, Qt::Key_Left);
    QCOMPARE(grid.Col(), 2);
    QCOMPARE(editor->cursorPosition(), 0);
    QTest::keyClick(editor, Qt::Key_Left);  // at the start: on to the cell on the left
    QCOMPARE(grid.Col(), 1);
    QVERIFY(grid.SetCurrentCell(2, 1));
    // SetCurrentCell reloads the editor with its whole text selected, so Right leaves the cell
    // instead of moving the cursor.
    QTest::keyClick(editor, Qt::Key_Right);  // whole text selected: leaves at once
    QCOMPARE(grid.Col(), 3);
}

void TestDrawGrid::rangeSelectionWithShift() {
    TestGrid grid(8, 8);
    grid.SetOptions(goEditing | goRangeSelect);
    ShowGrid(grid);
    QVERIFY(grid.SetCurrentCell(2, 2));
    // Shift extends the selection from the anchor (2, 2): Down and then Right give the rectangle
    // (2, 2) to (3, 3), with the current cell at (3, 3).
    QTest::keyClick(grid.InplaceEditor(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(grid.InplaceEditor(), Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(grid.Selection(), QRect(QPoint(2, 2), QPoint(3, 3)));
    // A plain key collapses the selection onto the new current cell (3, 4).
    QTest::keyClick(grid.InplaceEditor(), Qt::Key_Down);
    QCOMPARE(grid.Selection(), QRect(QPoint(3, 4), QPoint(3, 4)));
    // Dragging the mouse over cells selects them too.
    const QPoint from = CenterOf(grid, 1, 1);
    // The drag ends on (2, 3), which becomes the current cell. That is why the selection collapses
    // to (2, 3) once range selection is switched off.
    Drag(grid.viewport(), from, CenterOf(grid, 2, 3));
    QCOMPARE(grid.Selection(), QRect(QPoint(1, 1), QPoint(2, 3)));
    // Without the option the selection is the current cell.
    grid.SetOptions(goEditing);
    QCOMPARE(grid.Selection(), QRect(QPoint(2, 3), QPoint(2, 3)));
}

void TestDrawGrid::shrinkingTableKeepsCurrentCellInside() {
    TestGrid grid(10, 10);
    grid.SetOptions(goEditing);
    ShowGrid(grid);
    QVERIFY(grid.SetCurrentCell(8, 8));
    // The spy starts after the move to (8, 8), so it counts only the moves that shrinking forces.
    QSignalSpy changed(&grid, &TDrawGrid::currentCellChanged);
    // Row 8 clamps to 3 and column 8 to 2, one currentCellChanged for each call.
    grid.SetRowCount(4);
    grid.SetColCount(3);
    QCOMPARE(QPoint(grid.Col(), grid.Row()), QPoint(2, 3));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(grid.InplaceEditor()->geometry(), grid.CellRect(2, 3));
    // Asking for zero rows keeps one row and drops the fixed row, so row 0 becomes the current
    // row.
    grid.SetRowCount(0);
    QCOMPARE(grid.RowCount(), 1);
    QCOMPARE(grid.FixedRows(), 0);
    QCOMPARE(grid.Row(), 0);
}

void TestDrawGrid::columnWidthsHonouredByCellRect() {
    TestGrid grid(12, 5);
    grid.SetFixedCols(2);
    // With 2-pixel grid lines, each column starts at the previous start plus width plus 2: 0, 32,
    // 84, 156. Rows of height 24 start at 0, 26, 52.
    grid.SetGridLineWidth(2);
    grid.SetColWidth(0, 30);
    grid.SetColWidth(1, 50);
    grid.SetColWidth(2, 70);
    grid.SetColWidth(3, 40);
    ShowGrid(grid);
    QCOMPARE(grid.CellRect(0, 0), QRect(0, 0, 30, 24));
    QCOMPARE(grid.CellRect(1, 0), QRect(32, 0, 50, 24));
    QCOMPARE(grid.CellRect(2, 1), QRect(84, 26, 70, 24));
    QCOMPARE(grid.CellRect(3, 2), QRect(156, 52, 40, 24));
    grid.SetDefaultRowHeight(18);
    // Row height 18 moves row 2 to 2 * (18 + 2) = 40.
    QCOMPARE(grid.CellRect(3, 2), QRect(156, 40, 40, 18));
    // Scrolled one column: column 3 follows the fixed columns directly.
    grid.SetLeftCol(3);
    QCOMPARE(grid.LeftCol(), 3);
    QVERIFY(grid.CellRect(2, 1).isEmpty());
    QCOMPARE(grid.CellRect(3, 2), QRect(84, 40, 40, 18));
    // Column 3 now spans x 84 to 123. Its 2-pixel line, 124 and 125, counts as column 3, and 126
    // starts column 4.
    QCOMPARE(grid.MouseToCell(QPoint(85, 41)), (TGridCoord{3, 2}));
    QCOMPARE(grid.MouseToCell(QPoint(125, 41)), (TGridCoord{3, 2}));  // its grid line
    QCOMPARE(grid.MouseToCell(QPoint(126, 41)), (TGridCoord{4, 2}));
    // A point off every cell gives a default TGridCoord rather than the nearest cell.
    QCOMPARE(grid.MouseToCell(QPoint(399, 299)), TGridCoord{});
    // A column index past the last one reads as width 0.
    QCOMPARE(grid.ColWidth(12), 0);
}

void TestDrawGrid::fixedCellsStayVisibleWhenScrolled() {
    // Two fixed rows and the default one fixed column. The table is disabled because row 500 is
    // far past anything worth storing.
    TestGrid grid(40, 1000, false);
    grid.SetFixedRows(2);
    ShowGrid(grid);
    const QRect corner = grid.CellRect(0, 1);
    const QRect header = grid.CellRect(1, 0);
    grid.SetTopRow(500);
    grid.SetLeftCol(20);
    QCOMPARE(grid.TopRow(), 500);
    QCOMPARE(grid.LeftCol(), 20);
    QCOMPARE(grid.CellRect(0, 1), corner);
    QCOMPARE(grid.CellRect(20, 0), header);
    // The first scrolled row follows the last fixed row directly, one grid line below it.
    QCOMPARE(grid.CellRect(0, 500).top(), corner.bottom() + 1 + grid.GridLineWidth());
    QVERIFY(grid.CellRect(1, 2).isEmpty());
    RenderViewport(grid);
    std::set<int> rows;
    std::set<int> cols;
    for (const TGridCoord& cell : grid.drawn) {
        rows.insert(cell.Row);
        cols.insert(cell.Col);
    }
    // The fixed rows 0 and 1 and fixed column 0 are painted with the scrolled cells. Row 2 and
    // column 1 scrolled away and are not.
    QVERIFY(rows.count(0) && rows.count(1) && rows.count(500));
    QVERIFY(cols.count(0) && cols.count(20));
    QVERIFY2(!rows.count(2) && !cols.count(1), "scrolled-away cells are not painted");
}

void TestDrawGrid::changingFixedCountsKeepsScrollStart() {
    TestGrid grid(40, 100, false);
    ShowGrid(grid);
    // Dropping every fixed row and column while at the start leaves TopRow and LeftCol at 0, with
    // cell (0, 0) at the viewport origin.
    grid.SetFixedRows(0);
    grid.SetFixedCols(0);
    QCOMPARE(grid.TopRow(), 0);
    QCOMPARE(grid.LeftCol(), 0);
    QCOMPARE(grid.CellRect(0, 0).topLeft(), QPoint(0, 0));
    // Scrolled to the start, adding fixed rows moves TopRow to the first non-fixed row, 2.
    grid.SetFixedRows(2);
    QCOMPARE(grid.TopRow(), 2);
    // Scrolled down, the grid keeps its place.
    grid.SetTopRow(30);
    grid.SetFixedRows(1);
    QCOMPARE(grid.TopRow(), 30);
    grid.SetFixedRows(3);
    QCOMPARE(grid.TopRow(), 30);
}

void TestDrawGrid::onlyVisibleCellsArePainted() {
    // 1000 columns by 100000 rows. Painting cost must depend on the window size, not the table
    // size.
    TestGrid grid(1000, 100000, false);
    ShowGrid(grid);
    const auto paintedCounts = [&grid]() {
        RenderViewport(grid);
        return grid.drawn.size();
    };
    // The bound allows the fixed row or column and one partly shown line on each axis.
    const size_t rowsShown = grid.VisibleRowCount() + 2;  // the fixed row and a partial one
    const size_t colsShown = grid.VisibleColCount() + 2;
    QVERIFY(paintedCounts() <= rowsShown * colsShown);
    QVERIFY(!grid.drawn.empty());
    grid.SetTopRow(99990);
    grid.SetLeftCol(995);
    // A top row too far down is clamped so that the last rows fill the window. Here TopRow becomes
    // RowCount - VisibleRowCount.
    QCOMPARE(grid.TopRow(), grid.RowCount() - grid.VisibleRowCount());
    QVERIFY(paintedCounts() <= rowsShown * colsShown);
    for (const TGridCoord& cell : grid.drawn) {
        QVERIFY(cell.Row == 0 || cell.Row >= grid.TopRow());
        QVERIFY(cell.Col == 0 || cell.Col >= grid.LeftCol());
    }
    // Painting a small area paints only the cells it meets.
    grid.drawn.clear();
    QImage image(grid.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    const QRect cell = grid.CellRect(grid.LeftCol() + 1, grid.TopRow() + 1);
    // Paint with a clip of one cell's rect must call DrawCell for that cell alone.
    grid.Paint(painter, cell);
    QCOMPARE(grid.drawn.size(), size_t(1));
}

void TestDrawGrid::drawStatesReachOwner() {
    TestGrid grid(4, 4);
    // Range selection lets Shift+Right build a two-cell selection, so selected, focused and plain
    // states can all be seen.
    grid.SetOptions(goRangeSelect);
    ShowGrid(grid);
    QVERIFY(grid.SetCurrentCell(1, 1));
    QTest::keyClick(&grid, Qt::Key_Right, Qt::ShiftModifier);
    RenderViewport(grid);
    const auto stateOf = [&grid](int col, int row) {
        for (size_t i = 0; i < grid.drawn.size(); ++i) {
            if (grid.drawn[i] == TGridCoord{col, row}) {
                return grid.drawnStates[i];
            }
        }
        // A cell never drawn gives a value that matches none of the expected states, so a missing
        // cell fails its comparison.
        return TGridDrawState(0xff);
    };
    QCOMPARE(stateOf(0, 0), TGridDrawState(gdFixed));
    QCOMPARE(stateOf(2, 0), TGridDrawState(gdFixed));
    // The anchor (1, 1) is selected but not focused. Only the current cell (2, 1) has both flags,
    // and fixed cells get gdFixed alone.
    QCOMPARE(stateOf(1, 1), TGridDrawState(gdSelected));
    QCOMPARE(stateOf(2, 1), gdSelected | gdFocused);
    QCOMPARE(stateOf(3, 3), TGridDrawState());
}

void TestDrawGrid::makeCellVisibleScrollsLeastNeeded() {
    TestGrid grid(30, 100, false);
    ShowGrid(grid);
    const int rows = grid.VisibleRowCount();
    // Row 40 lies below the window, so it becomes the last visible row: TopRow is 40 - rows + 1.
    grid.MakeCellVisible(5, 40);
    QCOMPARE(grid.TopRow(), 40 - rows + 1);
    // A row above the window becomes the top row, so 30 scrolls up only that far.
    grid.MakeCellVisible(5, 30);
    QCOMPARE(grid.TopRow(), 30);
    grid.MakeCellVisible(5, 35);
    QCOMPARE(grid.TopRow(), 30);
    // The last column 29 is brought in by scrolling just enough to make it the rightmost fully
    // shown column.
    grid.MakeCellVisible(29, 35);
    QCOMPARE(grid.LeftCol(), 30 - grid.VisibleColCount());
    QVERIFY(!grid.CellRect(29, 35).isEmpty());
    QVERIFY(grid.CellRect(29, 35).right() < grid.viewport()->width());
    grid.MakeCellVisible(2, 35);
    QCOMPARE(grid.LeftCol(), 2);
}

void TestDrawGrid::thumbDragScrollsLive() {
    TestGrid grid(10, 500, false);
    grid.SetOptions(goEditing);
    ShowGrid(grid);
    // The spy counts topLeftChanged per scroll while the thumb is held.
    QSignalSpy scrolled(&grid, &TDrawGrid::topLeftChanged);
    QScrollBar* bar = grid.verticalScrollBar();
    // The range starts at 1, the first non-fixed row, and ends where the last row fits at the
    // bottom.
    QCOMPARE(bar->minimum(), 1);
    QCOMPARE(bar->maximum(), 500 - grid.VisibleRowCount());
    bar->setSliderDown(true);
    // With the slider held down, each position scrolls at once instead of waiting for release.
    bar->setSliderPosition(40);
    QCOMPARE(grid.TopRow(), 40);
    bar->setSliderPosition(41);
    QCOMPARE(grid.TopRow(), 41);
    bar->setSliderDown(false);
    // Two positions gave two signals, and releasing the thumb adds none.
    QCOMPARE(scrolled.count(), 2);
    // Row 1, which holds the current cell, is scrolled off, so its editor is hidden.
    QVERIFY(!grid.InplaceEditor()->isVisible());
}

void TestDrawGrid::clickSelectsCell() {
    TestGrid grid(6, 6);
    grid.Text(4, 3) = "x";
    grid.SetOptions(goEditing);
    ShowGrid(grid);
    QSignalSpy changed(&grid, &TDrawGrid::currentCellChanged);
    // One click moves the current cell, emits one change and loads the cell's text into the
    // editor.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CenterOf(grid, 4, 3));
    QCOMPARE(QPoint(grid.Col(), grid.Row()), QPoint(4, 3));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(grid.InplaceEditor()->text(), QString("x"));
}

void TestDrawGrid::dragRowByFixedCell_data() {
    // Rows are dragged by their cell in fixed column 0, from one row to another.
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("down") << 2 << 5;
    QTest::newRow("up") << 6 << 1;
    // Row 0 is fixed, so a drop there is reported as a move to row 1.
    QTest::newRow("onto the fixed row lands on the first row") << 4 << 0;
}

void TestDrawGrid::dragRowByFixedCell() {
    QFETCH(int, from);
    QFETCH(int, to);
    TestGrid grid(5, 8);
    grid.SetOptions(goEditing | goRowMoving);
    ShowGrid(grid);
    QVERIFY(grid.SetCurrentCell(2, 3));
    Drag(grid.viewport(), CenterOf(grid, 0, from), CenterOf(grid, 0, to));
    // Exactly one RowMoved call, with the target clamped to 1 by std::max, as the data row above
    // expects.
    QCOMPARE(grid.rowMoves, std::vector<Move>({{from, std::max(to, 1)}}));
    // Col and Row read the same after the move, and no ColumnMoved is reported.
    QCOMPARE(QPoint(grid.Col(), grid.Row()), QPoint(2, 3));
    QVERIFY(grid.colMoves.empty());
}

void TestDrawGrid::dragColumnMovesWidthWithIt() {
    TestGrid grid(6, 5);
    grid.SetOptions(goColMoving);
    grid.SetColWidth(1, 40);
    grid.SetColWidth(2, 50);
    grid.SetColWidth(3, 60);
    ShowGrid(grid);
    // Columns are dragged by their cell in the fixed row 0. Moving column 1 to 3 shifts 2 and 3
    // left one place, and the widths travel with them: 50, 60, 40.
    Drag(grid.viewport(), CenterOf(grid, 1, 0), CenterOf(grid, 3, 0));
    QCOMPARE(grid.colMoves, std::vector<Move>({{1, 3}}));
    QCOMPARE(grid.ColWidth(1), 50);
    QCOMPARE(grid.ColWidth(2), 60);
    QCOMPARE(grid.ColWidth(3), 40);
    // Moving 3 back to 2 takes its 40-pixel width along.
    Drag(grid.viewport(), CenterOf(grid, 3, 0), CenterOf(grid, 2, 0));
    QCOMPARE(grid.colMoves.back(), Move(3, 2));
    QCOMPARE(grid.ColWidth(2), 40);
    // Dropped where it started: no move.
    Drag(grid.viewport(), CenterOf(grid, 2, 0), CenterOf(grid, 2, 0) + QPoint(3, 0));
    QCOMPARE(grid.colMoves.size(), size_t(2));
}

void TestDrawGrid::draggingNeedsOptionAndFixedCells() {
    TestGrid grid(5, 8);
    grid.SetOptions(goEditing);
    ShowGrid(grid);
    // goEditing alone allows neither row nor column dragging from the fixed cells.
    Drag(grid.viewport(), CenterOf(grid, 0, 2), CenterOf(grid, 0, 5));
    Drag(grid.viewport(), CenterOf(grid, 1, 0), CenterOf(grid, 3, 0));
    QVERIFY(grid.rowMoves.empty() && grid.colMoves.empty());
    // Pressing an inner cell selects it rather than dragging its row.
    grid.SetOptions(goEditing | goRowMoving | goColMoving);
    // With both options on, a drag that starts in an inner cell makes that cell current and moves
    // no row.
    Drag(grid.viewport(), CenterOf(grid, 2, 2), CenterOf(grid, 2, 5));
    QVERIFY(grid.rowMoves.empty());
    QCOMPARE(QPoint(grid.Col(), grid.Row()), QPoint(2, 2));
    // With no fixed cells there is nothing to drag by.
    grid.SetFixedCols(0);
    grid.SetFixedRows(0);
    Drag(grid.viewport(), CenterOf(grid, 0, 2), CenterOf(grid, 0, 5));
    QVERIFY(grid.rowMoves.empty() && grid.colMoves.empty());
}

void TestDrawGrid::dragColumnBorderResizes() {
    TestGrid grid(6, 5);
    grid.SetOptions(goEditing | goColSizing | goColMoving);
    ShowGrid(grid);
    QVERIFY(grid.SetCurrentCell(2, 2));
    const QRect header = grid.CellRect(1, 0);
    // The point one pixel right of column 1's header cell lies on its border line, where a drag
    // resizes the column.
    const QPoint border(header.right() + 1, header.center().y());
    Drag(grid.viewport(), border, border + QPoint(36, 0));
    // Column 1 starts at the 64-pixel width it has when none is set, so a 36-pixel drag makes it
    // 100.
    QCOMPARE(grid.ColWidth(1), 64 + 36);
    QVERIFY2(grid.colMoves.empty(), "a border drag is not a column drag");
    // The editor on (2, 2) moves right with the resized column.
    QCOMPARE(grid.InplaceEditor()->geometry(), grid.CellRect(2, 2));
    // Off the fixed row a border is just a click into a cell.
    const QPoint inner(border.x(), grid.CellRect(1, 3).center().y());
    Drag(grid.viewport(), inner, inner + QPoint(30, 0));
    QCOMPARE(grid.ColWidth(1), 100);
}

void TestDrawGrid::doubleClickReportsCell() {
    TestGrid grid(5, 5);
    grid.SetOptions(goEditing);
    ShowGrid(grid);
    QSignalSpy doubleClicked(&grid, &TDrawGrid::cellDoubleClicked);
    // The first click makes (3, 2) current and opens the editor. The double click is still
    // reported for that cell.
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, CenterOf(grid, 3, 2));
    QCOMPARE(doubleClicked.count(), 1);
    QCOMPARE(doubleClicked.takeFirst(), QVariantList({3, 2}));
    // The second click of a double click usually lands on the editor over the cell.
    QTest::mouseDClick(grid.InplaceEditor(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(doubleClicked.takeFirst(), QVariantList({3, 2}));
}

QTEST_MAIN(TestDrawGrid)
#include "tst_draw_grid.moc"
