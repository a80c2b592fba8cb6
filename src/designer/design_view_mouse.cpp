// The design view's mouse: a pure hit test of what lies under the mouse, the cursor shape it
// gives, and one gesture object per kind of drag, made at the press, tracking every move with
// the button held and finished at the release.

#include <QMouseEvent>
#include <algorithm>
#include <cmath>
#include <optional>

#include "design_view.h"
#include "design_view_gesture.h"
#include "gb_report.h"

namespace tq {

namespace {

constexpr int kHoverTolerance = 2;
constexpr int kResizeTolerance = 3;
constexpr int kMinMarginGap = 20;
constexpr QSize kDefaultTextSize(120, 24);

// Mark bits of the framed text that ends on a dragged band's edge.
enum TEdgeMark : int { emRightEdge = 4, emBottomEdge = 8 };

// b is near a with tolerance t: one unit more is allowed on the high side.
bool Near(int a, int b, int t) { return a - t <= b && b <= a + t + 1; }

bool NearPoint(const QPoint& handle, const QPoint& point, int t) {
    return Near(handle.x(), point.x(), t) && Near(handle.y(), point.y(), t);
}

// Nearest integer, halves to the even neighbour.
int RoundHalfEven(double value) {
    value = std::clamp(value, -1e9, 1e9);
    double rounded = std::round(value);
    if (std::abs(value - std::trunc(value)) == 0.5) rounded = 2.0 * std::round(value / 2.0);
    return static_cast<int>(rounded);
}

bool IsMasterRow(TBandKind kind) {
    return kind == TBandKind::bkMasterHeader || kind == TBandKind::bkMasterData ||
           kind == TBandKind::bkMasterFooter;
}

constexpr TBandKind kCrossKinds[] = {TBandKind::bkCrossHeader, TBandKind::bkCrossData,
                                     TBandKind::bkCrossFooter};

// The rectangle between two corners, its size the distance between them.
QRect Spanned(const QPoint& a, const QPoint& b) {
    return QRect(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::abs(a.x() - b.x()),
                 std::abs(a.y() - b.y()));
}

}  // namespace

// ---- snapping ----

void TGRDesignView::BandOrigin(const QPoint& point, int& originX, int& originY,
                               int& rightLimit) const {
    const TBandView* row = nullptr;
    for (int slot = 0; slot < kBandSlotCount; ++slot) {
        const TBandView* band = page_->FindBand(SlotBandKind(slot));
        if (!band) continue;
        if (band->y > point.y()) break;
        row = band;
    }
    if (!row) return;
    originY = row->y;
    if (!IsMasterRow(row->BandKind)) return;
    const TBandView* column = nullptr;
    for (const TBandKind kind : kCrossKinds) {
        const TBandView* band = page_->FindBand(kind);
        if (!band) continue;
        if (band->x > point.x()) break;
        column = band;
    }
    if (!column) return;
    originX = column->x;
    rightLimit = column->Right();
}

QPoint TGRDesignView::SnapPoint(QPoint point, bool bandRelative, bool wholePage) const {
    if (snapToGrid_) {
        int originX = wholePage ? 0 : page_->LeftEdge();
        int originY = wholePage ? 0 : page_->TopEdge();
        int rightLimit = wholePage ? page_->Width() : page_->RightEdge();
        if (bandRelative) BandOrigin(point, originX, originY, rightLimit);
        const int step = gridSize_;
        const auto snap = [step](int c, int origin) {
            return origin + ((c - origin + step / 2) / step) * step;
        };
        point = QPoint(std::min(snap(point.x(), originX), rightLimit), snap(point.y(), originY));
    }
    return QPoint(std::clamp(point.x(), 0, page_->Width()),
                  std::clamp(point.y(), 0, page_->Height()));
}

QPoint TGRDesignView::GridStep(int dx, int dy) const {
    if (!snapToGrid_) return QPoint(dx, dy);
    if (std::abs(dx) < gridSize_ && std::abs(dy) < gridSize_) return QPoint();
    return QPoint(dx / gridSize_ * gridSize_, dy / gridSize_ * gridSize_);
}

// ---- hit test ----

void TGRDesignView::SetShape(TShape shape) {
    shape_ = shape;
    static const Qt::CursorShape cursors[] = {
        Qt::ArrowCursor,   Qt::CrossCursor,   Qt::SizeFDiagCursor, Qt::SizeBDiagCursor,
        Qt::SizeVerCursor, Qt::SizeHorCursor, Qt::SplitHCursor};
    setCursor(cursors[static_cast<int>(shape)]);
}

TGRDesignView::THit TGRDesignView::HitTest(const QPoint& point) const {
    if (editMode_ != kEditSelect) return THit{TShape::shCross};
    if (selectedCount_ == 1 && TopSelected()) return SingleObjectHit(*TopSelected(), point);
    if (selectedCount_ == 0) return MarginBandHit(point);
    return SeveralObjectsHit(point);
}

// The corners first, then the middles of the edges; a corner names the handle nearer to it.
TGRDesignView::THit TGRDesignView::SingleObjectHit(const TView& view, const QPoint& point) const {
    const int t = kHoverTolerance;
    const int midX = view.x + view.dx / 2;
    const int midY = view.y + view.dy / 2;
    const QPoint topLeft(view.x, view.y), topRight(view.Right(), view.y);
    const QPoint bottomLeft(view.x, view.Bottom()), bottomRight(view.Right(), view.Bottom());
    THit hit;
    if (NearPoint(topLeft, point, t) || NearPoint(bottomRight, point, t)) {
        hit.Shape = TShape::shNWSE;
        hit.Handle = NearPoint(topLeft, point, t) ? THandle::hTopLeft : THandle::hBottomRight;
    } else if (NearPoint(topRight, point, t) || NearPoint(bottomLeft, point, t)) {
        hit.Shape = TShape::shNESW;
        hit.Handle = NearPoint(topRight, point, t) ? THandle::hTopRight : THandle::hBottomLeft;
    } else if (NearPoint({midX, view.y}, point, t) || NearPoint({midX, view.Bottom()}, point, t)) {
        hit.Shape = TShape::shNS;
        hit.Handle = NearPoint({midX, view.y}, point, t) ? THandle::hTop : THandle::hBottom;
    } else if (NearPoint({view.x, midY}, point, t) || NearPoint({view.Right(), midY}, point, t)) {
        hit.Shape = TShape::shWE;
        hit.Handle = NearPoint({view.x, midY}, point, t) ? THandle::hLeft : THandle::hRight;
    }
    return hit;
}

// The anchor's bottom-right corner resizes the group; a vertical edge shared by two selected
// objects (the last such pair wins) splits the columns.
TGRDesignView::THit TGRDesignView::SeveralObjectsHit(const QPoint& point) const {
    THit hit;
    if (anchor_ && NearPoint({anchor_->Right(), anchor_->Bottom()}, point, kHoverTolerance))
        hit.Shape = TShape::shNWSE;
    const std::vector<TView*> selected = SelectedObjects();
    for (TView* p : selected) {
        if (p->IsBand() || point.x() < p->x || point.x() > p->Right() || point.y() < p->y ||
            point.y() > p->Bottom())
            continue;
        for (TView* q : selected) {
            if (q == p || q->IsBand()) continue;
            if (q->Right() == p->x && p->x <= point.x() && point.x() <= p->x + 2) {
                hit.SplitLeft = q;
                hit.SplitRight = p;
            } else if (q->x == p->Right() && q->x - 2 <= point.x() && point.x() <= q->x) {
                hit.SplitLeft = p;
                hit.SplitRight = q;
            } else {
                continue;
            }
            hit.Shape = TShape::shSplit;
            hit.SplitEdge = hit.SplitRight->x;
            hit.SplitTop = p->y;
            hit.SplitBottom = p->Bottom();
        }
    }
    return hit;
}

// A margin edge first; else the right edge of a cross band, replaced by the bottom edge of a
// horizontal band.
TGRDesignView::THit TGRDesignView::MarginBandHit(const QPoint& point) const {
    const int t = kHoverTolerance;
    const int left = page_->LeftEdge(), right = page_->RightEdge();
    const int top = page_->TopEdge(), bottom = page_->BottomEdge();
    THit hit;
    // A page without margins shows no printable area whose edges could be dragged.
    if (page_->UseMargins) {
        if (Near(left, point.x(), t))
            hit.Margin = TMarginSide::msLeft;
        else if (Near(right, point.x(), t))
            hit.Margin = TMarginSide::msRight;
        else if (Near(top, point.y(), t))
            hit.Margin = TMarginSide::msTop;
        else if (Near(bottom, point.y(), t))
            hit.Margin = TMarginSide::msBottom;
    }
    if (hit.Margin != TMarginSide::msNone) {
        const bool across = hit.Margin == TMarginSide::msLeft || hit.Margin == TMarginSide::msRight;
        hit.Shape = across ? TShape::shWE : TShape::shNS;
        return hit;
    }
    for (const TBandKind kind : kCrossKinds) {
        TBandView* band = page_->FindBand(kind);
        if (band && Near(band->Right(), point.x(), t) && band->y < point.y() &&
            point.y() <= band->Bottom()) {
            hit.Band = band;
            hit.Shape = TShape::shWE;
            break;
        }
    }
    for (int k = 0; k < kBandKindCount; ++k) {
        TBandView* band = page_->FindBand(static_cast<TBandKind>(k));
        if (!band || band->IsCross()) continue;
        if (Near(band->Bottom(), point.y(), t) && left < point.x() && point.x() < right) {
            hit.Band = band;
            hit.Shape = TShape::shNS;
            break;
        }
    }
    return hit;
}

// ---- gestures ----

// A rectangle spanned from the press point (rubber band or insertion).
class TGRDesignView::TRectangleGesture : public TGesture {
  public:
    TRectangleGesture(TGRDesignView& view, const QPoint& start) : TGesture(view, start) {
        end_ = start;
    }
    void AddFeedback(std::vector<QRect>& shapes) const override {
        shapes.push_back(QRect(last_, end_).normalized());
    }

