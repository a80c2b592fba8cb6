// The design view's commands: clipboard, selection, keyboard moves, stretching and confining
// to bands, and the band text of the status bar.

#include <QScrollArea>
#include <algorithm>
#include <climits>

#include "design_view.h"
#include "gb_report.h"

namespace tq {

namespace {

// Edges of an object along one axis.
struct TSpan {
    int start;
    int end;
};

TSpan AxisSpan(const TView& view, bool horizontal) {
    return horizontal ? TSpan{view.x, view.Right()} : TSpan{view.y, view.Bottom()};
}

// Arrow-key score of `o` seen from `s`; below 10000 for a candidate ahead or behind.
int NeighbourScore(const TView& s, const TView& o, bool horizontal, bool forward) {
    const TSpan sa = AxisSpan(s, horizontal), oa = AxisSpan(o, horizontal);
    const TSpan sc = AxisSpan(s, !horizontal), oc = AxisSpan(o, !horizontal);
    const bool behind = forward ? oa.start <= sa.start : oa.end >= sa.end;
    int gap;
    if (oc.end < sc.start)
        gap = sc.start - oc.end;
    else if (oc.start > sc.end)
        gap = oc.start - sc.end;
    else if (oc.start <= sc.start && oc.end >= sc.end)
        gap = 0;
    else
        gap = oc.start - sc.start;
    int distance;
    if (forward)
        distance = sa.end < oa.start ? oa.start - sa.end : oa.start - sa.start;
    else
        distance = oa.end < sa.start ? sa.start - oa.end : sa.end - oa.end;
    return behind ? 10000 + distance : gap + distance;
}

// Moves the range [start, start + length) inside [low, high], shortening it only when it is
// longer than that. A range of negative length is turned round first. True when it changed.
bool PullSpanInside(int& start, int& length, int low, int high) {
    if (high <= low) return false;
    const int oldStart = start, oldLength = length;
    if (length < 0) {
        start += length;
        length = -length;
    }
    length = std::min(length, high - low);
    start = std::clamp(start, low, high - length);
    return start != oldStart || length != oldLength;
}

// A framed text is never dropped for lying outside the printable area: it is moved back in,
// and shrunk only on an axis where it is larger than the area.
bool PullInside(TView& view, const TReportPage& page) {
    const bool movedX = PullSpanInside(view.x, view.dx, page.LeftEdge(), page.RightEdge());
    const bool movedY = PullSpanInside(view.y, view.dy, page.TopEdge(), page.BottomEdge());
    return movedX || movedY;
}

// Copies pasted under the selection lie this far right of and below it.
constexpr int kPasteOffset = 8;

}  // namespace

void TGRDesignView::CopySelection() {
    clipboard_.clear();
    for (const TView* view : SelectedObjects()) clipboard_.push_back(view->Clone());
    emit OnSelectionChanged();
}

void TGRDesignView::CutSelection() {
    if (selectedCount_ == 0) return;
    CopySelection();
    RemoveSelected(tr("Cut"));
}

void TGRDesignView::DeleteSelection() {
    if (selectedCount_ == 0) return;
    RemoveSelected(tr("Delete"));
}

void TGRDesignView::RemoveSelected(const QString& undoText) {
    BeginPageEdit();
    TakeDamagedArea();
    DropGesture();
    for (int i = page_->Count() - 1; i >= 0; --i)
        if (page_->Object(i).Selected) page_->Delete(i);
    selectedCount_ = 0;
    SelectionChange();
    RedrawDamagedArea();
    MarkModified();
    EndPageEdit(undoText);
}

// The view's top in its scroll area's viewport (negative when scrolled down past it).
int TGRDesignView::ViewTop() const {
    for (QWidget* up = parentWidget(); up; up = up->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(up))
            return mapTo(area->viewport(), QPoint(0, 0)).y();
    return y();
}

// Where pasted objects put their top-left corner: at the mouse over the page; else a little
// below and right of the selection, so the copies do not hide what was copied; else at the
// printable area's top-left in the visible part of the page. Snapped to the band's grid.
QPoint TGRDesignView::PasteTarget() const {
    QPoint target(page_->LeftEdge(), page_->TopEdge());
    if (hoverPoint_ && rect().contains(*hoverPoint_)) {
        target = *hoverPoint_;
    } else if (selectedCount_ > 0) {
        target = QPoint(10000, 10000);
        for (const TView* view : SelectedObjects())
            target = QPoint(std::min(target.x(), view->x), std::min(target.y(), view->y));
        target += QPoint(kPasteOffset, kPasteOffset);
    } else if (const int top = ViewTop(); top < 0) {
        target.setY(std::max(target.y(), -top / 4 * 4));
    }
    return SnapPoint(target, true, false);
}

// Moves the objects by one offset so that together they lie inside the printable area as far
// as their size allows.
void TGRDesignView::KeepInsidePrintableArea(const std::vector<TView*>& views) const {
    if (views.empty()) return;
    QRect bounds;
    for (const TView* view : views) bounds |= view->Rect().normalized();
    const auto shift = [](int start, int end, int low, int high) {
        if (end > high) return std::max(low, high - (end - start)) - start;
        return start < low ? low - start : 0;
    };
    const int dx =
        shift(bounds.x(), bounds.x() + bounds.width(), page_->LeftEdge(), page_->RightEdge());
    const int dy =
        shift(bounds.y(), bounds.y() + bounds.height(), page_->TopEdge(), page_->BottomEdge());
    for (TView* view : views) {
        view->x += dx;
        view->y += dy;
    }
}

void TGRDesignView::PasteClipboard() {
    if (!page_ || clipboard_.empty()) return;
    BeginPageEdit();
    TakeDamagedArea();
    QPoint corner(32767, 32767);
    for (const auto& view : clipboard_)
        corner = QPoint(std::min(corner.x(), view->x), std::min(corner.y(), view->y));
    const QPoint offset = PasteTarget() - corner;
    UnselectAll();
    std::vector<TView*> pasted;
    for (const auto& view : clipboard_) {
        if (view->IsBand() && page_->HasBand(static_cast<const TBandView&>(*view).BandKind))
            continue;
        TView& copy = page_->Add(view->Clone());
        copy.Selected = false;
        copy.x += offset.x();
        copy.y += offset.y();
        SetSelected(copy, true);
        if (!copy.IsBand()) pasted.push_back(&copy);
    }
    KeepInsidePrintableArea(pasted);
    page_->ReorderObjects();
    SelectionChange();
    RedrawAll();
    MarkModified();
    EndPageEdit(tr("Paste"));
}

void TGRDesignView::SelectAllObjects() {
    if (!page_) return;
    for (int i = 0; i < page_->Count(); ++i)
        if (!page_->Object(i).IsBand()) SetSelected(page_->Object(i), true);
    SelectionChange();
}

void TGRDesignView::ClearSelection() {
    UnselectAll();
    SelectionChange();
}

void TGRDesignView::NudgeSelection(int dx, int dy, bool resize) {
    if (selectedCount_ == 0) return;
    BeginPageEdit();
    TakeDamagedArea();
    for (TView* view : SelectedObjects()) {
        (resize ? view->dx : view->x) += dx;
        (resize ? view->dy : view->y) += dy;
    }
    SelectionChange();
    RedrawDamagedArea();
    MarkModified();
    EndPageEdit(resize ? tr("Resize") : tr("Move"));
}

void TGRDesignView::SelectNeighbour(int dx, int dy) {
    const TView* current = TopSelected();
    if (!current || (dx == 0 && dy == 0)) return;
    const bool horizontal = dx != 0;
    const bool forward = (horizontal ? dx : dy) > 0;
    TView* best = nullptr;
    int bestScore = 10000;
    for (int i = 0; i < page_->Count(); ++i) {
        TView& other = page_->Object(i);
        if (other.Selected || other.IsBand()) continue;
        const int score = NeighbourScore(*current, other, horizontal, forward);
        if (score < bestScore) {
            bestScore = score;
            best = &other;
        }
    }
    if (!best) return;
    UnselectAll();
    SetSelected(*best, true);
    SelectionChange();
}

void TGRDesignView::ApplyToSelectedTexts(const TTextAction& action) {
    for (TView* view : SelectedObjects())
        if (view->Kind() == TViewKind::vkMemo) action(static_cast<TMemoView&>(*view));
}

void TGRDesignView::ApplyToSelection(const QString& undoText, const TTextAction& action,
                                     bool mergeTyping) {
    if (!page_) return;
    BeginPageEdit();
    TakeDamagedArea();
    ApplyToSelectedTexts(action);
    RedrawDamagedArea();
    MarkModified();
    EndPageEdit(undoText, mergeTyping);
}

void TGRDesignView::StretchToBand(TView& view, int sides) const {
    const TBandView* row = view.HorzBand;
    if (!row || !page_) return;
    const TBandView* column = view.CrossBand;
    if (sides & kStretchTop) {
        const int bottom = view.Bottom();
        view.y = row->y;
        view.dy = bottom - row->y;
    }
    if (sides & kStretchBottom) view.dy = row->Bottom() - view.y;
    if (sides & kStretchLeft) {
        const int right = view.Right();
        view.x = column ? column->x : page_->LeftEdge();
        view.dx = right - view.x;
    }
    if (sides & kStretchRight) view.dx = (column ? column->Right() : page_->RightEdge()) - view.x;
}

int TGRDesignView::ConstrainAllObjects() {
    if (!page_) return 0;
    BeginPageEdit();
    const auto* report = dynamic_cast<const TGBReport*>(report_);
    int pulled = 0;
    for (int i = 0; i < page_->Count(); ++i) {
        TView& view = page_->Object(i);
        if (view.Kind() != TViewKind::vkMemo) continue;
        if (PullInside(view, *page_)) ++pulled;
        if (!report) continue;
        QRect rect = view.Rect();
        report->ConfineToBand(rect);
        view.SetRect(rect);
    }
    RedrawAll();
    MarkModified();
    EndPageEdit(tr("Constrain to Bands"));
    if (pulled > 0) emit OnObjectsPulledInside(pulled);
    return pulled;
}

int TGRDesignView::PullOffPageObjectsInside() {
    if (!page_) return 0;
    const QRect pageArea(0, 0, page_->Width(), page_->Height());
    int pulled = 0;
    for (int i = 0; i < page_->Count(); ++i) {
        TView& view = page_->Object(i);
        if (view.Kind() == TViewKind::vkMemo && !pageArea.contains(view.Rect().normalized()) &&
            PullInside(view, *page_))
            ++pulled;
    }
    if (pulled > 0) emit OnObjectsPulledInside(pulled);
    return pulled;
}

QString TGRDesignView::BandTextAt(int x, int y) const {
    if (!page_ || !report_) return {};
    if (y < page_->TopEdge() || y > page_->BottomEdge() || x < page_->LeftEdge() ||
        x > page_->RightEdge())
        return QStringLiteral("Margin");
    const TBandView* row = nullptr;
    const TBandView* column = nullptr;
    for (int k = 0; k < kBandKindCount; ++k) {
        const TBandView* band = page_->FindBand(static_cast<TBandKind>(k));
        if (!band || band->BandKind == TBandKind::bkOverlay) continue;
        if (band->IsCross()) {
            if (band->x <= x && x < band->Right()) column = band;
        } else if (band->y <= y && y < band->Bottom()) {
            row = band;
        }
    }
    if (!row) return column ? QStringLiteral(" H:") + column->DataSet : QString();
    const TBandKind rowKind = row->BandKind;
    const bool masterRow = rowKind == TBandKind::bkMasterHeader ||
                           rowKind == TBandKind::bkMasterData ||
                           rowKind == TBandKind::bkMasterFooter;
    const TBandKind columnKind = column ? column->BandKind : TBandKind::bkNone;
    QString text = masterRow && column ? report_->BandTitle(columnKind, rowKind)
                                       : report_->BandTitle(rowKind, columnKind);
    text += QStringLiteral(" V:") + row->DataSet;
    if (column) text += QStringLiteral(" H:") + column->DataSet;
    return text;
}

}  // namespace tq
