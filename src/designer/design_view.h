#pragma once
// The designer's editing surface: one report page at its true size (one design unit is one
// pixel), where objects are selected, inserted, moved and resized, band edges and page margins
// dragged, and objects copied through the view's own clipboard. Every edit of the page is one
// step of the view's undo stack.

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QRegion>
#include <QString>
#include <QUndoStack>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "report.h"

class QPlainTextEdit;

namespace tq {

class TBandTitleGutter;

// Edit modes of the view.
constexpr int kEditSelect = 0;
constexpr int kEditAddText = 1;
constexpr int kEditAddField = 2;

// Bits of SelectionKind.
constexpr int kSelOneBand = 1;
constexpr int kSelOneText = 2;
constexpr int kSelOneOther = 4;
constexpr int kSelSeveral = 8;
constexpr int kSelClipboard = 16;

// Sides for StretchToBand.
constexpr int kStretchTop = 1;
constexpr int kStretchBottom = 2;
constexpr int kStretchLeft = 4;
constexpr int kStretchRight = 8;
constexpr int kStretchHorizontal = kStretchLeft | kStretchRight;
constexpr int kStretchVertical = kStretchTop | kStretchBottom;
constexpr int kStretchAll = kStretchHorizontal | kStretchVertical;

class TGRDesignView : public QWidget {
    Q_OBJECT

  public:
    explicit TGRDesignView(QWidget* parent = nullptr);
    ~TGRDesignView() override;

    // Band titles drawn in a gutter of `width` left of the page (a sibling widget in the
    // view's parent) instead of on the page under the objects; 0 draws them on the page.
    void SetTitleGutter(int width);
    TBandTitleGutter* TitleGutter() const { return gutter_; }

    // Shows `page` of `report` (both outlive the view's use of them; null shows nothing). The
    // view takes the page's size and places itself 10 units from the top of its parent,
    // centred in the scroll area's viewport when the page is narrower, else 10 from the left.
    // Clears the selection, puts the bands first and raises OnPageChanged. Showing another
    // page or report clears the undo stack; whoever replaces the content of the same page
    // (loading, New, restoring) clears UndoStack() itself.
    void SetPage(TReport* report, TReportPage* page);
    TReport* Report() const { return report_; }
    TReportPage* Page() const { return page_; }

    int EditMode() const { return editMode_; }
    void SetEditMode(int mode);
    bool SnapToGrid() const { return snapToGrid_; }
    void SetSnapToGrid(bool on) { snapToGrid_ = on; }
    int GridSize() const { return gridSize_; }
    // Sizes below 1 count as 1.
    void SetGridSize(int size);
    QString DefaultFontName() const { return defaultFontName_; }
    void SetDefaultFontName(const QString& name) { defaultFontName_ = name; }
    int DefaultFontSize() const { return defaultFontSize_; }
    void SetDefaultFontSize(int size) { defaultFontSize_ = size; }
    // Framed text that ends at a band's edge follows the edge when the band is dragged.
    bool AutoResizeEdges() const { return autoResizeEdges_; }
    void SetAutoResizeEdges(bool on) { autoResizeEdges_ = on; }
    // After a band or margin drag all framed text is confined to the bands.
    bool AutoConstrain() const { return autoConstrain_; }
    void SetAutoConstrain(bool on) { autoConstrain_ = on; }

    // Selection.
    int SelectedCount() const { return selectedCount_; }
    // The selected object with the highest list index; with nothing selected the last object;
    // null on an empty page.
    TView* TopSelected() const;
    // The selected objects in list order.
    std::vector<TView*> SelectedObjects() const;
    // With two or more selected: the one whose right edge (then bottom edge) is greatest.
    TView* AnchorObject() const { return anchor_; }
    QRect SelectionRect() const { return selectionRect_; }
    int SelectionKind() const;
    bool CanFrame() const { return SelectionKind() & (kSelOneText | kSelOneOther | kSelSeveral); }
    bool CanFormatText() const { return SelectionKind() & (kSelOneText | kSelSeveral); }
    bool HasSelection() const {
        return SelectionKind() & (kSelOneBand | kSelOneText | kSelOneOther | kSelSeveral);
    }
    bool CanPaste() const { return SelectionKind() & kSelClipboard; }
    bool HasSingleObject() const {
        return SelectionKind() & (kSelOneBand | kSelOneText | kSelOneOther);
    }
    int ClipboardCount() const { return static_cast<int>(clipboard_.size()); }

    // Clipboard and selection commands.
    void CutSelection();
    void CopySelection();
    void PasteClipboard();
    void DeleteSelection();
    void SelectAllObjects();
    void ClearSelection();