  protected:
    void Track(const QPoint& point) override {
        Redraw([&] { end_ = point; });
    }
    bool TakesDamage() const override { return false; }
    QRect Area() const { return Spanned(last_, end_); }

  private:
    QPoint end_;
};

// Selects every object the rectangle touches, edges included; bands stay unselected.
class TGRDesignView::TRubberBandGesture : public TRectangleGesture {
  public:
    using TRectangleGesture::TRectangleGesture;
    void Finish() override {
        const QRect area = Area();
        const int right = area.x() + area.width();
        const int bottom = area.y() + area.height();
        TReportPage& page = *view_.page_;
        for (int i = 0; i < page.Count(); ++i) {
            TView& view = page.Object(i);
            if (!view.IsBand() && view.x <= right && view.Right() >= area.x() && view.y <= bottom &&
                view.Bottom() >= area.y())
                view_.SetSelected(view, true);
        }
        view_.SelectionChange();
    }
};

// Inserts a framed text over the rectangle (120 x 24 for a click) and returns to selecting.
class TGRDesignView::TInsertGesture : public TRectangleGesture {
  public:
    using TRectangleGesture::TRectangleGesture;
    void Finish() override {
        TGRDesignView& v = view_;
        QRect area = Area();
        if (area.width() == 0 || area.height() == 0) area = QRect(area.topLeft(), kDefaultTextSize);
        v.BeginGesture(tr("Insert Framed Text"));
        v.UnselectAll();
        TMemoView& memo = v.page_->AddMemo(area);
        memo.FrameWidth = 1;
        memo.FrameSides = kFrameAll;
        memo.SetFontName(v.defaultFontName_);
        memo.FontSize = v.defaultFontSize_;
        v.SetSelected(memo, true);
        v.RefreshCache(memo.ExtendedRegion());
        v.MarkModified();
        if (v.editMode_ == kEditAddField) emit v.OnSelectField(&memo);
        v.editMode_ = kEditSelect;
        v.SetShape(TShape::shArrow);
        emit v.OnModeChanged();
        v.SelectionChange();
    }
};

// Moves the selection; the topmost selected object's corner snaps to the band's grid.
class TGRDesignView::TMoveGesture : public TGesture {
  public:
    using TGesture::TGesture;
    void Finish() override {
        if (Moved()) view_.FinishSelectionDrag();
    }

