// The design view's mouse: hover tests and cursor shapes, presses, drags and releases.

#include <QMouseEvent>
#include <algorithm>
#include <cmath>

#include "design_view.h"
#include "gb_report.h"

namespace tq {

namespace {

constexpr int kHoverTolerance = 2;
constexpr int kResizeTolerance = 3;
constexpr int kMinMarginGap = 20;
constexpr QSize kDefaultTextSize(120, 24);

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

// ---- hover tests ----

void TGRDesignView::SetShape(TShape shape) {
    shape_ = shape;
    static const Qt::CursorShape cursors[] = {
        Qt::ArrowCursor,   Qt::CrossCursor,   Qt::SizeFDiagCursor, Qt::SizeBDiagCursor,
        Qt::SizeVerCursor, Qt::SizeHorCursor, Qt::SplitHCursor};
    setCursor(cursors[static_cast<int>(shape)]);
}

void TGRDesignView::UpdateShape(const QPoint& point) {
    marginSide_ = -1;
    dragBand_ = nullptr;
    splitActive_ = false;
    if (editMode_ != kEditSelect)
        SetShape(TShape::shCross);
    else if (selectedCount_ == 1 && TopSelected())
        SetShape(SingleObjectShape(*TopSelected(), point));
    else if (selectedCount_ == 0)
        SetShape(MarginBandShape(point));
    else
        SetShape(SeveralObjectsShape(point));
}

TGRDesignView::TShape TGRDesignView::SingleObjectShape(const TView& view,
                                                       const QPoint& point) const {
    const int t = kHoverTolerance;
    const int midX = view.x + view.dx / 2;
    const int midY = view.y + view.dy / 2;
    if (NearPoint({view.x, view.y}, point, t) || NearPoint({view.Right(), view.Bottom()}, point, t))
        return TShape::shNWSE;
    if (NearPoint({view.Right(), view.y}, point, t) || NearPoint({view.x, view.Bottom()}, point, t))
        return TShape::shNESW;
    if (NearPoint({midX, view.y}, point, t) || NearPoint({midX, view.Bottom()}, point, t))
        return TShape::shNS;
    if (NearPoint({view.x, midY}, point, t) || NearPoint({view.Right(), midY}, point, t))
        return TShape::shWE;
    return TShape::shArrow;
}

TGRDesignView::TShape TGRDesignView::SeveralObjectsShape(const QPoint& point) {
    TShape shape = TShape::shArrow;
    if (anchor_ && NearPoint({anchor_->Right(), anchor_->Bottom()}, point, kHoverTolerance))
        shape = TShape::shNWSE;
    const std::vector<TView*> selected = SelectedObjects();
    for (TView* p : selected) {
        if (p->IsBand() || point.x() < p->x || point.x() > p->Right() || point.y() < p->y ||
            point.y() > p->Bottom())
            continue;
        for (TView* q : selected) {
            if (q == p || q->IsBand()) continue;
            if (q->Right() == p->x && p->x <= point.x() && point.x() <= p->x + 2) {
                splitLeft_ = q;
                splitRight_ = p;
                splitEdge_ = p->x;
            } else if (q->x == p->Right() && q->x - 2 <= point.x() && point.x() <= q->x) {
                splitLeft_ = p;
                splitRight_ = q;
                splitEdge_ = q->x;
            } else {
                continue;
            }
            splitActive_ = true;
            splitLine_ = splitEdge_;
            splitTop_ = p->y;
            splitBottom_ = p->Bottom();
            shape = TShape::shSplit;
        }
    }
    return shape;
}

TGRDesignView::TShape TGRDesignView::MarginBandShape(const QPoint& point) {
    const int t = kHoverTolerance;
    const int left = page_->LeftEdge(), right = page_->RightEdge();
    const int top = page_->TopEdge(), bottom = page_->BottomEdge();
    TShape shape = TShape::shArrow;
    // A page without margins shows no printable area whose edges could be dragged.
    if (!page_->UseMargins) {
    } else if (Near(left, point.x(), t)) {
        marginSide_ = 0;
    } else if (Near(right, point.x(), t)) {
        marginSide_ = 2;
    } else if (Near(top, point.y(), t)) {
        marginSide_ = 1;
    } else if (Near(bottom, point.y(), t)) {
        marginSide_ = 3;
    }
    if (marginSide_ >= 0) {
        marginEdges_ = {left, top, right, bottom};
        return marginSide_ % 2 == 0 ? TShape::shWE : TShape::shNS;
    }
    for (const TBandKind kind : kCrossKinds) {
        TBandView* band = page_->FindBand(kind);
        if (band && Near(band->Right(), point.x(), t) && band->y < point.y() &&
            point.y() <= band->Bottom()) {
            dragBand_ = band;
            shape = TShape::shWE;
            break;
        }
    }
    for (int k = 0; k < kBandKindCount; ++k) {
        TBandView* band = page_->FindBand(static_cast<TBandKind>(k));
        if (!band || band->IsCross()) continue;
        if (Near(band->Bottom(), point.y(), t) && left < point.x() && point.x() < right) {
            dragBand_ = band;
            shape = TShape::shNS;
            break;
        }
    }
    if (dragBand_) {
        bandSizeChanged_ = false;
        if (autoResizeEdges_) MarkBandEdges(*dragBand_);
    }
    return shape;
}

// Marks the framed text that ends on the band's bottom (8) or right (4) edge.
void TGRDesignView::MarkBandEdges(const TBandView& band) {
    for (int i = 0; i < page_->Count(); ++i) {
        TView& view = page_->Object(i);
        view.Mark = 0;
        if (view.Kind() != TViewKind::vkMemo) continue;
        if (view.Bottom() == band.Bottom()) view.Mark |= 8;
        if (view.Right() == band.Right()) view.Mark |= 4;
    }
}

TGRDesignView::THandle TGRDesignView::GrabbedHandle(const TView& view, const QPoint& point,
                                                    int tolerance) const {
    const auto latched = [this](THandle handle) { return latch_ == handle; };
    const int midX = view.x + view.dx / 2;
    const int midY = view.y + view.dy / 2;
    switch (shape_) {
        case TShape::shNWSE:
            return latched(THandle::hTopLeft) || NearPoint({view.x, view.y}, point, tolerance)
                       ? THandle::hTopLeft
                       : THandle::hBottomRight;
        case TShape::shNESW:
            return latched(THandle::hTopRight) ||
                           NearPoint({view.Right(), view.y}, point, tolerance)
                       ? THandle::hTopRight
                       : THandle::hBottomLeft;
        case TShape::shWE:
            return latched(THandle::hLeft) || NearPoint({view.x, midY}, point, tolerance)
                       ? THandle::hLeft
                       : THandle::hRight;
        case TShape::shNS:
            return latched(THandle::hTop) || NearPoint({midX, view.y}, point, tolerance)
                       ? THandle::hTop
                       : THandle::hBottom;
        default:
            return THandle::hNone;
    }
}

// ---- press ----

void TGRDesignView::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    const Qt::MouseButton button = event->button();
    if (!CanDraw() || (button != Qt::LeftButton && button != Qt::RightButton)) return;
    PressAt(event->position().toPoint(), button, event->modifiers());
}

void TGRDesignView::PressAt(const QPoint& point, Qt::MouseButton button,
                            Qt::KeyboardModifiers modifiers) {
    const bool left = button == Qt::LeftButton;
    SetMarksVisible(false);
    pressed_ = true;
    rectDrag_ = showOutlines_ = false;
    if (left && (modifiers & Qt::ControlModifier || shape_ == TShape::shCross)) {
        ClearSelection();
        StartRectangle(SnapPoint(point, true, false));
        return;
    }
    if (shape_ == TShape::shArrow && !PickObject(point, modifiers & Qt::ShiftModifier)) {
        if (left) {
            StartRectangle(point);
        } else {
            EndRightPress(point);
        }
        return;
    }
    lastPoint_ = point;
    moved_ = false;
    damageTaken_ = false;
    if (!left) return EndRightPress(point);
    const QRegion before = FeedbackRegion();
    showOutlines_ = true;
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

void TGRDesignView::StartRectangle(const QPoint& start) {
    rectDrag_ = true;
    rectStart_ = rectEnd_ = start;
    update(FeedbackRegion());
}

void TGRDesignView::EndRightPress(const QPoint& point) {
    pressed_ = false;
    SetMarksVisible(true);
    emit OnPopupMenu(mapToGlobal(point));
}

void TGRDesignView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && selectedCount_ == 1 && CanDraw()) {
        pressed_ = false;
        SetMarksVisible(true);
        emit OnDblClick();
        return;
    }
    mousePressEvent(event);
}

