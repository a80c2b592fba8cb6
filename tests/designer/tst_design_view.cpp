// The design view driven by mouse events: cursor shapes, insertion, selection, snapping,
// moving and resizing, band and margin dragging, column splitting, keyboard moves, clipboard,
// band texts and undo.

#include <QApplication>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

#include "band_title_gutter.h"
#include "design_view.h"
#include "gb_report.h"

using namespace tq;

namespace {

// A 774 x 1001 page with margin edges at 20, shown in a view in design mode.
class TFixture {
  public:
    // Design mode is turned on before the page is added. Paper of 774 x 1001 with 20 on each side
    // puts the printable area at 20..754 across and 20..981 down, limits that many rows below rely
    // on.
    TFixture() {
        report.SetDesignMode(true);
        page = &report.AddPage();
        page->SetPaper(kCustomPaper, 774, 1001, TOrientation::orPortrait);
        page->SetMargins(QMargins(20, 20, 20, 20));
    }

    TMemoView& Memo(const QRect& rect) { return page->AddMemo(rect); }
    TBandView& Band(TBandKind kind, const QRect& rect, const QString& dataSet = {}) {
        TBandView& band = page->AddBand(kind, rect);
        band.DataSet = dataSet;
        return band;
    }
    // Each test adds its objects before Show, so the view starts from the finished page.
    void Show() {
        view.SetPage(&report, page);
        view.show();
    }

    TGBReport report;
    TReportPage* page = nullptr;
    TGRDesignView view;
};

// The event carries both the widget-local point and its screen position from mapToGlobal.
// sendEvent delivers it at once, so each call's effect is visible on the next line.
void Send(QWidget& widget, QEvent::Type type, const QPoint& point, Qt::MouseButton button,
          Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QMouseEvent event(type, QPointF(point), QPointF(widget.mapToGlobal(point)), button, buttons,
                      modifiers);
    QApplication::sendEvent(&widget, &event);
}

// A move with no button held, as a pointer passing over. The cursor-shape checks read the view's
// cursor after such moves.
void Hover(QWidget& widget, const QPoint& point) {
    Send(widget, QEvent::MouseMove, point, Qt::NoButton, Qt::NoButton);
}

void Press(QWidget& widget, const QPoint& point, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    Send(widget, QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton, modifiers);
}

// A move with the left button held, as during a drag.
void DragTo(QWidget& widget, const QPoint& point) {
    Send(widget, QEvent::MouseMove, point, Qt::NoButton, Qt::LeftButton);
}

// On release, the button is no longer among the held buttons.
void Release(QWidget& widget, const QPoint& point) {
    Send(widget, QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton);
}

// Hover, press, drag through `steps` and release at the last one.
void Drag(QWidget& widget, const QPoint& from, const QList<QPoint>& steps) {
    // Hovering first lets the view see the pointer at the start point before the press, as with a
    // real mouse. With no steps, the release happens at the start point.
    Hover(widget, from);
    Press(widget, from);
    for (const QPoint& step : steps) DragTo(widget, step);
    Release(widget, steps.isEmpty() ? from : steps.last());
}

void Click(QWidget& widget, const QPoint& point, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Press and release at the same point with no move in between.
    Hover(widget, point);
    Press(widget, point, modifiers);
    Release(widget, point);
}

}  // namespace

class TestDesignView : public QObject {
    Q_OBJECT

  private slots:
    void cursorShapes_data();
    void cursorShapes();
    void insertion_data();
    void insertion();
    void rubberBandSelectsTouchedObjects();
    void shiftClick();
    void moveSnapsToGrid_data();
    void moveSnapsToGrid();
    void resizeByHandle_data();
    void resizeByHandle();
    void bandDrag_data();
    void bandDrag();
    void marginDrag_data();
    void marginDrag();
    void columnSplit_data();
    void columnSplit();
    void groupResize_data();
    void groupResize();
    void selectNeighbour_data();
    void selectNeighbour();
    void nudgeMovesAndResizes();
    void pasteLandsAtVisibleTop();
    void pasteLandsUnderMouseOrSelection_data();
    void pasteLandsUnderMouseOrSelection();
    void cutAndPasteSkipsPresentBands();
    void selectionKind();
    void stretchAndConstrain();
    void constrainPullsObjectsInside_data();
    void constrainPullsObjectsInside();
    void bandPushingTextsOffThePageKeepsThem_data();
    void bandPushingTextsOffThePageKeepsThem();
    void bandTextAt_data();
    void bandTextAt();
    void repaintShowsMovedObject();
    void redrawAllCatchesUpWithOutsideChanges();
    void typingMakesOneUndoStep();
    void undoRestoresPage_data();
    void undoRestoresPage();
    void objectsOutsideEveryBandAreMarked();
    void bandTitlesStandInTheGutter();
    void doubleClickEditsTextInPlace_data();
    void doubleClickEditsTextInPlace();
};

void TestDesignView::cursorShapes_data() {
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("shape");
    // The shapes are stored as int because the data column holds int.
    const int nwse = Qt::SizeFDiagCursor, nesw = Qt::SizeBDiagCursor;
    const int ns = Qt::SizeVerCursor, we = Qt::SizeHorCursor, arrow = Qt::ArrowCursor;
    // The memo spans 50..150 across and 60..100 down. The corner rows expect a handle reaching
    // from 2 pixels inside the corner to 3 outside (148..153 around 150), while 47 and 154 give
    // the arrow.
    QTest::newRow("bottom-right low") << QPoint(148, 98) << nwse;
    QTest::newRow("bottom-right high") << QPoint(153, 103) << nwse;
    QTest::newRow("top-left low") << QPoint(48, 58) << nwse;
    QTest::newRow("top-left high") << QPoint(53, 63) << nwse;
    QTest::newRow("left of top-left") << QPoint(47, 60) << arrow;
    QTest::newRow("right of bottom-right") << QPoint(154, 100) << arrow;
    // The top-right and bottom-left corners take the other diagonal; the middles of the edges take
    // the straight resize shapes.
    QTest::newRow("top-right") << QPoint(150, 60) << nesw;
    QTest::newRow("bottom-left") << QPoint(50, 100) << nesw;
    QTest::newRow("top middle") << QPoint(100, 60) << ns;
    QTest::newRow("bottom middle") << QPoint(100, 101) << ns;
    QTest::newRow("left middle") << QPoint(50, 80) << we;
    QTest::newRow("right middle") << QPoint(151, 80) << we;
    QTest::newRow("inside") << QPoint(100, 80) << arrow;
}