  protected:
    void Track(const QPoint& point) override {
        TView* top = view_.selectedCount_ > 0 ? view_.TopSelected() : nullptr;
        if (!top) return;
        const QPoint corner(top->x, top->y);
        const QPoint step = view_.SnapPoint(corner + point - last_, true, false) - corner;
        if (step.isNull()) return;
        view_.BeginGesture(tr("Move"));
        Redraw([&] {
            for (TView* view : view_.SelectedObjects()) {
                view->x += step.x();
                view->y += step.y();
            }
        });
        last_ += step;
        emit view_.OnUpdateStatus();
        view_.MarkModified();
    }
};

// Resizes the one selected object by a handle. Once the top-left, top-right, left or top
// handle was taken it stays taken (latched) until the release, even when the object turns
// inside out.
class TGRDesignView::TResizeGesture : public TGesture {
  public:
    TResizeGesture(TGRDesignView& view, const QPoint& point, TView& object, TShape shape)
        : TGesture(view, point), object_(object), shape_(shape) {}
    void Finish() override {
        if (Moved()) view_.FinishSelectionDrag();
    }

  protected:
    void Track(const QPoint& point) override {
        const THandle grabbed = Handle(kHoverTolerance);
        const QPoint corner = GrabbedPoint(grabbed);
        QPoint step = view_.SnapPoint(corner + point - last_, true, false) - corner;
        // An edge handle acts on its own axis only.
        if (shape_ == TShape::shWE) step.setY(0);
        if (shape_ == TShape::shNS) step.setX(0);
        if (step.isNull()) return;
        view_.BeginGesture(tr("Resize"));
        const THandle handle = Handle(kResizeTolerance);
        Redraw([&] { ApplyStep(handle, step); });
        if (handle == THandle::hTopLeft || handle == THandle::hTopRight ||
            handle == THandle::hLeft || handle == THandle::hTop)
            latch_ = handle;
        last_ += step;
        emit view_.OnUpdateStatus();
        view_.MarkModified();
    }