    // Moves every selected object by (dx, dy), or with `resize` changes its size by them.
    void NudgeSelection(int dx, int dy, bool resize);
    // Arrow-key navigation: selects the nearest object in the direction (dx, dy), one of them
    // +1 or -1; with nothing ahead the one farthest behind.
    void SelectNeighbour(int dx, int dy);

    using TTextAction = std::function<void(TMemoView&)>;
    // Runs `action` on every selected framed text in list order.
    void ApplyToSelectedTexts(const TTextAction& action);
    // ApplyToSelectedTexts as one undoable step named `undoText`: the area the selection
    // covered and covers afterwards is repainted, the report marked modified. With
    // `mergeTyping` the step joins a directly preceding step of the same name that was also
    // made so (every typed character of a text box then makes one step).
    void ApplyToSelection(const QString& undoText, const TTextAction& action,
                          bool mergeTyping = false);
    // Moves the chosen sides of `view` to the edges of the band it is linked to (links must be
    // fresh: TReportPage::LinkObjectsToBands); an object without a band link stays.
    void StretchToBand(TView& view, int sides) const;
    // Moves framed text lying outside the printable area back inside it (shrinking it only
    // where it is larger than the area) and confines it to the bands; nothing is removed.
    // Returns how many were moved back inside (OnObjectsPulledInside tells the same).
    int ConstrainAllObjects();
    // "Margin", or the title of the band under the point with " V:" and its dataset, and
    // " H:" with the cross band's dataset.
    QString BandTextAt(int x, int y) const;

    // In-place editing of a framed text's lines, opened by a double click on it: Enter starts
    // a new line; Ctrl+Enter or a click elsewhere keeps the text as one undoable step,
    // Escape drops it.
    void EditTextInPlace(TMemoView& memo);
    // Ends the editing, keeping the typed text or not; nothing without an editing.
    void FinishTextEdit(bool keep);
    QPlainTextEdit* TextEditor() const { return textEditor_; }

    // Repaint steps for edits made outside the view: the area the selection covers now is
    // remembered; later it (and what the selection covers then) is repainted.
    void TakeDamagedArea();
    void RedrawDamagedArea();
    // Repaints every object (after the page was changed outside the view).
    void RedrawAll();

    // Undo. Edits made outside the view become one step when wrapped in Begin/EndPageEdit
    // (nested pairs make one step; an edit that changed nothing makes none). A step keeps the
    // whole report (page, type, sorts, bands, paper, title), so report-wide edits such as the
    // report options are undone exactly too.
    QUndoStack* UndoStack() { return &undoStack_; }
    void BeginPageEdit();
    void EndPageEdit(const QString& text, bool mergeTyping = false);
    // The page's objects and settings as stored (no selection state).
    QByteArray SerializePage() const;

  signals:
    // First thing on every mouse move: the keyboard modifiers and the point in design units.
    void OnMouseMove(Qt::KeyboardModifiers modifiers, int x, int y);
    void OnSelectionChanged();
    // After every step of a mouse drag that changed geometry.
    void OnUpdateStatus();
    void OnPageChanged();
    // The view returned to edit mode 0 after inserting an object.
    void OnModeChanged();
    // A framed text was inserted in edit mode 2.
    void OnSelectField(tq::TMemoView* memo);
    void OnPopupMenu(const QPoint& globalPos);
    // A single selected object was moved or resized with the mouse.
    void OnPositionChanged();
    void OnDblClick();
    // After every change of the page (the report is marked modified too), undo and redo
    // included.
    void OnPageModified();
    // After a margin or band drag was finished.
    void OnBandsChanged();
    // Framed texts that lay outside the printable area were moved back inside it.
    void OnObjectsPulledInside(int count);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    friend class TPageSnapshotCommand;

    enum class TShape { shArrow, shCross, shNWSE, shNESW, shNS, shWE, shSplit };
    // The handles of a single selected object.
    enum class THandle {
        hNone,
        hTopLeft,
        hBottomRight,
        hTopRight,
        hBottomLeft,
        hLeft,
        hRight,
        hTop,
        hBottom
    };
    enum class TMarginSide { msNone, msLeft, msTop, msRight, msBottom };

    // What lies under the mouse for a press or the cursor: a handle of the one selected
    // object, the corner or a shared column edge of a multiple selection, a margin edge or a
    // band edge (with nothing selected), or else nothing in particular (the arrow).
    struct THit {
        TShape Shape = TShape::shArrow;
        THandle Handle = THandle::hNone;
        TMarginSide Margin = TMarginSide::msNone;
        TBandView* Band = nullptr;
        // A shared vertical edge of two selected objects: the one ending and the one starting
        // there, and the height of the split line.
        TView* SplitLeft = nullptr;
        TView* SplitRight = nullptr;
        int SplitEdge = 0;
        int SplitTop = 0;
        int SplitBottom = 0;
    };

