#pragma once
// The base of the design view's mouse gestures (one per kind of drag, design_view_mouse.cpp).

#include <QPoint>
#include <QRect>
#include <vector>

#include "design_view.h"

namespace tq {

class TGRDesignView::TGesture {
  public:
    explicit TGesture(TGRDesignView& view, const QPoint& point) : view_(view), last_(point) {}
    virtual ~TGesture() = default;
    TGesture(const TGesture&) = delete;
    TGesture& operator=(const TGesture&) = delete;

    // A mouse move with the left button held. The first one remembers the area the selection
    // covers, to be repainted at the end.
    void Move(const QPoint& point) {
        if (!moved_ && TakesDamage()) view_.TakeDamagedArea();
        moved_ = true;
        Track(point);
    }
    // The left button was released.
    virtual void Finish() = 0;
    // The drag feedback drawn in inverting mode: rectangles, and lines as rectangles without
    // width. By default the outlines of the selected objects.
    virtual void AddFeedback(std::vector<QRect>& shapes) const {
        for (const TView* view : view_.SelectedObjects()) shapes.push_back(view->Rect());
    }

  protected:
    virtual void Track(const QPoint& point) = 0;
    virtual bool TakesDamage() const { return true; }
    bool Moved() const { return moved_; }
    // Changes the feedback: `change` runs between erasing and drawing it.
    template <typename Change>
    void Redraw(Change change) {
        const QRegion before = view_.FeedbackRegion();
        change();
        view_.UpdateFeedback(before);
    }

    TGRDesignView& view_;
    // The press point, advanced by every step taken.
    QPoint last_;

  private:
    bool moved_ = false;
};

}  // namespace tq
