/*
 * Implements the design view's page placement, selection bookkeeping, painting and snapshot-based
 * undo. Page content is rendered into cache_ by RedrawAll (or piece by piece by RefreshCache), and
 * paintEvent copies from that image before drawing selection marks and drag feedback on top. Pages
 * too large for the image are rendered straight from their objects on each paint. Undo works on
 * compressed whole-report snapshots: BeginPageEdit takes one, EndPageEdit takes another and pushes
 * a TPageSnapshotCommand only when the two differ, and undo or redo reloads a snapshot through
 * RestoreReport. Selection lives in the objects' Selected flags, with selectedCount_ and anchor_
 * kept in step by SetSelected and SelectionChange.
 */
#include "design_view.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QUndoCommand>
#include <algorithm>

#include "band_title_gutter.h"
#include "design_view_gesture.h"
#include "gb_report.h"
#include "render.h"
#include "template_format.h"

namespace tq {

namespace {

// Pages with more pixels than this are painted straight from their objects instead of being
// kept as an image (a damaged template may name a huge page).
constexpr qint64 kMaxCachePixels = 16 * 1024 * 1024;
constexpr int kPageTop = 10;
constexpr int kPageSideGap = 10;
const QColor kOutsideMarkColor(220, 0, 0);
constexpr int kMaxPageSize = 100000;
// Past this many separate rectangles a repaint takes their bounding rectangle.
constexpr int kMaxRepaintRects = 8;
// Memory the undo steps of one page may take (compressed page states), and the number of
// steps kept whatever the page's size.
constexpr qsizetype kUndoBytes = 128 * 1024 * 1024;
constexpr qsizetype kMinUndoSteps = 10;
constexpr qsizetype kMaxUndoSteps = 200;

// Returns the first of the two families that is installed, or an empty name when neither is.
QString InstalledDefaultFont() {
    const QStringList families = QFontDatabase::families();
    for (const QString& name : {QStringLiteral("Arial"), QStringLiteral("Arial Cyr")})
        if (families.contains(name)) return name;
    return {};
}

}  // namespace

// One undoable edit of the page: its stored form before and after.
class TPageSnapshotCommand : public QUndoCommand {
  public:
    TPageSnapshotCommand(TGRDesignView& view, QByteArray before, QByteArray after,
                         const QString& text, bool mergeable, bool startsRun)
        : QUndoCommand(text),
          view_(view),
          before_(std::move(before)),
          after_(std::move(after)),
          mergeable_(mergeable),
          startsRun_(startsRun) {}

    // Only mergeable steps share an id, so QUndoStack calls mergeWith only between two of them; -1
    // never merges.
    int id() const override { return mergeable_ ? 1 : -1; }
    // Typing into a text makes one step of consecutive changes with the same name to the same
    // selection.
    bool mergeWith(const QUndoCommand* other) override {
        const auto* next = static_cast<const TPageSnapshotCommand*>(other);
        // A step that starts a new typing run stays separate even with the same name. A merge
        // keeps this step's before state and takes the newer step's after state.
        if (!next->mergeable_ || next->startsRun_ || next->text() != text()) return false;
        after_ = next->after_;
        return true;
    }

    void undo() override { view_.RestoreReport(before_); }
    // The edit is already done when the step is pushed.
    void redo() override {
        // QUndoStack calls redo once at push; that first call only sets pushed_, and later calls
        // (real redos) load the after state.
        if (pushed_) view_.RestoreReport(after_);
        pushed_ = true;
    }