  private:
    // The handle the last point grabs, told by the cursor shape of the press.
    THandle Handle(int tolerance) const {
        const TView& o = object_;
        const auto near = [&](int x, int y) { return NearPoint({x, y}, last_, tolerance); };
        switch (shape_) {
            case TShape::shNWSE:
                return latch_ == THandle::hTopLeft || near(o.x, o.y) ? THandle::hTopLeft
                                                                     : THandle::hBottomRight;
            case TShape::shNESW:
                return latch_ == THandle::hTopRight || near(o.Right(), o.y) ? THandle::hTopRight
                                                                            : THandle::hBottomLeft;
            case TShape::shWE:
                return latch_ == THandle::hLeft || near(o.x, o.y + o.dy / 2) ? THandle::hLeft
                                                                             : THandle::hRight;
            case TShape::shNS:
                return latch_ == THandle::hTop || near(o.x + o.dx / 2, o.y) ? THandle::hTop
                                                                            : THandle::hBottom;
            default:
                return THandle::hNone;
        }
    }

    // The grabbed corner, or the grabbed edge's position with the other coordinate of the
    // top-left corner.
    QPoint GrabbedPoint(THandle handle) const {
        const TView& o = object_;
        switch (handle) {
            case THandle::hBottomRight:
                return {o.Right(), o.Bottom()};
            case THandle::hTopRight:
            case THandle::hRight:
                return {o.Right(), o.y};
            case THandle::hBottomLeft:
            case THandle::hBottom:
                return {o.x, o.Bottom()};
            default:
                return {o.x, o.y};
        }
    }

    void ApplyStep(THandle handle, const QPoint& step) {
        TView& o = object_;
        const bool left = handle == THandle::hTopLeft || handle == THandle::hBottomLeft ||
                          handle == THandle::hLeft;
        const bool right = handle == THandle::hBottomRight || handle == THandle::hTopRight ||
                           handle == THandle::hRight;
        const bool top =
            handle == THandle::hTopLeft || handle == THandle::hTopRight || handle == THandle::hTop;
        const bool bottom = handle == THandle::hBottomRight || handle == THandle::hBottomLeft ||
                            handle == THandle::hBottom;
        if (left) {
            o.x += step.x();
            o.dx -= step.x();
        }
        if (right) o.dx += step.x();
        if (top) {
            o.y += step.y();
            o.dy -= step.y();
        }
        if (bottom) o.dy += step.y();
    }