void TestDesignView::cursorShapes() {
    QFETCH(QPoint, point);
    QFETCH(int, shape);
    TFixture f;
    f.Memo(QRect(50, 60, 100, 40));
    f.Show();
    // The memo is selected so that its handles are in play when the pointer passes over them.
    f.view.SelectAllObjects();
    Hover(f.view, point);
    QCOMPARE(static_cast<int>(f.view.cursor().shape()), shape);
}

void TestDesignView::insertion_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QRect>("expected");
    // A click at (30, 31) snaps to the grid of 4 at (32, 32) and takes the default size of 120 x
    // 24, in text and field mode alike.
    QTest::newRow("click, framed text") << kEditAddText << QPoint(30, 31) << QRect(32, 32, 120, 24);
    QTest::newRow("click, field") << kEditAddField << QPoint(30, 31) << QRect(32, 32, 120, 24);
    // Dragging up-left to (10, 5) gives the rectangle between (10, 5) and (32, 32), which is 22 x
    // 27.
    QTest::newRow("dragged up-left") << kEditAddText << QPoint(10, 5) << QRect(10, 5, 22, 27);
    // A drag with no height falls back to the size a click gives.
    QTest::newRow("no height") << kEditAddText << QPoint(90, 32) << QRect(32, 32, 120, 24);
}

void TestDesignView::insertion() {
    QFETCH(int, mode);
    QFETCH(QPoint, to);
    QFETCH(QRect, expected);
    TFixture f;
    f.Show();
    f.view.SetDefaultFontName(QStringLiteral("Serif"));
    f.view.SetDefaultFontSize(12);
    f.view.SetEditMode(mode);
    // The spies are set after SetEditMode, so only the switch back to select mode after inserting
    // is counted.
    QSignalSpy modeChanged(&f.view, &TGRDesignView::OnModeChanged);
    QSignalSpy selectField(&f.view, &TGRDesignView::OnSelectField);
    // The click case is the one row whose target is the start point itself.
    if (to == QPoint(30, 31))
        Click(f.view, to);
    else
        Drag(f.view, QPoint(30, 31), {to});
    QCOMPARE(f.page->Count(), 1);
    auto& memo = static_cast<TMemoView&>(f.page->Object(0));
    QCOMPARE(memo.Rect(), expected);
    QCOMPARE(memo.FrameSides, kFrameAll);
    QCOMPARE(memo.FrameWidth, 1);
    QCOMPARE(memo.FontName, QStringLiteral("Serif"));
    QCOMPARE(memo.FontSize, 12);
    QVERIFY2(memo.Selected && f.view.SelectedCount() == 1, "the new text alone is selected");
    QCOMPARE(f.view.EditMode(), kEditSelect);
    QCOMPARE(modeChanged.count(), 1);
    // Only field mode asks for a field to be chosen.
    QCOMPARE(selectField.count(), mode == kEditAddField ? 1 : 0);
    QVERIFY2(f.report.Modified(), "inserting marks the report modified");
}

void TestDesignView::rubberBandSelectsTouchedObjects() {
    TFixture f;
    f.Band(TBandKind::bkPageHeader, QRect(20, 20, 734, 60));
    auto& inside = f.Memo(QRect(100, 100, 50, 20));
    // This memo spans 210..250 across, so the rubber band, ending at x 210, touches only its left
    // edge.
    auto& edge = f.Memo(QRect(210, 90, 40, 40));
    auto& apart = f.Memo(QRect(300, 300, 50, 20));
    f.Show();
    // From below right up into the band: the rectangle is (90, 70) to (210, 135).
    Drag(f.view, QPoint(210, 135), {QPoint(150, 90), QPoint(90, 70)});
    QVERIFY2(inside.Selected, "an object inside is selected");
    QVERIFY2(edge.Selected, "an object touched at its left edge is selected");
    QVERIFY2(!apart.Selected, "an object apart stays unselected");
    // Object 0 is the band: the rectangle touches it, yet it stays unselected.
    QVERIFY2(!f.page->Object(0).Selected, "the band stays unselected");
    QCOMPARE(f.view.SelectedCount(), 2);
}

void TestDesignView::shiftClick() {
    TFixture f;
    f.Band(TBandKind::bkPageHeader, QRect(20, 20, 734, 200));
    auto& a = f.Memo(QRect(100, 100, 50, 20));
    auto& b = f.Memo(QRect(300, 100, 50, 20));
    f.Show();
    f.view.SelectAllObjects();
    // Clicking an already selected object keeps both objects selected, which a group move needs.
    Click(f.view, QPoint(120, 110));
    QCOMPARE(f.view.SelectedCount(), 2);  // a selected object keeps the selection
    // (500, 150) lies on the band and on no object.
    Click(f.view, QPoint(500, 150), Qt::ShiftModifier);
    QVERIFY2(a.Selected && b.Selected, "Shift-click on a band leaves the selection");
    Click(f.view, QPoint(120, 110), Qt::ShiftModifier);
    QVERIFY2(!a.Selected && b.Selected, "Shift-click unselects only that object");
    Click(f.view, QPoint(120, 110), Qt::ShiftModifier);
    QVERIFY2(a.Selected && b.Selected, "Shift-click selects it again");
    Click(f.view, QPoint(500, 150));
    QCOMPARE(f.view.SelectedCount(), 0);  // a plain click on a band clears the selection
}

void TestDesignView::moveSnapsToGrid_data() {
    QTest::addColumn<QList<int>>("steps");
    QTest::addColumn<int>("x");
    // The memo is at 32 and is pressed at 40. Rows expect the x offset rounded to a multiple of 4,
    // halves going up: +1 stays 32, +2 and +5 give 36, +6 gives 40, -2 stays 32, -3 gives 28.
    QTest::newRow("1 unit") << QList<int>{1} << 32;
    QTest::newRow("1 then 2 units") << QList<int>{1, 2} << 36;
    QTest::newRow("5 units") << QList<int>{5} << 36;
    QTest::newRow("6 units") << QList<int>{6} << 40;
    QTest::newRow("-2 units") << QList<int>{-2} << 32;
    QTest::newRow("-3 units") << QList<int>{-3} << 28;
}