// ---- move ----

void TGRDesignView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    emit OnMouseMove(event->modifiers(), point.x(), point.y());
    if (!CanDraw()) return;
    if (event->buttons() == Qt::NoButton) UpdateShape(point);
    moved_ = true;
    if (!pressed_) return;
    if (!rectDrag_ && !damageTaken_) {
        TakeDamagedArea();
        damageTaken_ = true;
    }
    if (rectDrag_) {
        const QRegion before = FeedbackRegion();
        rectEnd_ = point;
        UpdateFeedback(before);
    } else if (selectedCount_ >= 2 && shape_ == TShape::shSplit) {
        DragColumnSplit(point);
    } else if (selectedCount_ >= 2 && shape_ != TShape::shArrow) {
        DragGroupResize(point);
    } else if (editMode_ != kEditSelect) {
        return;
    } else if (selectedCount_ == 0 && shape_ != TShape::shArrow) {
        DragMarginOrBand(point);
    } else if (selectedCount_ >= 1 && shape_ == TShape::shArrow) {
        DragMove(point);
    } else if (selectedCount_ == 1) {
        DragResize(point);
    }
}

void TGRDesignView::DragColumnSplit(const QPoint& point) {
    const int dx = GridStep(point.x() - lastPoint_.x(), 0).x();
    if (dx == 0) return;
    const QRegion before = FeedbackRegion();
    splitLine_ += dx;
    lastPoint_.rx() += dx;
    UpdateFeedback(before);
}