    TView& object_;
    TShape shape_;
    THandle latch_ = THandle::hNone;
};

// Drags the bottom-right corner of the selection's rectangle; at the release every selected
// object is scaled within it.
class TGRDesignView::TGroupResizeGesture : public TGesture {
  public:
    using TGesture::TGesture;
    void AddFeedback(std::vector<QRect>& shapes) const override {
        TGesture::AddFeedback(shapes);
        shapes.push_back(view_.selectionRect_);
    }
    void Finish() override {
        if (!Moved()) return;
        TGRDesignView& v = view_;
        const auto scale = [](int now, int saved) {
            return saved > 0 ? static_cast<double>(now) / saved : 1.0;
        };
        const double kx = scale(v.selectionRect_.width(), v.savedSelectionRect_.width());
        const double ky = scale(v.selectionRect_.height(), v.savedSelectionRect_.height());
        v.BeginGesture(tr("Resize"));
        for (TView* view : v.SelectedObjects()) {
            const QRect saved = view->Saved;
            const double a = (saved.x() - v.minLeft_) * kx, b = saved.width() * kx;
            view->x = v.minLeft_ + RoundHalfEven(a);
            view->dx = RoundHalfEven(a + b) - RoundHalfEven(a);
            const double c = (saved.y() - v.minTop_) * ky, d = saved.height() * ky;
            view->y = v.minTop_ + RoundHalfEven(c);
            view->dy = RoundHalfEven(c + d) - RoundHalfEven(c);
        }
        v.MarkModified();
        v.SelectionChange();
        v.RedrawDamagedArea();
    }

  protected:
    void Track(const QPoint& point) override {
        QRect& rect = view_.selectionRect_;
        const QPoint step = view_.GridStep(point.x() - last_.x(), point.y() - last_.y());
        if (step.isNull()) return;
        Redraw([&] {
            // A step that would turn the rectangle inside out is not taken on that axis.
            if (rect.width() + step.x() >= 1) rect.setWidth(rect.width() + step.x());
            if (rect.height() + step.y() >= 1) rect.setHeight(rect.height() + step.y());
        });
        last_ += step;
        emit view_.OnUpdateStatus();
    }
};

// Moves the edge two selected objects share; dropped when either would lose its width.
class TGRDesignView::TColumnSplitGesture : public TGesture {
  public:
    TColumnSplitGesture(TGRDesignView& view, const QPoint& point, const THit& hit)
        : TGesture(view, point), hit_(hit), line_(hit.SplitEdge) {}
    void AddFeedback(std::vector<QRect>& shapes) const override {
        TGesture::AddFeedback(shapes);
        shapes.push_back(QRect(line_, hit_.SplitTop, 0, hit_.SplitBottom - hit_.SplitTop));
    }
    void Finish() override {
        if (!Moved()) return;
        TView& left = *hit_.SplitLeft;
        TView& right = *hit_.SplitRight;
        const int d = line_ - hit_.SplitEdge;
        if (d != 0 && left.dx + d > 0 && right.dx - d > 0) {
            view_.BeginGesture(tr("Column Width"));
            left.dx += d;
            right.x += d;
            right.dx -= d;
            view_.MarkModified();
        }
        view_.SelectionChange();
        view_.RedrawDamagedArea();
    }

  protected:
    void Track(const QPoint& point) override {
        const int dx = view_.GridStep(point.x() - last_.x(), 0).x();
        if (dx == 0) return;
        Redraw([&] { line_ += dx; });
        last_.rx() += dx;
    }

  private:
    THit hit_;
    int line_;
};

// Drags one edge of the printable area, which keeps at least 20 units of width and height;
// the page's margin changes at the release.
class TGRDesignView::TMarginGesture : public TGesture {
  public:
    TMarginGesture(TGRDesignView& view, const QPoint& point, TMarginSide side)
        : TGesture(view, point),
          side_(side),
          edges_(view.page_->LeftEdge(), view.page_->TopEdge(), view.page_->RightEdge(),
                 view.page_->BottomEdge()) {}
    void AddFeedback(std::vector<QRect>& shapes) const override {
        shapes.push_back(
            QRect(QPoint(edges_.left(), edges_.top()), QPoint(edges_.right(), edges_.bottom())));
    }
    void Finish() override {
        TGRDesignView& v = view_;
        if (Apply()) {
            v.MarkModified();
            if (v.autoConstrain_) v.ConstrainAllObjects();
        }
        v.RedrawAll();
        emit v.OnBandsChanged();
    }