    // Mouse drags: one gesture per kind, made at the press and finished at the release.
    class TGesture;
    class TRectangleGesture;
    class TRubberBandGesture;
    class TInsertGesture;
    class TMoveGesture;
    class TResizeGesture;
    class TGroupResizeGesture;
    class TColumnSplitGesture;
    class TMarginGesture;
    class TBandGesture;

    // Painting: the page content (objects, margins, columns) is kept in cache_; marks and drag
    // feedback are drawn over it in inverting mode.
    bool CanDraw() const;
    void PlaceInParent();
    QSize PageSize() const;
    void ResyncWithPage();
    void RenderArea(QPainter& painter, const QRect& area) const;
    void DrawPageGuides(QPainter& painter) const;
    void DrawOutsideMarks(QPainter& painter, const QRect& area) const;
    void RefreshCache(const QRect& area);
    void RefreshCache(const QRegion& region);
    void DrawMarks(QPainter& painter) const;
    void DrawFeedback(QPainter& painter) const;
    std::vector<QRect> FeedbackShapes() const;
    QRegion FeedbackRegion() const;
    void UpdateFeedback(const QRegion& before);
    QRegion SelectionRegion() const;
    void UpdateSelectionArea();
    void SetMarksVisible(bool visible);

    // Selection bookkeeping.
    void SetSelected(TView& view, bool selected);
    void UnselectAll();
    void RecountSelection();
    void SelectionChange();
    TView* ObjectAt(const QPoint& point) const;
    void MarkModified();
    void RemoveSelected(const QString& undoText);
    // Moves framed text lying partly or wholly off the page back inside the printable area
    // (as ConstrainAllObjects does, without confining to the bands); returns how many. Part of
    // the edit in progress.
    int PullOffPageObjectsInside();
    int ViewTop() const;
    QPoint PasteTarget() const;
    void KeepInsidePrintableArea(const std::vector<TView*>& views) const;

    // Undo of mouse gestures.
    QByteArray Snapshot() const;
    void FitUndoLimit();
    QByteArray SerializeReport() const;
    void RestoreReport(const QByteArray& data);
    void BeginGesture(const QString& text);
    void EndGesture();
    void ForgetDrag();
    // Ends the drag in progress without finishing it (its objects are going away).
    void DropGesture();

    // Snapping.
    QPoint SnapPoint(QPoint point, bool bandRelative, bool wholePage) const;
    void BandOrigin(const QPoint& point, int& originX, int& originY, int& rightLimit) const;
    QPoint GridStep(int dx, int dy) const;

    // Hit tests and cursor shapes.
    void SetShape(TShape shape);
    THit HitTest(const QPoint& point) const;
    THit SingleObjectHit(const TView& view, const QPoint& point) const;
    THit SeveralObjectsHit(const QPoint& point) const;
    THit MarginBandHit(const QPoint& point) const;

    // Presses, drags and releases.
    void PressAt(const QPoint& point, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    std::unique_ptr<TGesture> GestureFor(const THit& hit, const QPoint& point);
    bool PickObject(const QPoint& point, bool shift);
    void StartGesture(std::unique_ptr<TGesture> gesture);
    void EndRightPress(const QPoint& point);
    // The end of a drag of the selection by the mouse (move or resize of a single object).
    void FinishSelectionDrag();
    void LayCrossBandsOverDetail();

    TReport* report_ = nullptr;
    TReportPage* page_ = nullptr;
    int editMode_ = kEditSelect;
    bool snapToGrid_ = true;
    int gridSize_ = 4;
    QString defaultFontName_;
    int defaultFontSize_ = 10;
    bool autoResizeEdges_ = true;
    bool autoConstrain_ = true;

    int selectedCount_ = 0;
    TView* anchor_ = nullptr;
    int minLeft_ = 10000;
    int minTop_ = 10000;
    QRect selectionRect_;
    QRect savedSelectionRect_;
    bool marksVisible_ = true;

    bool pressed_ = false;
    TShape shape_ = TShape::shArrow;
    std::unique_ptr<TGesture> gesture_;
    QRegion damaged_;
    bool gestureEdit_ = false;
    QString gestureText_;

    std::vector<std::unique_ptr<TView>> clipboard_;
    // The mouse position while the mouse is over the view: where pasted objects land.
    std::optional<QPoint> hoverPoint_;
    QPlainTextEdit* textEditor_ = nullptr;
    TBandTitleGutter* gutter_ = nullptr;
    int gutterWidth_ = 0;
    TMemoView* editedMemo_ = nullptr;

    // The page content as last rendered; empty for pages too large to keep.
    QImage cache_;

    QUndoStack undoStack_;
    int editDepth_ = 0;
    QByteArray editBefore_;
    QByteArray lastSnapshot_;
    // The last step may take in the next typing step (no selection change since).
    bool mergeRun_ = false;
};

}  // namespace tq