void TGRDesignView::DragGroupResize(const QPoint& point) {
    const QPoint step = GridStep(point.x() - lastPoint_.x(), point.y() - lastPoint_.y());
    if (step.isNull()) return;
    const QRegion before = FeedbackRegion();
    // A step that would turn the rectangle inside out is not taken on that axis.
    if (selectionRect_.width() + step.x() >= 1)
        selectionRect_.setWidth(selectionRect_.width() + step.x());
    if (selectionRect_.height() + step.y() >= 1)
        selectionRect_.setHeight(selectionRect_.height() + step.y());
    lastPoint_ += step;
    UpdateFeedback(before);
    emit OnUpdateStatus();
}

void TGRDesignView::DragMarginOrBand(const QPoint& point) {
    if (marginSide_ < 0 && !dragBand_) return;
    const QPoint p = SnapPoint(point, false, marginSide_ >= 0);
    const QRegion before = FeedbackRegion();
    switch (marginSide_) {
        case 0:
            if (0 <= p.x() && p.x() <= marginEdges_[2] - kMinMarginGap) marginEdges_[0] = p.x();
            break;
        case 1:
            if (0 <= p.y() && p.y() <= marginEdges_[3] - kMinMarginGap) marginEdges_[1] = p.y();
            break;
        case 2:
            marginEdges_[2] = p.x();
            break;
        case 3:
            if (marginEdges_[1] + kMinMarginGap <= p.y() && p.y() <= page_->Height())
                marginEdges_[3] = p.y();
            break;
        default:
            ResizeDraggedBand(p);
    }
    UpdateFeedback(before);
    emit OnUpdateStatus();
}

void TGRDesignView::ResizeDraggedBand(const QPoint& p) {
    TBandView& band = *dragBand_;
    const bool cross = band.IsCross();
    const int start = cross ? band.x : band.y;
    const int end = cross ? p.x() : p.y();
    if (start >= end) return;
    if (!bandSizeChanged_) {
        BeginGesture(tr("Band Size"));
        bandOldSize_ = cross ? band.dx : band.dy;
        bandSizeChanged_ = true;
    }
    (cross ? band.dx : band.dy) = end - start;
}

void TGRDesignView::DragMove(const QPoint& point) {
    if (!TopSelected()) return;
    const TView& top = *TopSelected();
    const QPoint corner(top.x, top.y);
    const QPoint step = SnapPoint(corner + point - lastPoint_, true, false) - corner;
    if (step.isNull()) return;
    BeginGesture(tr("Move"));
    const QRegion before = FeedbackRegion();
    for (TView* view : SelectedObjects()) {
        view->x += step.x();
        view->y += step.y();
    }
    lastPoint_ += step;
    UpdateFeedback(before);
    emit OnUpdateStatus();
    MarkModified();
}