  protected:
    void Track(const QPoint& point) override {
        const QPoint p = view_.SnapPoint(point, false, true);
        const int height = view_.page_->Height(), width = view_.page_->Width();
        Redraw([&] {
            switch (side_) {
                case TMarginSide::msLeft:
                    if (0 <= p.x() && p.x() <= edges_.right() - kMinMarginGap)
                        edges_.setLeft(p.x());
                    break;
                case TMarginSide::msTop:
                    if (0 <= p.y() && p.y() <= edges_.bottom() - kMinMarginGap)
                        edges_.setTop(p.y());
                    break;
                case TMarginSide::msRight:
                    if (edges_.left() + kMinMarginGap <= p.x() && p.x() <= width)
                        edges_.setRight(p.x());
                    break;
                case TMarginSide::msBottom:
                    if (edges_.top() + kMinMarginGap <= p.y() && p.y() <= height)
                        edges_.setBottom(p.y());
                    break;
                case TMarginSide::msNone:
                    break;
            }
        });
        emit view_.OnUpdateStatus();
    }

  private:
    // Sets the dragged side's margin; a margin dragged to 0 is not taken, as the page stores
    // 0 for "the printer's margin". True when the margin changed.
    bool Apply() {
        TReportPage& page = *view_.page_;
        view_.BeginGesture(tr("Margin"));
        switch (side_) {
            case TMarginSide::msLeft:
                if (edges_.left() <= 0 || edges_.left() == page.LeftEdge()) return false;
                page.SetLeftMargin(edges_.left());
                return true;
            case TMarginSide::msTop:
                if (edges_.top() <= 0 || edges_.top() == page.TopEdge()) return false;
                page.SetTopMargin(edges_.top());
                return true;
            case TMarginSide::msRight:
                if (page.Width() - edges_.right() <= 0 || edges_.right() == page.RightEdge())
                    return false;
                page.SetRightMargin(page.Width() - edges_.right());
                return true;
            case TMarginSide::msBottom:
                if (page.Height() - edges_.bottom() <= 0 || edges_.bottom() == page.BottomEdge())
                    return false;
                page.SetBottomMargin(page.Height() - edges_.bottom());
                return true;
            case TMarginSide::msNone:
                break;
        }
        return false;
    }

    TMarginSide side_;
    // The dragged edges as positions (left, top, right, bottom), not as margin sizes.
    QMargins edges_;
};

// Drags the bottom edge of a horizontal band or the right edge of a cross band. The objects
// beyond the edge move with it; framed text ending on the edge follows it when so set.
class TGRDesignView::TBandGesture : public TGesture {
  public:
    TBandGesture(TGRDesignView& view, const QPoint& point, TBandView& band)
        : TGesture(view, point), band_(band) {
        if (view.autoResizeEdges_) MarkEdges();
    }
    void AddFeedback(std::vector<QRect>& shapes) const override { shapes.push_back(band_.Rect()); }
    void Finish() override {
        if (oldSize_) FinishResize();
        view_.RedrawAll();
        emit view_.OnBandsChanged();
    }

  protected:
    void Track(const QPoint& point) override {
        const QPoint p = view_.SnapPoint(point, false, false);
        Redraw([&] { Resize(p); });
        emit view_.OnUpdateStatus();
    }

  private:
    bool Cross() const { return band_.IsCross(); }

    // Marks the framed text that ends on the band's bottom or right edge.
    void MarkEdges() {
        TReportPage& page = *view_.page_;
        for (int i = 0; i < page.Count(); ++i) {
            TView& view = page.Object(i);
            view.Mark = 0;
            if (view.Kind() != TViewKind::vkMemo) continue;
            if (view.Bottom() == band_.Bottom()) view.Mark |= emBottomEdge;
            if (view.Right() == band_.Right()) view.Mark |= emRightEdge;
        }
    }