void TestDesignView::moveSnapsToGrid() {
    QFETCH(QList<int>, steps);
    QFETCH(int, x);
    TFixture f;
    auto& memo = f.Memo(QRect(32, 32, 40, 20));
    f.Show();
    const QPoint start(40, 40);
    QList<QPoint> points;
    // Each step is an offset from the press point, not from the previous step, so the last step
    // alone sets the final offset.
    for (int step : steps) points.append(start + QPoint(step, 0));
    Drag(f.view, start, points);
    QCOMPARE(memo.x, x);
    QCOMPARE(memo.y, 32);
    QVERIFY2(memo.Selected, "the pressed object is selected");
}

void TestDesignView::resizeByHandle_data() {
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QList<QPoint>>("steps");
    QTest::addColumn<QRect>("expected");
    // The object is (100, 100) 100 x 40; margins at 20 and grid 4 keep it on the grid.
    QTest::newRow("bottom-right") << QPoint(200, 140) << QList<QPoint>{{220, 160}}
                                  << QRect(100, 100, 120, 60);
    QTest::newRow("top-left") << QPoint(100, 100) << QList<QPoint>{{92, 88}}
                              << QRect(92, 88, 108, 52);
    // Passing the right edge flips the handle: the left side stays at 200, where the right edge
    // was, and the right side follows the pointer to 220.
    QTest::newRow("top-left dragged past the right edge")
        << QPoint(100, 100) << QList<QPoint>{{140, 100}, {150, 100}, {160, 100}, {220, 100}}
        << QRect(200, 100, 20, 40);
    // The right edge's handle reads only x: 212 gives a width of 112, and the 11 pixels of
    // downward motion are ignored.
    QTest::newRow("right edge, vertical motion ignored")
        << QPoint(200, 120) << QList<QPoint>{{212, 131}} << QRect(100, 100, 112, 40);
    QTest::newRow("top edge") << QPoint(150, 100) << QList<QPoint>{{150, 80}}
                              << QRect(100, 80, 100, 60);
    // The bottom is dragged from 140 to 80, above the top at 100, so it becomes the top: 80..100.
    QTest::newRow("bottom edge dragged above the top")
        << QPoint(150, 140) << QList<QPoint>{{150, 80}} << QRect(100, 80, 100, 20);
}

void TestDesignView::resizeByHandle() {
    QFETCH(QPoint, from);
    QFETCH(QList<QPoint>, steps);
    QFETCH(QRect, expected);
    TFixture f;
    auto& memo = f.Memo(QRect(100, 100, 100, 40));
    f.Show();
    f.view.SelectAllObjects();
    QSignalSpy positionChanged(&f.view, &TGRDesignView::OnPositionChanged);
    Drag(f.view, from, steps);
    QCOMPARE(memo.Rect(), expected);
    // However many steps it has, a drag reports its position change once.
    QCOMPARE(positionChanged.count(), 1);
}

void TestDesignView::bandDrag_data() {
    QTest::addColumn<bool>("autoResize");
    QTest::newRow("stretching") << true;
    QTest::newRow("not stretching") << false;
}

void TestDesignView::bandDrag() {
    QFETCH(bool, autoResize);
    TFixture f;
    // The header runs 20..80 and the data band 80..140. "ending" covers 40..80 and so ends on the
    // header's bottom; "inside" lies within the header; "below" sits in the data band.
    f.Band(TBandKind::bkPageHeader, QRect(20, 20, 734, 60));
    auto& data = f.Band(TBandKind::bkMasterData, QRect(20, 80, 734, 60));
    auto& ending = f.Memo(QRect(30, 40, 100, 40));
    auto& inside = f.Memo(QRect(200, 30, 100, 20));
    auto& below = f.Memo(QRect(30, 100, 100, 20));
    f.Show();
    f.view.SetAutoResizeEdges(autoResize);
    // The header's bottom edge at y 80 shows the vertical resize cursor.
    Hover(f.view, QPoint(300, 80));
    QCOMPARE(f.view.cursor().shape(), Qt::SizeVerCursor);
    // A 20-pixel drag grows the header from 60 to 80 and moves the band below and its memo down
    // 20. The memo inside stays put; the memo ending on the edge grows only when edges
    // auto-resize.
    Drag(f.view, QPoint(300, 80), {QPoint(300, 90), QPoint(300, 100)});
    QCOMPARE(f.page->FindBand(TBandKind::bkPageHeader)->dy, 80);
    QCOMPARE(data.y, 100);
    QCOMPARE(below.y, 120);
    QCOMPARE(inside.Rect(), QRect(200, 30, 100, 20));
    QCOMPARE(ending.dy, autoResize ? 60 : 40);
    QVERIFY2(f.report.Modified(), "a band drag marks the report modified");
}

void TestDesignView::marginDrag_data() {
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QList<QPoint>>("steps");
    QTest::addColumn<QMargins>("edges");  // left, top, right, bottom edge positions
    // A step beyond a limit is refused rather than clamped, so the edge stays at the last accepted
    // step. The left edge may reach 734, 20 before 754, so 736 and 760 are refused and 732 stays.
    QTest::newRow("left within limits")
        << QPoint(20, 500) << QList<QPoint>{{40, 500}} << QMargins(40, 20, 754, 981);
    QTest::newRow("left stops 20 before the right edge")
        << QPoint(20, 500) << QList<QPoint>{{600, 500}, {732, 500}, {736, 500}, {760, 500}}
        << QMargins(732, 20, 754, 981);
    // The right edge cannot pass the page width of 774, so 800 leaves it at 754.
    QTest::newRow("right beyond the page")
        << QPoint(754, 500) << QList<QPoint>{{800, 500}} << QMargins(20, 20, 754, 981);
    QTest::newRow("right inward") << QPoint(754, 500) << QList<QPoint>{{700, 500}}
                                  << QMargins(20, 20, 700, 981);
    // 40, 20 after the left edge, is kept; 32 and 0 are refused.
    QTest::newRow("right stops 20 after the left edge")
        << QPoint(754, 500) << QList<QPoint>{{100, 500}, {40, 500}, {32, 500}, {0, 500}}
        << QMargins(20, 20, 40, 981);
    // The top may reach 961, so 970 is refused and 960 stays. The bottom likewise keeps 44 when 36
    // falls below 20 + 20.
    QTest::newRow("top stops 20 before the bottom")
        << QPoint(300, 20) << QList<QPoint>{{300, 960}, {300, 970}} << QMargins(20, 960, 754, 981);
    QTest::newRow("bottom not above top + 20")
        << QPoint(300, 981) << QList<QPoint>{{300, 44}, {300, 36}} << QMargins(20, 20, 754, 44);
    // With margins off, the edges are the page's own (0..774 across, 0..1001 down), and a drag
    // from x 1 changes nothing.
    QTest::newRow("page without margins")
        << QPoint(1, 500) << QList<QPoint>{{40, 500}} << QMargins(0, 0, 774, 1001);
}