void TGRDesignView::DragResize(const QPoint& point) {
    if (!TopSelected()) return;
    TView& view = *TopSelected();
    QPoint grabbed;
    switch (GrabbedHandle(view, lastPoint_, kHoverTolerance)) {
        case THandle::hTopLeft:
            grabbed = {view.x, view.y};
            break;
        case THandle::hBottomRight:
            grabbed = {view.Right(), view.Bottom()};
            break;
        case THandle::hTopRight:
            grabbed = {view.Right(), view.y};
            break;
        case THandle::hBottomLeft:
            grabbed = {view.x, view.Bottom()};
            break;
        case THandle::hLeft:
            grabbed = {view.x, view.y};
            break;
        case THandle::hRight:
            grabbed = {view.Right(), view.y};
            break;
        case THandle::hTop:
            grabbed = {view.x, view.y};
            break;
        case THandle::hBottom:
            grabbed = {view.x, view.Bottom()};
            break;
        case THandle::hNone:
            return;
    }
    QPoint step = SnapPoint(grabbed + point - lastPoint_, true, false) - grabbed;
    // An edge handle acts on its own axis only.
    if (shape_ == TShape::shWE) step.setY(0);
    if (shape_ == TShape::shNS) step.setX(0);
    if (step.isNull()) return;
    BeginGesture(tr("Resize"));
    const QRegion before = FeedbackRegion();
    const THandle handle = GrabbedHandle(view, lastPoint_, kResizeTolerance);
    ApplyHandleStep(view, handle, step);
    if (handle == THandle::hTopLeft || handle == THandle::hTopRight || handle == THandle::hLeft ||
        handle == THandle::hTop)
        latch_ = handle;
    lastPoint_ += step;
    UpdateFeedback(before);
    emit OnUpdateStatus();
    MarkModified();
}

void TGRDesignView::ApplyHandleStep(TView& view, THandle handle, const QPoint& step) {
    const bool leftSide =
        handle == THandle::hTopLeft || handle == THandle::hBottomLeft || handle == THandle::hLeft;
    const bool rightSide = handle == THandle::hBottomRight || handle == THandle::hTopRight ||
                           handle == THandle::hRight;
    const bool topSide =
        handle == THandle::hTopLeft || handle == THandle::hTopRight || handle == THandle::hTop;
    const bool bottomSide = handle == THandle::hBottomRight || handle == THandle::hBottomLeft ||
                            handle == THandle::hBottom;
    if (leftSide) {
        view.x += step.x();
        view.dx -= step.x();
    }
    if (rightSide) view.dx += step.x();
    if (topSide) {
        view.y += step.y();
        view.dy -= step.y();
    }
    if (bottomSide) view.dy += step.y();
}

// ---- release ----

void TGRDesignView::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton) return;
    if (pressed_ && CanDraw()) {
        const QRegion before = FeedbackRegion();
        pressed_ = false;
        showOutlines_ = false;
        update(before);
        FinishDrag();
    }
    pressed_ = rectDrag_ = false;
    SetMarksVisible(true);
    EndGesture();
    moved_ = false;
    latch_ = THandle::hNone;
    damageTaken_ = false;
}

void TGRDesignView::FinishDrag() {
    if (rectDrag_) {
        rectDrag_ = false;
        if (shape_ == TShape::shCross)
            FinishInsertion();
        else
            FinishRubberBand();
    } else if (moved_ && selectedCount_ >= 2 && shape_ == TShape::shSplit && splitActive_) {
        FinishColumnSplit();
    } else if (moved_ && selectedCount_ >= 2 && shape_ != TShape::shArrow) {
        FinishGroupResize();
    } else {
        FinishOther();
    }
}

void TGRDesignView::FinishInsertion() {
    QRect area = Spanned(rectStart_, rectEnd_);
    if (area.width() == 0 || area.height() == 0) area = QRect(area.topLeft(), kDefaultTextSize);
    BeginGesture(tr("Insert Framed Text"));
    UnselectAll();
    TMemoView& memo = page_->AddMemo(area);
    memo.FrameWidth = 1;
    memo.FrameSides = kFrameAll;
    memo.SetFontName(defaultFontName_);
    memo.FontSize = defaultFontSize_;
    SetSelected(memo, true);
    RefreshCache(memo.ExtendedRegion());
    MarkModified();
    const bool selectField = editMode_ == kEditAddField;
    if (selectField) emit OnSelectField(&memo);
    editMode_ = kEditSelect;
    SetShape(TShape::shArrow);
    emit OnModeChanged();
    SelectionChange();
}

void TGRDesignView::FinishRubberBand() {
    const QRect area = Spanned(rectStart_, rectEnd_);
    const int right = area.x() + area.width();
    const int bottom = area.y() + area.height();
    for (int i = 0; i < page_->Count(); ++i) {
        TView& view = page_->Object(i);
        if (!view.IsBand() && view.x <= right && view.Right() >= area.x() && view.y <= bottom &&
            view.Bottom() >= area.y())
            SetSelected(view, true);
    }
    SelectionChange();
}

