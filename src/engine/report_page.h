#pragma once
// A page of a report: its paper, margins and columns, and the ordered list of its objects
// (index 0 is drawn first), with the operations the designer works with.

#include <QMargins>
#include <QRect>
#include <memory>
#include <vector>

#include "report_types.h"
#include "report_view.h"

namespace tq {

class TReportPage {
  public:
    // A Letter page in portrait, using the printer's margins, one column, no objects.
    TReportPage();
    TReportPage(const TReportPage&) = delete;
    TReportPage& operator=(const TReportPage&) = delete;

    // Paper. PaperWidth and PaperHeight are the paper's portrait size; Width and Height the
    // page as printed (swapped in landscape).
    int PaperCode() const { return paperCode_; }
    int PaperWidth() const { return paperWidth_; }
    int PaperHeight() const { return paperHeight_; }
    TOrientation Orientation() const { return orientation_; }
    int Width() const;
    int Height() const;
    // Takes the printer's paper of `code`; when the printer has no such paper, the custom size
    // `width` x `height`. Returns false when it fell back to the custom size for another code.
    bool ChangePaper(int code, int width, int height, TOrientation orientation);
    // Stores the paper as given (portrait width and height), without asking the printer.
    void SetPaper(int code, int paperWidth, int paperHeight, TOrientation orientation);

    // Margins as stored: the left and top margin edges and the right and bottom margin sizes;
    // 0 means "use the printer's margin" on that side.
    int LeftMargin() const { return margins_.left(); }
    int TopMargin() const { return margins_.top(); }
    int RightMargin() const { return margins_.right(); }
    int BottomMargin() const { return margins_.bottom(); }
    // Sets the left (top) margin edge and moves every object by the new value minus the old
    // margin edge.
    void SetLeftMargin(int value);
    void SetTopMargin(int value);
    // Sets the right (bottom) margin size; objects stay.
    void SetRightMargin(int size);
    void SetBottomMargin(int size);
    // Stores the four margins as given (left, top, right and bottom); objects stay.
    void SetMargins(const QMargins& margins) { margins_ = margins; }
    QMargins Margins() const { return margins_; }
    // The printable area's edges as page positions; 0, 0, Width, Height when the page uses no
    // margins.
    bool UseMargins = true;
    int LeftEdge() const;
    int TopEdge() const;
    int RightEdge() const;
    int BottomEdge() const;
    QRect PrintableRect() const;

    // Print columns (0 and 1 both mean one column).
    int Columns = 1;
    // Crosstabs continued on further pages show the cross header band again.
    bool RepeatCrossHeader = false;

    // Objects.
    int Count() const { return static_cast<int>(objects_.size()); }
    TView& Object(int i) const { return *objects_[static_cast<std::size_t>(i)]; }
    int IndexOf(const TView* view) const;
    TView& Add(std::unique_ptr<TView> view);
    TView& Insert(int i, std::unique_ptr<TView> view);
    // Takes the object out of the page; links of other objects to it are cleared.
    std::unique_ptr<TView> Extract(int i);
    void Delete(int i) { Extract(i); }
    void Move(int from, int to);
    void Clear();

    // A new framed text or band added on top of the list.
    TMemoView& AddMemo(const QRect& rect);
    TBandView& AddBand(TBandKind kind, const QRect& rect);

    // The n-th band of `kind` in list order; null when there is none.
    TBandView* FindBand(TBandKind kind, int n = 0) const;
    bool HasBand(TBandKind kind) const { return FindBand(kind) != nullptr; }
    // Links every object that is not a band to the horizontal band and the cross band whose
    // areas contain its top-left corner.
    void LinkObjectsToBands();
    // Puts the bands before all other objects (an overlay band first of all, the cross bands
    // after the other bands), keeping the order within each group.
    void ReorderObjects();

    // Copies paper, margins, options and objects of `source`.
    void Assign(const TReportPage& source);

  private:
    void ClearLinksTo(const TView* view);

    int paperCode_;
    int paperWidth_;
    int paperHeight_;
    TOrientation orientation_ = TOrientation::orPortrait;
    QMargins margins_;
    std::vector<std::unique_ptr<TView>> objects_;
};

}  // namespace tq