    void Resize(const QPoint& p) {
        const int start = Cross() ? band_.x : band_.y;
        const int end = Cross() ? p.x() : p.y();
        if (start >= end) return;
        if (!oldSize_) {
            view_.BeginGesture(tr("Band Size"));
            oldSize_ = Cross() ? band_.dx : band_.dy;
        }
        (Cross() ? band_.dx : band_.dy) = end - start;
    }

    void FinishResize() {
        TGRDesignView& v = view_;
        TReportPage& page = *v.page_;
        v.MarkModified();
        const int oldSize = *oldSize_;
        const int growth = (Cross() ? band_.dx : band_.dy) - oldSize;
        for (int i = 0; i < page.Count(); ++i) {
            TView& view = page.Object(i);
            if (&view == &band_) continue;
            if (Cross()) {
                if (view.x >= band_.x + oldSize && band_.y <= view.y && view.y < band_.Bottom())
                    view.x += growth;
                else if (v.autoResizeEdges_ && (view.Mark & emRightEdge))
                    view.dx = band_.Right() - view.x;
            } else {
                if (view.y >= band_.y + oldSize)
                    view.y += growth;
                else if (v.autoResizeEdges_ && (view.Mark & emBottomEdge))
                    view.dy = band_.Bottom() - view.y;
            }
        }
        if (!Cross()) v.LayCrossBandsOverDetail();
        // Text the band pushed off the page is brought back even when not constraining.
        if (v.autoConstrain_)
            v.ConstrainAllObjects();
        else
            v.PullOffPageObjectsInside();
        page.ReorderObjects();
    }

    TBandView& band_;
    // The band's width or height before the drag, once it changed.
    std::optional<int> oldSize_;
};

TGRDesignView::~TGRDesignView() = default;

void TGRDesignView::ForgetDrag() {
    FinishTextEdit(false);
    pressed_ = false;
    gesture_.reset();
    damaged_ = QRegion();
    if (gestureEdit_) {
        gestureEdit_ = false;
        editDepth_ = std::max(editDepth_ - 1, 0);
    }
    anchor_ = nullptr;
}

void TGRDesignView::DropGesture() { gesture_.reset(); }

// The rectangles and lines (width 0) of the drag feedback, in drawing order.
std::vector<QRect> TGRDesignView::FeedbackShapes() const {
    std::vector<QRect> shapes;
    if (pressed_ && gesture_) gesture_->AddFeedback(shapes);
    return shapes;
}

// ---- press ----

void TGRDesignView::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    // A click beside the text being edited keeps the text.
    FinishTextEdit(true);
    const Qt::MouseButton button = event->button();
    if (!CanDraw() || (button != Qt::LeftButton && button != Qt::RightButton)) return;
    PressAt(event->position().toPoint(), button, event->modifiers());
}

void TGRDesignView::PressAt(const QPoint& point, Qt::MouseButton button,
                            Qt::KeyboardModifiers modifiers) {
    const bool left = button == Qt::LeftButton;
    SetMarksVisible(false);
    pressed_ = true;
    gesture_.reset();
    const THit hit = HitTest(point);
    SetShape(hit.Shape);
    if (left && (modifiers & Qt::ControlModifier || hit.Shape == TShape::shCross)) {
        ClearSelection();
        const QPoint start = SnapPoint(point, true, false);
        if (hit.Shape == TShape::shCross)
            return StartGesture(std::make_unique<TInsertGesture>(*this, start));
        return StartGesture(std::make_unique<TRubberBandGesture>(*this, start));
    }
    if (hit.Shape == TShape::shArrow && !PickObject(point, modifiers & Qt::ShiftModifier)) {
        if (!left) return EndRightPress(point);
        return StartGesture(std::make_unique<TRubberBandGesture>(*this, point));
    }
    if (!left) return EndRightPress(point);
    StartGesture(GestureFor(hit, point));
}

// The drag a left press on `hit` starts (after the selection was picked for the arrow).
std::unique_ptr<TGRDesignView::TGesture> TGRDesignView::GestureFor(const THit& hit,
                                                                   const QPoint& point) {
    if (hit.Margin != TMarginSide::msNone)
        return std::make_unique<TMarginGesture>(*this, point, hit.Margin);
    if (hit.Band) return std::make_unique<TBandGesture>(*this, point, *hit.Band);
    if (hit.Handle != THandle::hNone && TopSelected())
        return std::make_unique<TResizeGesture>(*this, point, *TopSelected(), hit.Shape);
    if (hit.Shape == TShape::shSplit)
        return std::make_unique<TColumnSplitGesture>(*this, point, hit);
    if (hit.Shape == TShape::shNWSE) return std::make_unique<TGroupResizeGesture>(*this, point);
    return std::make_unique<TMoveGesture>(*this, point);
}