void TGRDesignView::FinishColumnSplit() {
    const int d = splitLine_ - splitEdge_;
    if (d != 0 && splitLeft_->dx + d > 0 && splitRight_->dx - d > 0) {
        BeginGesture(tr("Column Width"));
        splitLeft_->dx += d;
        splitRight_->x += d;
        splitRight_->dx -= d;
        MarkModified();
    }
    SelectionChange();
    RedrawDamagedArea();
}

void TGRDesignView::FinishGroupResize() {
    const auto scale = [](int now, int saved) {
        return saved > 0 ? static_cast<double>(now) / saved : 1.0;
    };
    const double kx = scale(selectionRect_.width(), savedSelectionRect_.width());
    const double ky = scale(selectionRect_.height(), savedSelectionRect_.height());
    BeginGesture(tr("Resize"));
    for (TView* view : SelectedObjects()) {
        const QRect saved = view->Saved;
        const double a = (saved.x() - minLeft_) * kx, b = saved.width() * kx;
        view->x = minLeft_ + RoundHalfEven(a);
        view->dx = RoundHalfEven(a + b) - RoundHalfEven(a);
        const double c = (saved.y() - minTop_) * ky, d = saved.height() * ky;
        view->y = minTop_ + RoundHalfEven(c);
        view->dy = RoundHalfEven(c + d) - RoundHalfEven(c);
    }
    MarkModified();
    SelectionChange();
    RedrawDamagedArea();
}

void TGRDesignView::FinishOther() {
    if (editMode_ == kEditSelect && selectedCount_ == 0 && shape_ != TShape::shArrow &&
        (marginSide_ >= 0 || dragBand_)) {
        if (marginSide_ >= 0)
            FinishMarginDrag();
        else if (bandSizeChanged_)
            FinishBandDrag();
        marginSide_ = -1;
        dragBand_ = nullptr;
        bandSizeChanged_ = false;
        RedrawAll();
        emit OnBandsChanged();
        return;
    }
    if (selectedCount_ == 0 || !moved_) return;
    if (selectedCount_ >= 2) {
        RedrawDamagedArea();
        SelectionChange();
        return;
    }
    if (!TopSelected()) return;
    TView& view = *TopSelected();
    if (view.dx < 0) {
        view.x += view.dx;
        view.dx = -view.dx;
    }
    if (view.dy < 0) {
        view.y += view.dy;
        view.dy = -view.dy;
    }
    RedrawDamagedArea();
    emit OnPositionChanged();
}

// A margin dragged to 0 is not taken: the page stores 0 as "the printer's margin".
void TGRDesignView::FinishMarginDrag() {
    const int value = marginEdges_[static_cast<std::size_t>(marginSide_)];
    bool changed = false;
    BeginGesture(tr("Margin"));
    switch (marginSide_) {
        case 0:
            changed = value > 0 && value != page_->LeftEdge();
            if (changed) page_->SetLeftMargin(value);
            break;
        case 1:
            changed = value > 0 && value != page_->TopEdge();
            if (changed) page_->SetTopMargin(value);
            break;
        case 2:
            changed = page_->Width() - value > 0 && value != page_->RightEdge();
            if (changed) page_->SetRightMargin(page_->Width() - value);
            break;
        default:
            changed = page_->Height() - value > 0 && value != page_->BottomEdge();
            if (changed) page_->SetBottomMargin(page_->Height() - value);
    }
    if (!changed) return;
    MarkModified();
    if (autoConstrain_) ConstrainAllObjects();
}

void TGRDesignView::FinishBandDrag() {
    TBandView& band = *dragBand_;
    MarkModified();
    const bool cross = band.IsCross();
    const int growth = (cross ? band.dx : band.dy) - bandOldSize_;
    for (int i = 0; i < page_->Count(); ++i) {
        TView& view = page_->Object(i);
        if (&view == &band) continue;
        if (cross) {
            if (view.x >= band.x + bandOldSize_ && band.y <= view.y && view.y < band.Bottom())
                view.x += growth;
            else if (autoResizeEdges_ && (view.Mark & 4))
                view.dx = band.Right() - view.x;
        } else {
            if (view.y >= band.y + bandOldSize_)
                view.y += growth;
            else if (autoResizeEdges_ && (view.Mark & 8))
                view.dy = band.Bottom() - view.y;
        }
    }
    if (!cross) LayCrossBandsOverDetail();
    if (autoConstrain_) ConstrainAllObjects();
    page_->ReorderObjects();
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