void TestDesignView::marginDrag() {
    QFETCH(QPoint, from);
    QFETCH(QList<QPoint>, steps);
    QFETCH(QMargins, edges);
    TFixture f;
    // Only the no-margins row has a left edge of 0, so that row alone turns margins off.
    f.page->UseMargins = edges.left() != 0;
    auto& memo = f.Memo(QRect(100, 100, 40, 20));
    f.Show();
    // Constraining is off, so the memo moves only by the margin shift checked below.
    f.view.SetAutoConstrain(false);
    Drag(f.view, from, steps);
    QCOMPARE(
        QMargins(f.page->LeftEdge(), f.page->TopEdge(), f.page->RightEdge(), f.page->BottomEdge()),
        edges);
    // Objects follow the left and top edges: a left edge moved to 40 takes the memo from 100 to
    // 120. Without margins there is no shift.
    const int shift = f.page->UseMargins ? 20 : 0;
    QCOMPARE(memo.x, 100 + edges.left() - shift);
    QCOMPARE(memo.y, 100 + edges.top() - shift);
}

void TestDesignView::columnSplit_data() {
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QRect>("left");
    QTest::addColumn<QRect>("right");
    // The shared edge at 150 moves with the pointer. Moving to 158 gives widths of 58 and 42; from
    // 148 to 136 the edge moves the same -12, to 138.
    QTest::newRow("right of the edge")
        << QPoint(150, 110) << 158 << QRect(100, 100, 58, 20) << QRect(158, 100, 42, 20);
    QTest::newRow("from the left object")
        << QPoint(148, 110) << 136 << QRect(100, 100, 38, 20) << QRect(138, 100, 62, 20);
    // A move under one grid step (3), or one that would leave the right memo no width (54 past its
    // 50), leaves both memos as they were.
    QTest::newRow("below one grid step")
        << QPoint(150, 110) << 153 << QRect(100, 100, 50, 20) << QRect(150, 100, 50, 20);
    QTest::newRow("right object would vanish")
        << QPoint(150, 110) << 204 << QRect(100, 100, 50, 20) << QRect(150, 100, 50, 20);
}

void TestDesignView::columnSplit() {
    QFETCH(QPoint, from);
    QFETCH(int, to);
    QFETCH(QRect, left);
    QFETCH(QRect, right);
    TFixture f;
    auto& a = f.Memo(QRect(100, 100, 50, 20));
    auto& b = f.Memo(QRect(150, 100, 50, 20));
    f.Show();
    f.view.SelectAllObjects();
    Hover(f.view, from);
    // Over the shared edge of two selected neighbours, the cursor takes the split shape.
    QCOMPARE(f.view.cursor().shape(), Qt::SplitHCursor);
    Drag(f.view, from, {QPoint(to, from.y())});
    QCOMPARE(a.Rect(), left);
    QCOMPARE(b.Rect(), right);
}

void TestDesignView::groupResize_data() {
    QTest::addColumn<bool>("snap");
    QTest::addColumn<int>("dx");
    QTest::addColumn<QRect>("first");
    QTest::addColumn<QRect>("second");
    // The two memos fill 0..20, and dragging the group's corner by dx scales each. 20 doubles
    // both; without snapping, 5 makes 25, split 12 and 13; with snapping, 3 is under a grid step
    // and changes nothing.
    QTest::newRow("doubled") << true << 20 << QRect(0, 100, 20, 20) << QRect(20, 100, 20, 20);
    QTest::newRow("halves to even")
        << false << 5 << QRect(0, 100, 12, 20) << QRect(12, 100, 13, 20);
    QTest::newRow("below one grid step")
        << true << 3 << QRect(0, 100, 10, 20) << QRect(10, 100, 10, 20);
}

void TestDesignView::groupResize() {
    QFETCH(bool, snap);
    QFETCH(int, dx);
    QFETCH(QRect, first);
    QFETCH(QRect, second);
    TFixture f;
    // Margins are off so the memos may start at x 0.
    f.page->UseMargins = false;
    auto& a = f.Memo(QRect(0, 100, 10, 20));
    auto& b = f.Memo(QRect(10, 100, 10, 20));
    f.Show();
    f.view.SetSnapToGrid(snap);
    f.view.SelectAllObjects();
    // The anchor is b, whose bottom-right corner at (20, 120) carries the group's handle.
    QCOMPARE(f.view.AnchorObject(), &b);
    const QPoint corner(20, 120);
    // One pixel past the corner, within the handle's reach.
    Hover(f.view, corner + QPoint(1, 1));
    QCOMPARE(f.view.cursor().shape(), Qt::SizeFDiagCursor);
    Drag(f.view, corner + QPoint(1, 1), {corner + QPoint(1 + dx, 1)});
    QCOMPARE(a.Rect(), first);
    QCOMPARE(b.Rect(), second);
}

void TestDesignView::selectNeighbour_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<QPoint>("direction");
    QTest::addColumn<int>("expected");
    // Objects: 0 (100, 100), 1 (300, 100), 2 (500, 100), 3 (100, 300), each 50 x 20.
    QTest::newRow("right to the next") << 0 << QPoint(1, 0) << 1;
    // Moving past the last object in a row wraps to the farthest one the other way; moving up from
    // the top row wraps to the lowest object.
    QTest::newRow("right from the rightmost: farthest left") << 2 << QPoint(1, 0) << 0;
    QTest::newRow("left to the next") << 2 << QPoint(-1, 0) << 1;
    QTest::newRow("down") << 0 << QPoint(0, 1) << 3;
    QTest::newRow("up from the top row: farthest down") << 1 << QPoint(0, -1) << 3;
}

void TestDesignView::selectNeighbour() {
    QFETCH(int, start);
    QFETCH(QPoint, direction);
    QFETCH(int, expected);
    TFixture f;
    for (const QPoint& at :
         {QPoint(100, 100), QPoint(300, 100), QPoint(500, 100), QPoint(100, 300)})
        f.Memo(QRect(at, QSize(50, 20)));
    f.Show();
    const TView& begin = f.page->Object(start);
    // Clicking the middle of the start object makes it the only selection.
    Click(f.view, QPoint(begin.x + 25, begin.y + 10));
    f.view.SelectNeighbour(direction.x(), direction.y());
    QCOMPARE(f.view.SelectedCount(), 1);
    QCOMPARE(f.page->IndexOf(f.view.TopSelected()), expected);
}