void TGRDesignView::StartGesture(std::unique_ptr<TGesture> gesture) {
    const QRegion before = FeedbackRegion();
    gesture_ = std::move(gesture);
    UpdateFeedback(before);
}

// Selects by a press on the topmost object under the point. A band counts as empty space
// (bands are never selected), except that Shift keeps the selection as it is. Returns false
// when the press is on empty space.
bool TGRDesignView::PickObject(const QPoint& point, bool shift) {
    TView* hit = ObjectAt(point);
    if (!hit || hit->IsBand()) {
        if (!shift) ClearSelection();
        return false;
    }
    if (shift) {
        SetSelected(*hit, !hit->Selected);
    } else if (!hit->Selected) {
        UnselectAll();
        SetSelected(*hit, true);
    }
    SelectionChange();
    return true;
}

void TGRDesignView::EndRightPress(const QPoint& point) {
    pressed_ = false;
    SetMarksVisible(true);
    emit OnPopupMenu(mapToGlobal(point));
}

// A double click on the one selected object reports it; on a framed text it opens the text
// for editing in place.
void TGRDesignView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && selectedCount_ == 1 && CanDraw()) {
        pressed_ = false;
        gesture_.reset();
        SetMarksVisible(true);
        TView* top = TopSelected();
        if (top && top->Kind() == TViewKind::vkMemo &&
            top->NormalRegion().contains(event->position().toPoint()))
            EditTextInPlace(static_cast<TMemoView&>(*top));
        emit OnDblClick();
        return;
    }
    mousePressEvent(event);
}

// ---- move ----

void TGRDesignView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    emit OnMouseMove(event->modifiers(), point.x(), point.y());
    hoverPoint_ = point;
    if (!CanDraw()) return;
    if (event->buttons() == Qt::NoButton) SetShape(HitTest(point).Shape);
    if (pressed_ && gesture_) gesture_->Move(point);
}

void TGRDesignView::leaveEvent(QEvent* event) {
    hoverPoint_.reset();
    QWidget::leaveEvent(event);
}

// ---- release ----

void TGRDesignView::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton) return;
    if (pressed_ && CanDraw()) {
        const QRegion before = FeedbackRegion();
        pressed_ = false;
        update(before);
        if (const std::unique_ptr<TGesture> gesture = std::move(gesture_)) gesture->Finish();
    }
    pressed_ = false;
    gesture_.reset();
    SetMarksVisible(true);
    EndGesture();
}

// With two or more selected the damaged area is repainted; a single object turned inside out
// by a resize is turned back.
void TGRDesignView::FinishSelectionDrag() {
    if (selectedCount_ == 0) return;
    if (selectedCount_ >= 2) {
        RedrawDamagedArea();
        SelectionChange();
        return;
    }
    TView* top = TopSelected();
    if (!top) return;
    if (top->dx < 0) {
        top->x += top->dx;
        top->dx = -top->dx;
    }
    if (top->dy < 0) {
        top->y += top->dy;
        top->dy = -top->dy;
    }
    RedrawDamagedArea();
    emit OnPositionChanged();
}

// The cross bands span the rows of the master bands.
void TGRDesignView::LayCrossBandsOverDetail() {
    int top = 100000;
    int bottom = page_->TopEdge();
    bool anyRow = false;
    for (const TBandKind kind :
         {TBandKind::bkMasterHeader, TBandKind::bkMasterData, TBandKind::bkMasterFooter}) {
        if (const TBandView* band = page_->FindBand(kind)) {
            top = std::min(top, band->y);
            bottom = std::max(bottom, band->Bottom());
            anyRow = true;
        }
    }
    if (!anyRow) return;
    for (const TBandKind kind : kCrossKinds) {
        if (TBandView* band = page_->FindBand(kind)) {
            band->y = top;
            band->dy = bottom - top;
        }
    }
}

}  // namespace tq