  private:
    TGRDesignView& view_;
    QByteArray before_;
    QByteArray after_;
    bool mergeable_;
    bool startsRun_;
    bool pushed_ = false;
};

TGRDesignView::TGRDesignView(QWidget* parent)
    : QWidget(parent), defaultFontName_(InstalledDefaultFont()) {
    setObjectName(QStringLiteral("Preview"));
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TGRDesignView::SetPage(TReport* report, TReportPage* page) {
    // Only a change of page or report drops the undo history and any open edit; showing the same
    // page again keeps both.
    if (report != report_ || page != page_) {
        undoStack_.clear();
        editDepth_ = 0;
        lastSnapshot_.clear();
    }
    report_ = report;
    page_ = page;
    ForgetDrag();
    PlaceInParent();
    UnselectAll();
    SelectionChange();
    if (page_) page_->ReorderObjects();
    RedrawAll();
    emit OnPageChanged();
}

void TGRDesignView::PlaceInParent() {
    if (gutter_) gutter_->SetPage(report_, page_);
    if (!page_) {
        resize(0, 0);
        return;
    }
    const int width = PageSize().width();
    // The available width is the nearest scroll area's viewport, else the parent's width, else the
    // page's own, less the gutter. Example: viewport 900, gutter 100, page 600 gives a box of 800
    // and left = 100 + (800 - 600) / 2 = 200; a page 900 wide gives left = 100 + 10 = 110.
    int boxWidth = parentWidget() ? parentWidget()->width() : width;
    for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(up)) {
            boxWidth = area->viewport()->width();
            break;
        }
    }
    boxWidth -= gutterWidth_;
    const int left = gutterWidth_ + (width > boxWidth ? kPageSideGap : (boxWidth - width) / 2);
    setGeometry(left, kPageTop, width, PageSize().height());
    // The gutter sits just left of the page with the page's top and height, so each title lines up
    // with its band.
    if (gutter_) gutter_->setGeometry(left - gutterWidth_, kPageTop, gutterWidth_, height());
}

void TGRDesignView::SetTitleGutter(int width) {
    // Negative widths count as 0. The gutter is created once, and only when the view has a parent;
    // a width of 0 hides it rather than deleting it.
    gutterWidth_ = std::max(width, 0);
    if (gutterWidth_ > 0 && !gutter_ && parentWidget()) {
        gutter_ = new TBandTitleGutter(parentWidget());
        gutter_->show();
    }
    if (gutter_) gutter_->setVisible(gutterWidth_ > 0);
    PlaceInParent();
    RedrawAll();
}

QSize TGRDesignView::PageSize() const {
    // Each side is clamped to 1..100000 so the widget never gets a zero or huge size. page_ is not
    // checked, so callers need a page.
    return QSize(std::clamp(page_->Width(), 1, kMaxPageSize),
                 std::clamp(page_->Height(), 1, kMaxPageSize));
}

void TGRDesignView::SetEditMode(int mode) {
    // Out-of-range modes are clamped to the select..add-field range; every mode but select shows
    // the cross cursor.
    editMode_ = std::clamp(mode, kEditSelect, kEditAddField);
    SetShape(editMode_ == kEditSelect ? TShape::shArrow : TShape::shCross);
}

void TGRDesignView::SetGridSize(int size) {
    size = std::max(size, 1);
    if (size == gridSize_) return;
    gridSize_ = size;
    update();
}

// ---- selection ----

TView* TGRDesignView::TopSelected() const {
    if (!page_ || page_->Count() == 0) return nullptr;
    for (int i = page_->Count() - 1; i >= 0; --i)
        if (page_->Object(i).Selected) return &page_->Object(i);
    return &page_->Object(page_->Count() - 1);
}

std::vector<TView*> TGRDesignView::SelectedObjects() const {
    std::vector<TView*> selected;
    if (!page_) return selected;
    for (int i = 0; i < page_->Count(); ++i)
        if (page_->Object(i).Selected) selected.push_back(&page_->Object(i));
    return selected;
}