void TestDesignView::nudgeMovesAndResizes() {
    TFixture f;
    auto& a = f.Memo(QRect(100, 100, 50, 20));
    auto& b = f.Memo(QRect(300, 100, 50, 20));
    f.Show();
    f.view.SelectAllObjects();
    // With false, the selection moves by one pixel; with true it is resized instead, here losing
    // one pixel of height on each object.
    f.view.NudgeSelection(-1, 0, false);
    QCOMPARE(a.Rect(), QRect(99, 100, 50, 20));
    QCOMPARE(b.Rect(), QRect(299, 100, 50, 20));
    f.view.NudgeSelection(0, -1, true);
    QCOMPARE(a.Rect(), QRect(99, 100, 50, 19));
    // The selection rectangle spans both memos: 99 to 349 across, which is 250 wide.
    QCOMPARE(f.view.SelectionRect(), QRect(99, 100, 250, 19));
}

void TestDesignView::pasteLandsAtVisibleTop() {
    QScrollArea area;
    TFixture f;
    auto& memo = f.Memo(QRect(200, 300, 50, 20));
    // The view sits inside a larger content widget in a scroll area, so part of the page is
    // scrolled out of sight.
    auto* content = new QWidget;
    content->resize(800, 1100);
    f.view.setParent(content);
    area.setWidget(content);
    area.resize(600, 400);
    area.show();
    f.view.SetPage(&f.report, f.page);
    // SetPage places the view 10 pixels in from the content's corner.
    QCOMPARE(f.view.pos(), QPoint(10, 10));
    // Scrolled by 103, the visible top lies at 103 - 10 = 93 on the page, and the paste is
    // expected at 92.
    area.verticalScrollBar()->setValue(103);
    f.view.SelectAllObjects();
    f.view.CopySelection();
    // The selection is cleared so the paste has no selection to land beside.
    f.view.ClearSelection();
    f.view.PasteClipboard();
    QCOMPARE(f.page->Count(), 2);
    const TView& copy = f.page->Object(1);
    // At the printable area's left edge, at the top of the visible part of the page.
    QCOMPARE(copy.Rect(), QRect(20, 92, 50, 20));
    QVERIFY2(copy.Selected && !memo.Selected, "the copy alone is selected");
}

void TestDesignView::pasteLandsUnderMouseOrSelection_data() {
    QTest::addColumn<QPoint>("mouse");  // (-1, -1): the mouse is not over the page
    QTest::addColumn<QRect>("pasted");
    QTest::newRow("under the mouse, snapped to the band's grid")
        << QPoint(301, 131) << QRect(300, 132, 50, 20);
    // At (770, 995) the copy would run past the printable area, so it is kept inside at 754 - 50 =
    // 704 and 981 - 20 = 961.
    QTest::newRow("under the mouse near the page's edge, kept inside")
        << QPoint(770, 995) << QRect(704, 961, 50, 20);
    // With the mouse gone, the copy lands 8 to the right of and below the original at (100, 100).
    QTest::newRow("below and right of the selection") << QPoint(-1, -1) << QRect(108, 108, 50, 20);
}

void TestDesignView::pasteLandsUnderMouseOrSelection() {
    QFETCH(QPoint, mouse);
    QFETCH(QRect, pasted);
    TFixture f;
    f.Band(TBandKind::bkPageHeader, QRect(20, 20, 734, 60));
    f.Band(TBandKind::bkMasterData, QRect(20, 80, 734, 900));
    f.Memo(QRect(100, 100, 50, 20));
    f.Show();
    Click(f.view, QPoint(120, 110));
    f.view.CopySelection();
    if (mouse.x() >= 0) {
        Hover(f.view, mouse);
    } else {
        // A Leave event tells the view that the mouse has left the page.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&f.view, &leave);
    }
    f.view.PasteClipboard();
    // Two bands, the original and the copy make 4 objects.
    QCOMPARE(f.page->Count(), 4);
    QCOMPARE(f.page->Object(3).Rect(), pasted);
    QCOMPARE(f.view.SelectedCount(), 1);
    // Clicks add no undo steps, so the paste is the only one.
    QCOMPARE(f.view.UndoStack()->count(), 1);
}

void TestDesignView::cutAndPasteSkipsPresentBands() {
    TFixture f;
    f.Band(TBandKind::bkPageHeader, QRect(20, 20, 734, 60));
    f.Memo(QRect(40, 40, 50, 20));
    f.Show();
    f.view.SelectAllObjects();
    // SelectAllObjects leaves the band out, so only the memo is cut and the band, object 0, stays.
    f.view.CutSelection();
    QCOMPARE(f.page->Count(), 1);
    QCOMPARE(f.view.SelectedCount(), 0);
    QVERIFY2(f.view.CanPaste(), "the clipboard holds the cut object");
    f.view.PasteClipboard();
    QCOMPARE(f.page->Count(), 2);
    // The cut memo comes back at the printable area's top-left corner, (20, 20).
    QCOMPARE(f.page->Object(1).Rect(), QRect(20, 20, 50, 20));
    QCOMPARE(f.view.SelectedCount(), 1);
    // Copied along with the band, the text is pasted again; the band, already present, not.
    f.page->Object(0).Selected = true;
    f.view.CopySelection();
    f.page->Object(0).Selected = false;
    f.view.PasteClipboard();
    QCOMPARE(f.page->Count(), 3);
    QVERIFY2(!f.page->FindBand(TBandKind::bkPageHeader, 1), "no second page header");
}

void TestDesignView::selectionKind() {
    TFixture f;
    f.Band(TBandKind::bkPageHeader, QRect(20, 20, 734, 60));
    f.Memo(QRect(40, 40, 50, 20));
    f.page->Add(NewView(TViewKind::vkPicture)).SetRect(QRect(200, 40, 50, 50));
    f.Show();
    // With nothing selected, the kind is 0 and TopSelected falls back to the last object, the
    // picture.
    QCOMPARE(f.view.SelectionKind(), 0);
    QVERIFY2(f.view.TopSelected() == &f.page->Object(2), "nothing selected: the last object");
    Click(f.view, QPoint(60, 50));
    QCOMPARE(f.view.SelectionKind(), kSelOneText);
    Click(f.view, QPoint(225, 65));
    QCOMPARE(f.view.SelectionKind(), kSelOneOther);
    QVERIFY2(f.view.CanFrame() && !f.view.CanFormatText(), "a picture has a frame, no text");
    f.view.SelectAllObjects();
    f.view.CopySelection();
    // After copying, the clipboard flag is added to the several-objects kind.
    QCOMPARE(f.view.SelectionKind(), kSelSeveral | kSelClipboard);
}

void TestDesignView::stretchAndConstrain() {
    TFixture f;
    f.Band(TBandKind::bkPageHeader, QRect(20, 20, 734, 60));
    auto& memo = f.Memo(QRect(100, 30, 50, 20));
    // This memo lies right of 754, beyond the header's width.
    f.Memo(QRect(760, 30, 50, 20));  // right of the right margin edge
    f.Show();
    // StretchToBand is called after LinkObjectsToBands, and the expected sizes are the header's:
    // first 20..80 down, then 20..754 across.
    f.page->LinkObjectsToBands();
    f.view.StretchToBand(memo, kStretchVertical);
    QCOMPARE(memo.Rect(), QRect(100, 20, 50, 60));
    f.view.StretchToBand(memo, kStretchHorizontal);
    QCOMPARE(memo.Rect(), QRect(20, 20, 734, 60));
    // Moved to 70..90, the memo now runs 10 past the header's bottom at 80.
    memo.SetRect(QRect(100, 70, 50, 20));
    f.view.ConstrainAllObjects();
    // Constraining keeps every object: the count stays 3, and the memo is cut to end at 80, 10
    // high.
    QCOMPARE(f.page->Count(), 3);
    QCOMPARE(memo.Rect(), QRect(100, 70, 50, 10));
}

void TestDesignView::constrainPullsObjectsInside_data() {
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QRect>("constrained");
    // The printable area runs from 20 to 754 across and from 20 to 981 down.
    QTest::newRow("inside stays") << QRect(100, 300, 50, 20) << QRect(100, 300, 50, 20);
    // Pulled in to end at 754, so 754 - 50 = 704; 5000 lands there as well. Below the bottom gives
    // 981 - 20 = 961, and anything wider than 734 shrinks to 734.
    QTest::newRow("right of the right margin")
        << QRect(760, 300, 50, 20) << QRect(704, 300, 50, 20);
    QTest::newRow("far right, as after a wide right margin")
        << QRect(5000, 300, 50, 20) << QRect(704, 300, 50, 20);
    QTest::newRow("below the bottom margin") << QRect(100, 990, 50, 20) << QRect(100, 961, 50, 20);
    QTest::newRow("left of the left margin") << QRect(0, 300, 50, 20) << QRect(20, 300, 50, 20);
    QTest::newRow("wider than the area") << QRect(0, 300, 800, 20) << QRect(20, 300, 734, 20);
}

void TestDesignView::constrainPullsObjectsInside() {
    QFETCH(QRect, rect);
    QFETCH(QRect, constrained);
    TFixture f;
    auto& memo = f.Memo(rect);
    f.Show();
    QSignalSpy pulled(&f.view, &TGRDesignView::OnObjectsPulledInside);
    // The return value and the signal both count moved objects, 0 or 1 here.
    const int moved = rect == constrained ? 0 : 1;
    QCOMPARE(f.view.ConstrainAllObjects(), moved);
    QCOMPARE(f.page->Count(), 1);
    QCOMPARE(memo.Rect(), constrained);
    QCOMPARE(pulled.count(), moved);
}

void TestDesignView::bandPushingTextsOffThePageKeepsThem_data() {
    QTest::addColumn<bool>("constrain");
    QTest::newRow("constraining") << true;
    QTest::newRow("not constraining") << false;
}

// Growing the page header pushes the page footer and its texts off the page: the texts are
// pulled back inside and counted, none is lost.
void TestDesignView::bandPushingTextsOffThePageKeepsThem() {
    QFETCH(bool, constrain);
    TFixture f;
    f.Band(TBandKind::bkPageHeader, QRect(20, 20, 734, 60));
    f.Band(TBandKind::bkPageFooter, QRect(20, 900, 734, 60));
    for (const int x : {30, 200, 400}) f.Memo(QRect(x, 910, 100, 20));
    f.Show();
    f.view.SetAutoConstrain(constrain);
    QSignalSpy pulled(&f.view, &TGRDesignView::OnObjectsPulledInside);
    // The header's bottom at 80 is dragged to 200. The header grows from 60 to 180 and the footer
    // is pushed 120 down to 1020, past 981.
    Drag(f.view, QPoint(300, 80), {QPoint(300, 140), QPoint(300, 200)});
    QCOMPARE(f.page->FindBand(TBandKind::bkPageHeader)->dy, 180);
    QCOMPARE(f.page->Count(), 5);
    for (int i = 2; i < 5; ++i) {
        const TView& memo = f.page->Object(i);
        QVERIFY2(memo.Bottom() <= f.page->BottomEdge() && memo.dy == 20,
                 "each text lies whole inside the printable area");
    }
    // In either mode the texts are pulled back, and they are reported once with a count of 3.
    QCOMPARE(pulled.count(), 1);
    QCOMPARE(pulled.first().first().toInt(), 3);
    f.view.UndoStack()->undo();
    // One undo puts the first text back at its old place in the footer.
    QCOMPARE(f.page->Object(2).Rect(), QRect(30, 910, 100, 20));
}

void TestDesignView::bandTextAt_data() {
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QString>("text");
    QTest::newRow("left margin") << QPoint(10, 50) << QStringLiteral("Margin");
    QTest::newRow("below the bottom margin") << QPoint(100, 990) << QStringLiteral("Margin");
    QTest::newRow("page header") << QPoint(100, 50) << QStringLiteral("PageHeader V:");
    QTest::newRow("master data") << QPoint(100, 100)
                                 << QStringLiteral("MasterData V:StudentSource");
    // The crosstab cell's horizontal source is its own DataSet; its vertical source is the one of
    // the master band it lies in.
    QTest::newRow("crosstab cell")
        << QPoint(250, 100) << QStringLiteral("CrossData V:StudentSource H:GradeSource");
    // (100, 500) lies below every band, so no text is expected.
    QTest::newRow("no band") << QPoint(100, 500) << QString();
}