int TGRDesignView::SelectionKind() const {
    int kind = 0;
    // With exactly one selected, TopSelected returns that object. The clipboard bit is ORed onto
    // any kind, so one selected text with a non-empty clipboard gives 2 | 16 = 18.
    if (selectedCount_ == 1) {
        const TView* top = TopSelected();
        kind = top->IsBand()                      ? kSelOneBand
               : top->Kind() == TViewKind::vkMemo ? kSelOneText
                                                  : kSelOneOther;
    } else if (selectedCount_ >= 2) {
        kind = kSelSeveral;
    }
    if (!clipboard_.empty()) kind |= kSelClipboard;
    return kind;
}

void TGRDesignView::SetSelected(TView& view, bool selected) {
    // Returning early on an unchanged flag keeps selectedCount_ equal to the number of set flags.
    if (view.Selected == selected) return;
    view.Selected = selected;
    selectedCount_ += selected ? 1 : -1;
    update(view.ExtendedRegion());
}

void TGRDesignView::UnselectAll() {
    if (page_)
        for (int i = 0; i < page_->Count(); ++i) SetSelected(page_->Object(i), false);
    // Reset to 0 even without a page, where the loop does nothing.
    selectedCount_ = 0;
}

void TGRDesignView::RecountSelection() {
    selectedCount_ = static_cast<int>(SelectedObjects().size());
}

void TGRDesignView::SelectionChange() {
    // Any selection change ends a typing run, so the next typing step won't merge into the last
    // one.
    mergeRun_ = false;
    // The old selection area is repainted before the anchor and rectangles are recomputed, and the
    // new one after, so marks vanish from where they were.
    UpdateSelectionArea();
    anchor_ = nullptr;
    // With fewer than two selected the anchor stays null and both rectangles keep their previous
    // values.
    minLeft_ = minTop_ = 10000;
    if (selectedCount_ >= 2) {
        for (TView* view : SelectedObjects()) {
            view->Saved = view->Rect();
            minLeft_ = std::min(minLeft_, view->x);
            minTop_ = std::min(minTop_, view->y);
            // The anchor has the greatest right edge, with ties going to the greatest bottom edge.
            // For example, of objects ending at (200, 50) and (200, 80), the second is chosen; the
            // selection rectangle runs from the least x and y to the anchor's right and bottom.
            if (!anchor_ || view->Right() > anchor_->Right() ||
                (view->Right() == anchor_->Right() && view->Bottom() > anchor_->Bottom()))
                anchor_ = view;
        }
        selectionRect_ =
            QRect(minLeft_, minTop_, anchor_->Right() - minLeft_, anchor_->Bottom() - minTop_);
        savedSelectionRect_ = selectionRect_;
    }
    UpdateSelectionArea();
    emit OnSelectionChanged();
}

QRegion TGRDesignView::SelectionRegion() const {
    QRegion region;
    for (const TView* view : SelectedObjects()) region += view->ExtendedRegion();
    return region;
}

void TGRDesignView::UpdateSelectionArea() { update(SelectionRegion()); }

void TGRDesignView::SetMarksVisible(bool visible) {
    if (marksVisible_ == visible) return;
    marksVisible_ = visible;
    UpdateSelectionArea();
}

TView* TGRDesignView::ObjectAt(const QPoint& point) const {
    // Searched from the end of the list, so the object drawn last (on top) wins; needs a page.
    for (int i = page_->Count() - 1; i >= 0; --i)
        if (page_->Object(i).NormalRegion().contains(point)) return &page_->Object(i);
    return nullptr;
}

void TGRDesignView::MarkModified() {
    if (report_) report_->SetModified(true);
    emit OnPageModified();
}

// ---- painting ----

bool TGRDesignView::CanDraw() const { return report_ && page_ && report_->DesignMode(); }