void TestDesignView::bandTextAt() {
    QFETCH(QPoint, point);
    QFETCH(QString, text);
    TFixture f;
    f.Band(TBandKind::bkPageHeader, QRect(20, 20, 734, 60));
    f.Band(TBandKind::bkMasterData, QRect(20, 80, 734, 60), QStringLiteral("StudentSource"));
    f.Band(TBandKind::bkCrossData, QRect(200, 80, 100, 60), QStringLiteral("GradeSource"));
    f.Show();
    QCOMPARE(f.view.BandTextAt(point.x(), point.y()), text);
}

void TestDesignView::repaintShowsMovedObject() {
    TFixture f;
    auto& memo = f.Memo(QRect(100, 100, 40, 20));
    memo.FillColor = Qt::red;
    f.Show();
    // The memo is filled red before the move, and the page is white wherever no object lies.
    QCOMPARE(f.view.grab().toImage().pixelColor(120, 110), QColor(Qt::red));
    // The drag moves the memo by 100, from 100 to 200. The next grab must show its old place
    // repainted white.
    Drag(f.view, QPoint(110, 105), {QPoint(160, 105), QPoint(210, 105)});
    QCOMPARE(memo.x, 200);
    const QImage image = f.view.grab().toImage();
    QCOMPARE(image.pixelColor(120, 110), QColor(Qt::white));
    QCOMPARE(image.pixelColor(220, 110), QColor(Qt::red));
}

void TestDesignView::redrawAllCatchesUpWithOutsideChanges() {
    TFixture f;
    f.Memo(QRect(100, 100, 50, 20));
    f.Memo(QRect(300, 100, 50, 20));
    f.Show();
    f.view.SelectAllObjects();
    // Removed and resized by someone else, as the report options do.
    f.page->Delete(1);
    f.page->SetPaper(kCustomPaper, 500, 600, TOrientation::orPortrait);
    // RedrawAll must drop the deleted object from the selection and resize the view to the new
    // paper.
    f.view.RedrawAll();
    QCOMPARE(f.view.SelectedCount(), 1);
    QCOMPARE(f.view.size(), QSize(500, 600));
    // (150, 120) is the bottom-right corner of the remaining memo, so its handle must still
    // answer.
    Hover(f.view, QPoint(150, 120));
    QCOMPARE(f.view.cursor().shape(), Qt::SizeFDiagCursor);
}

void TestDesignView::typingMakesOneUndoStep() {
    TFixture f;
    auto& a = f.Memo(QRect(100, 100, 50, 20));
    auto& b = f.Memo(QRect(300, 100, 50, 20));
    f.Show();
    // The last argument, true, marks the change as typing. Consecutive typing on the same
    // selection is expected to merge into one undo step.
    const auto type = [&f](const QString& text) {
        f.view.ApplyToSelection(
            QStringLiteral("Frame Text"), [text](TMemoView& memo) { memo.Lines = {text}; }, true);
    };
    Click(f.view, QPoint(120, 110));
    type(QStringLiteral("C"));
    type(QStringLiteral("Cl"));
    f.view.ApplyToSelection(QStringLiteral("Bold"),
                            [](TMemoView& memo) { memo.FontStyle ^= kFontBold; });
    type(QStringLiteral("Cla"));
    Click(f.view, QPoint(320, 110));
    type(QStringLiteral("X"));
    type(QStringLiteral("XY"));
    // Four steps: "C" and "Cl" merged, then Bold, then "Cla", which starts anew after Bold, then
    // "X" and "XY" merged on the second text.
    QCOMPARE(f.view.UndoStack()->count(), 4);
    f.view.UndoStack()->undo();
    QCOMPARE(f.page->Object(1).Kind(), TViewKind::vkMemo);
    QVERIFY2(static_cast<TMemoView&>(f.page->Object(1)).Lines.isEmpty(),
             "one undo takes back the typing into the second text");
    QCOMPARE(static_cast<TMemoView&>(f.page->Object(0)).Lines, QStringList{"Cla"});
    f.view.UndoStack()->undo();
    f.view.UndoStack()->undo();
    f.view.UndoStack()->undo();
    QVERIFY2(static_cast<TMemoView&>(f.page->Object(0)).Lines.isEmpty(), "back to the start");
    // Only objects looked up by index are checked, so the references go unused.
    Q_UNUSED(a);
    Q_UNUSED(b);
}

void TestDesignView::undoRestoresPage_data() {
    QTest::addColumn<int>("edit");
    QTest::newRow("move") << 0;
    QTest::newRow("band drag") << 1;
    QTest::newRow("insertion") << 2;
    QTest::newRow("delete") << 3;
    QTest::newRow("paste") << 4;
    QTest::newRow("format") << 5;
    QTest::newRow("margin drag") << 6;
}

void TestDesignView::undoRestoresPage() {
    QFETCH(int, edit);
    TFixture f;
    f.Band(TBandKind::bkPageHeader, QRect(20, 20, 734, 60));
    f.Band(TBandKind::bkMasterData, QRect(20, 80, 734, 60));
    auto& memo = f.Memo(QRect(32, 40, 100, 40));
    f.Memo(QRect(300, 100, 50, 20));
    f.Show();
    // Each edit must make exactly one undo step, and undoing it must give back these serialized
    // bytes exactly.
    const QByteArray before = f.view.SerializePage();
    switch (edit) {
        case 0:
            // Pressing inside the first memo and dragging moves it.
            Drag(f.view, QPoint(60, 60), {QPoint(70, 70), QPoint(90, 110)});
            break;
        case 1:
            // The header's bottom edge is at 80.
            Drag(f.view, QPoint(300, 80), {QPoint(300, 100)});
            break;
        case 2:
            f.view.SetEditMode(kEditAddText);
            Click(f.view, QPoint(400, 400));
            break;
        case 3:
            Click(f.view, QPoint(60, 60));
            f.view.DeleteSelection();
            break;
        case 4:
            Click(f.view, QPoint(60, 60));
            f.view.CopySelection();
            f.view.PasteClipboard();
            break;
        case 5:
            Click(f.view, QPoint(60, 60));
            f.view.ApplyToSelection(QStringLiteral("Bold"),
                                    [](TMemoView& text) { text.FontStyle |= kFontBold; });
            break;
        default:
            // The left margin edge is at 20.
            Drag(f.view, QPoint(20, 500), {QPoint(40, 500)});
    }
    const QByteArray after = f.view.SerializePage();
    QVERIFY2(after != before, "the edit changed the page");
    QCOMPARE(f.view.UndoStack()->count(), 1);
    // The spy is set after the edit, so it counts only the undo and the redo: 2.
    QSignalSpy modified(&f.view, &TGRDesignView::OnPageModified);
    f.view.UndoStack()->undo();
    QVERIFY2(f.view.SerializePage() == before, "undo restores the page");
    QCOMPARE(f.view.SelectedCount(), 0);
    f.view.UndoStack()->redo();
    QVERIFY2(f.view.SerializePage() == after, "redo restores the edit");
    QCOMPARE(modified.count(), 2);
    Q_UNUSED(memo);
}

// A text below the last band never prints: it is outlined in red on the page.
void TestDesignView::objectsOutsideEveryBandAreMarked() {
    TFixture f;
    f.Band(TBandKind::bkPageHeader, QRect(20, 20, 734, 60));
    f.Memo(QRect(100, 30, 50, 20));
    f.Memo(QRect(100, 300, 50, 20));
    f.Show();
    const QImage image = f.view.grab().toImage();
    // Any strongly red pixel counts as the outline, whatever its exact shade.
    const auto reddish = [&image](int x, int y) {
        const QColor c = image.pixelColor(x, y);
        return c.red() > 150 && c.green() < 100 && c.blue() < 100;
    };
    bool outsideMarked = false, insideMarked = false;
    // Rows 298 and 28 lie 2 above each memo's top; the scan covers the memo's width and a few
    // pixels either side.
    for (int x = 96; x < 154; ++x) {
        outsideMarked = outsideMarked || reddish(x, 298);
        insideMarked = insideMarked || reddish(x, 28);
    }
    QVERIFY2(outsideMarked, "the text outside every band is outlined");
    QVERIFY2(!insideMarked, "the text in the page header is not");
}

// The titles leave the page: nothing is drawn where a band's title used to overprint its
// objects; the gutter beside the page titles each band, the crosstab rows by their parts.
void TestDesignView::bandTitlesStandInTheGutter() {
    QWidget holder;
    holder.resize(1000, 1100);
    TFixture f;
    f.Band(TBandKind::bkPageHeader, QRect(20, 20, 734, 60));
    f.Band(TBandKind::bkMasterData, QRect(20, 80, 734, 60));
    f.Band(TBandKind::bkCrossData, QRect(200, 80, 100, 60));
    // The report gets band titles through this callback, which passes them on to BandTitleFor.
    f.report.OnBandTitle = [&f](TBandKind first, TBandKind second) {
        return f.report.BandTitleFor(first, second);
    };
    f.view.setParent(&holder);
    // The gutter width is set before SetPage: 96 pixels.
    f.view.SetTitleGutter(96);
    holder.show();
    f.view.SetPage(&f.report, f.page);
    TBandTitleGutter* gutter = f.view.TitleGutter();
    QVERIFY(gutter && gutter->isVisible());
    // The gutter stands just left of the view and is as tall as the view.
    QCOMPARE(gutter->geometry(), QRect(f.view.x() - 96, f.view.y(), 96, f.view.height()));
    const auto titles = gutter->Titles();
    // Two titles, not three: the master band and the crosstab cell share one title for the pair,
    // ending at the master band's bottom, 140.
    QCOMPARE(int(titles.size()), 2);
    QCOMPARE(titles[0].Text, f.report.BandTitle(TBandKind::bkPageHeader));
    QCOMPARE(titles[0].Top, 20);
    QCOMPARE(titles[1].Text, f.report.BandTitle(TBandKind::bkCrossData, TBandKind::bkMasterData));
    QCOMPARE(titles[1].Bottom, 140);
    const QImage image = f.view.grab().toImage();
    // Where the header's title used to be drawn on the page, the pixels must stay white.
    for (int y = 22; y < 34; ++y)
        for (int x = 23; x < 120; ++x)
            QVERIFY2(image.pixelColor(x, y) == QColor(Qt::white), "no title on the page");
}

void TestDesignView::doubleClickEditsTextInPlace_data() {
    QTest::addColumn<int>("finish");  // 0 Ctrl+Enter, 1 Escape, 2 click beside, 3 focus leaves
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("Ctrl+Enter keeps") << 0 << QStringList{"Class", "Room 4"};
    QTest::newRow("Escape drops") << 1 << QStringList{"Class"};
    QTest::newRow("a click beside keeps") << 2 << QStringList{"Class", "Room 4"};
    QTest::newRow("leaving the box keeps") << 3 << QStringList{"Class", "Room 4"};
}

void TestDesignView::doubleClickEditsTextInPlace() {
    QFETCH(int, finish);
    QFETCH(QStringList, lines);
    TFixture f;
    auto& memo = f.Memo(QRect(100, 100, 120, 40));
    memo.Lines = {"Class"};
    f.Show();
    Click(f.view, QPoint(150, 120));
    // Click, then double click, then release, in the order a real double click sends them.
    Send(f.view, QEvent::MouseButtonDblClick, QPoint(150, 120), Qt::LeftButton, Qt::LeftButton);
    Release(f.view, QPoint(150, 120));
    QPlainTextEdit* editor = f.view.TextEditor();
    QVERIFY2(editor && editor->isVisible(), "a double click opens the text for editing");
    QCOMPARE(editor->toPlainText(), QStringLiteral("Class"));
    editor->moveCursor(QTextCursor::End);
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, QStringLiteral("Room 4"));
    // Typing goes into the editor only; the memo keeps its one line until the editing ends.
    QCOMPARE(memo.Lines, QStringList{"Class"});
    switch (finish) {
        case 0:
            QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
            break;
        case 1:
            QTest::keyClick(editor, Qt::Key_Escape);
            break;
        case 2:
            Click(f.view, QPoint(400, 400));
            break;
        default: {
            QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
            QApplication::sendEvent(editor, &out);
        }
    }
    QVERIFY2(!f.view.TextEditor(), "the editing ended");
    QCOMPARE(memo.Lines, lines);
    const bool kept = lines.size() == 2;
    // Only a kept edit adds an undo step, and undoing it puts "Class" back.
    QCOMPARE(f.view.UndoStack()->count(), kept ? 1 : 0);
    if (!kept) return;
    QVERIFY(f.report.Modified());
    f.view.UndoStack()->undo();
    QCOMPARE(static_cast<TMemoView&>(f.page->Object(0)).Lines, QStringList{"Class"});
}

QTEST_MAIN(TestDesignView)
#include "tst_design_view.moc"