void TGRDesignView::RenderArea(QPainter& painter, const QRect& area) const {
    painter.save();
    painter.setClipRect(area);
    painter.fillRect(area, Qt::white);
    DrawPageGuides(painter);
    {
        // With a gutter the bands are drawn without their titles.
        const TReport::TBandTitleFunction titles = report_->OnBandTitle;
        if (gutter_ && gutter_->isVisible())
            report_->OnBandTitle = [](TBandKind, TBandKind) { return QString(); };
        for (int i = 0; i < page_->Count(); ++i) {
            const TView& view = page_->Object(i);
            // Only objects whose extended region meets the area are drawn.
            if (view.ExtendedRegion().intersects(area))
                DrawDesignObject(painter, view, *page_, *report_);
        }
        report_->OnBandTitle = titles;
    }
    // Outside marks come after every object so that no object covers them.
    DrawOutsideMarks(painter, area);
    painter.restore();
}

// Objects that no band holds never print: they are outlined in red, dashed.
void TGRDesignView::DrawOutsideMarks(QPainter& painter, const QRect& area) const {
    painter.setPen(QPen(kOutsideMarkColor, 1, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    for (int i = 0; i < page_->Count(); ++i) {
        const TView& view = page_->Object(i);
        // The band links come from the last LinkObjectsToBands call. The outline lies 2 units
        // outside the normalized rectangle, so it also shows for objects with a negative width or
        // height.
        if (view.IsBand() || view.HorzBand || !view.ExtendedRegion().intersects(area)) continue;
        painter.drawRect(view.Rect().normalized().adjusted(-2, -2, 2, 2));
    }
}

void TGRDesignView::DrawPageGuides(QPainter& painter) const {
    if (page_->UseMargins) {
        painter.setPen(QPen(Qt::gray, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(page_->PrintableRect());
    }
    if (page_->Columns <= 1) return;
    const int left = page_->LeftEdge();
    // Edges 40 and 760 with 3 columns give a step of 240 and dashed lines at 280 and 520. Integer
    // division can leave the last column wider, and a step of 0 or less draws no lines.
    const int step = (page_->RightEdge() - left) / page_->Columns;
    if (step <= 0) return;
    painter.setPen(QPen(Qt::gray, 1, Qt::DashLine));
    for (int k = 1; k < page_->Columns; ++k)
        painter.drawLine(left + k * step, page_->TopEdge(), left + k * step, page_->BottomEdge());
}

void TGRDesignView::RefreshCache(const QRect& area) {
    // Links are refreshed first because the outside marks depend on them; the gutter repaints
    // because band spans may have moved.
    if (page_) page_->LinkObjectsToBands();
    if (gutter_) gutter_->update();
    if (CanDraw() && !cache_.isNull()) {
        QPainter painter(&cache_);
        // Clipped to the widget, the size of the image. Without a cache only update runs, and
        // paintEvent renders directly.
        RenderArea(painter, area & rect());
    }
    update(area);
}

void TGRDesignView::RefreshCache(const QRegion& region) {
    // Past the limit, one bounding rectangle replaces many small ones, trading some overdraw for
    // fewer render passes.
    if (region.rectCount() > kMaxRepaintRects) return RefreshCache(region.boundingRect());
    for (const QRect& area : region) RefreshCache(area);
}

void TGRDesignView::RedrawAll() {
    ResyncWithPage();
    if (page_) page_->LinkObjectsToBands();
    if (gutter_) gutter_->update();
    cache_ = QImage();
    // The cache is sized in device pixels: a 600 x 800 view at ratio 2 needs 1,920,000 pixels,
    // below the 16,777,216 limit. Past that limit cache_ stays null.
    const qreal ratio = devicePixelRatioF();
    const qint64 pixels =
        static_cast<qint64>(width() * ratio) * static_cast<qint64>(height() * ratio);
    if (CanDraw() && pixels > 0 && pixels <= kMaxCachePixels) {
        cache_ = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
        cache_.setDevicePixelRatio(ratio);
        QPainter painter(&cache_);
        RenderArea(painter, rect());
    }
    update();
}

// Catches up with changes made to the page outside the view: its size, removed objects.
void TGRDesignView::ResyncWithPage() {
    if (!page_) return;
    // A page resized elsewhere is placed again. While the mouse is pressed the selection is not
    // recounted.
    if (size() != PageSize()) PlaceInParent();
    if (pressed_) return;
    const int before = selectedCount_;
    RecountSelection();
    // SelectionChange also runs when the anchor is no longer on the page, so anchor_ does not keep
    // pointing at a removed object.
    if (selectedCount_ != before || (anchor_ && page_->IndexOf(anchor_) < 0)) SelectionChange();
}

void TGRDesignView::TakeDamagedArea() { damaged_ = SelectionRegion(); }

void TGRDesignView::RedrawDamagedArea() {
    // Both the remembered area and the selection's current area are repainted, so moved or shrunk
    // objects leave no trace.
    RefreshCache(damaged_ + SelectionRegion());
    damaged_ = QRegion();
}

void TGRDesignView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (!CanDraw()) {
        painter.fillRect(event->rect(), Qt::white);
        return;
    }
    // Without a cache the objects are rendered into the widget, clipped to the damaged region.
    // With a cache, each rectangle is copied from the image, scaled by its pixel ratio.
    if (cache_.isNull()) {
        painter.setClipRegion(event->region());
        RenderArea(painter, event->rect());
    } else {
        const qreal ratio = cache_.devicePixelRatio();
        for (const QRect& area : event->region())
            painter.drawImage(QRectF(area), cache_,
                              QRectF(area.x() * ratio, area.y() * ratio, area.width() * ratio,
                                     area.height() * ratio));
    }
    if (marksVisible_) DrawMarks(painter);
    DrawFeedback(painter);
}

void TGRDesignView::DrawMarks(QPainter& painter) const {
    for (const TView* view : SelectedObjects())
        DrawSelectionMarks(painter, *view, selectedCount_ == 1, view == anchor_);
}

void TGRDesignView::DrawFeedback(QPainter& painter) const {
    if (!pressed_) return;
    painter.save();
    // Inverting mode is used only where the paint engine supports raster ops; elsewhere the
    // feedback is plain light gray.
    if (painter.paintEngine()->hasFeature(QPaintEngine::RasterOpModes))
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setPen(QPen(QColor(Qt::lightGray), 1));
    painter.setBrush(Qt::NoBrush);
    for (const QRect& shape : FeedbackShapes()) {
        // A shape of zero width stands for a vertical line.
        if (shape.width() == 0)
            painter.drawLine(shape.topLeft(), shape.bottomLeft());
        else
            painter.drawRect(shape);
    }
    painter.restore();
}

QRegion TGRDesignView::FeedbackRegion() const {
    QRegion region;
    // Each shape is padded by 2 on every side so that the whole pen stroke is repainted.
    for (const QRect& shape : FeedbackShapes()) region += shape.normalized().adjusted(-2, -2, 2, 2);
    return region;
}

void TGRDesignView::UpdateFeedback(const QRegion& before) {
    // Both the old and the new feedback areas are repainted, which wipes the previous frame.
    update(before);
    update(FeedbackRegion());
}

// ---- undo ----

QByteArray TGRDesignView::SerializePage() const {
    if (!page_) return {};
    // The page is copied into a report of its own before saving, so the result holds only this
    // page.
    TReport holder;
    holder.AddPage().Assign(*page_);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    SaveTemplate(holder, buffer);
    return buffer.data();
}

void TGRDesignView::BeginPageEdit() {
    // Only the outermost Begin takes a snapshot; nested calls only raise the depth that
    // EndPageEdit lowers again.
    if (editDepth_++ > 0) return;
    // The step limit is fitted only when the stack is empty, from the size of the current
    // snapshot.
    if (undoStack_.count() == 0) FitUndoLimit();
    editBefore_ = Snapshot();
    // Consecutive steps share the page state between them.
    if (editBefore_ == lastSnapshot_) editBefore_ = lastSnapshot_;
}

// The whole report as stored, so that a step restores the report's settings (type, sorts,
// title) along with the page: the engine's part and, for a gradebook report, its settings.
QByteArray TGRDesignView::SerializeReport() const {
    if (!report_) return {};
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    SaveTemplate(*report_, buffer);
    // For a gradebook report, its trailer bytes follow the template; RestoreReport reads back
    // whatever LoadTemplate leaves unread as that trailer.
    if (const auto* report = dynamic_cast<const TGBReport*>(report_))
        buffer.write(report->TrailerBytes());
    return buffer.data();
}

QByteArray TGRDesignView::Snapshot() const { return qCompress(SerializeReport()); }

// Keeps the steps' memory within kUndoBytes for pages of the size this one has now.
void TGRDesignView::FitUndoLimit() {
    // A 1 MiB snapshot allows 128 steps; 100 KiB gives 1310, capped at 200; 20 MiB gives 6, raised
    // to 10. An empty snapshot counts as 1 byte to avoid dividing by zero.
    const qsizetype stepBytes = std::max<qsizetype>(1, Snapshot().size());
    undoStack_.setUndoLimit(static_cast<int>(
        std::clamp<qsizetype>(kUndoBytes / stepBytes, kMinUndoSteps, kMaxUndoSteps)));
}

void TGRDesignView::EndPageEdit(const QString& text, bool mergeTyping) {
    // An End without a Begin does nothing, and inner Ends only lower the depth.
    if (editDepth_ == 0 || --editDepth_ > 0) return;
    QByteArray after = Snapshot();
    // An unchanged snapshot adds no step. lastSnapshot_ keeps the after state so that the next
    // Begin can share its buffer.
    if (after != editBefore_) {
        lastSnapshot_ = after;
        // The step starts a run unless the previous step was a typing step with no selection
        // change since. mergeRun_ then records whether the next step may join this one.
        undoStack_.push(new TPageSnapshotCommand(*this, std::move(editBefore_), std::move(after),
                                                 text, mergeTyping, !mergeRun_));
        mergeRun_ = mergeTyping;
    }
    editBefore_.clear();
}

void TGRDesignView::RestoreReport(const QByteArray& data) {
    if (!page_ || !report_) return;
    int index = 0;
    while (index < report_->PageCount() && &report_->Page(index) != page_) ++index;
    TReport holder;
    QBuffer buffer;
    buffer.setData(qUncompress(data));
    buffer.open(QIODevice::ReadOnly);
    try {
        // Only TReportError is caught; a snapshot that fails that way leaves the page untouched.
        LoadTemplate(holder, buffer);
    } catch (const TReportError&) {
        return;
    }
    // A restored report with too few pages changes nothing.
    if (index >= holder.PageCount()) return;
    ForgetDrag();
    // Any open edit is abandoned, since its before state no longer matches the page.
    editDepth_ = 0;
    // Only the page at that index and the title, two-pass flag and variables are copied back.
    page_->Assign(holder.Page(index));
    page_->LinkObjectsToBands();
    report_->Title = holder.Title;
    report_->TwoPass = holder.TwoPass;
    report_->Variables = holder.Variables;
    if (auto* report = dynamic_cast<TGBReport*>(report_)) report->ReadTrailer(buffer.readAll());
    UnselectAll();
    SelectionChange();
    PlaceInParent();
    RedrawAll();
    MarkModified();
    emit OnBandsChanged();
}

void TGRDesignView::BeginGesture(const QString& text) {
    // A second Begin during a gesture is ignored, so one drag makes at most one step.
    if (gestureEdit_) return;
    gestureEdit_ = true;
    gestureText_ = text;
    BeginPageEdit();
}

void TGRDesignView::EndGesture() {
    if (!gestureEdit_) return;
    gestureEdit_ = false;
    // The step takes the name given at BeginGesture.
    EndPageEdit(gestureText_);
}

}  // namespace tq
