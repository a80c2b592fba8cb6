/*
 * Holds one report page: its paper, its margins and the list of objects it owns. The edge
 * accessors turn the stored margins into the printable area. They take PrinterMargins() on any
 * side whose margin is 0 and ignore the margins when UseMargins is off. Objects point by raw
 * pointer to the bands that contain them. LinkObjectsToBands sets these links, and Extract clears
 * every link to the object it removes. ReorderObjects puts the overlay band first, then the
 * horizontal bands, then the cross bands, then the other objects.
 */
#include "report_page.h"

#include <algorithm>

#include "paper.h"

namespace tq {

namespace {

// Letter, 8.5 x 11 inches.
constexpr int kLetterCode = 1;
constexpr int kLetterWidth = 774;
constexpr int kLetterHeight = 1001;

// Sort rank of an object in ReorderObjects.
int ListRank(const TView& view) {
    // Objects that are not bands rank last, after the overlay (0), the horizontal bands (1) and
    // the cross bands (2).
    if (!view.IsBand()) return 3;
    const auto& band = static_cast<const TBandView&>(view);
    if (band.BandKind == TBandKind::bkOverlay) return 0;
    return band.IsCross() ? 2 : 1;
}

// A horizontal band holds the rows it spans; a cross band only the part of its column that
// lies within its own rows.
bool Contains(const TBandView& band, int px, int py) {
    // Ranges are half-open: a band with y 100 and Bottom() 150 holds rows 100 to 149, so an object
    // at row 150 belongs to the band below.
    const bool inRows = band.y <= py && py < band.Bottom();
    return band.IsCross() ? inRows && band.x <= px && px < band.Right() : inRows;
}

}  // namespace

TReportPage::TReportPage()
    : paperCode_(kLetterCode), paperWidth_(kLetterWidth), paperHeight_(kLetterHeight) {}

int TReportPage::Width() const {
    return orientation_ == TOrientation::orPortrait ? paperWidth_ : paperHeight_;
}

int TReportPage::Height() const {
    return orientation_ == TOrientation::orPortrait ? paperHeight_ : paperWidth_;
}

bool TReportPage::ChangePaper(int code, int width, int height, TOrientation orientation) {
    // Orientation is stored in both branches. A paper that is found brings its own size; width and
    // height are used only for the custom fallback.
    orientation_ = orientation;
    TPaperSize paper;
    if (code != kCustomPaper && FindPaperSize(code, &paper)) {
        paperCode_ = paper.Code;
        paperWidth_ = paper.Width;
        paperHeight_ = paper.Height;
        return true;
    }
    SetPaper(kCustomPaper, width, height, orientation);
    // Asking for the custom code directly counts as success; any other code that is not found
    // falls back to the custom size and reports false.
    return code == kCustomPaper;
}

void TReportPage::SetPaper(int code, int paperWidth, int paperHeight, TOrientation orientation) {
    paperCode_ = code;
    // The sizes are clamped to at least 1, so Width and Height are never zero or negative.
    paperWidth_ = std::max(paperWidth, 1);
    paperHeight_ = std::max(paperHeight, 1);
    orientation_ = orientation;
}

void TReportPage::SetLeftMargin(int value) {
    // The delta is measured from the current edge, which may be the printer's margin, or 0 without
    // margins. With an edge of 40 and a new value of 60, every object moves 20 to the right.
    const int delta = value - LeftEdge();
    margins_.setLeft(value);
    for (auto& view : objects_) view->x += delta;
}

void TReportPage::SetTopMargin(int value) {
    const int delta = value - TopEdge();
    margins_.setTop(value);
    for (auto& view : objects_) view->y += delta;
}

void TReportPage::SetRightMargin(int size) { margins_.setRight(size); }

void TReportPage::SetBottomMargin(int size) { margins_.setBottom(size); }

int TReportPage::LeftEdge() const {
    if (!UseMargins) return 0;
    return margins_.left() != 0 ? margins_.left() : PrinterMargins().left();
}

int TReportPage::TopEdge() const {
    if (!UseMargins) return 0;
    return margins_.top() != 0 ? margins_.top() : PrinterMargins().top();
}

int TReportPage::RightEdge() const {
    if (!UseMargins) return Width();
    return Width() - (margins_.right() != 0 ? margins_.right() : PrinterMargins().right());
}

int TReportPage::BottomEdge() const {
    if (!UseMargins) return Height();
    return Height() - (margins_.bottom() != 0 ? margins_.bottom() : PrinterMargins().bottom());
}

QRect TReportPage::PrintableRect() const {
    // QRect's point constructor includes both corners, hence the -1: edges 40 and 734 give a width
    // of 694.
    return QRect(QPoint(LeftEdge(), TopEdge()), QPoint(RightEdge() - 1, BottomEdge() - 1));
}

int TReportPage::IndexOf(const TView* view) const {
    for (int i = 0; i < Count(); ++i)
        if (objects_[static_cast<std::size_t>(i)].get() == view) return i;
    return -1;
}

TView& TReportPage::Add(std::unique_ptr<TView> view) {
    objects_.push_back(std::move(view));
    return *objects_.back();
}

TView& TReportPage::Insert(int i, std::unique_ptr<TView> view) {
    i = std::clamp(i, 0, Count());
    // The index is clamped, so one past the end or beyond appends the object.
    return **objects_.insert(objects_.begin() + i, std::move(view));
}

std::unique_ptr<TView> TReportPage::Extract(int i) {
    auto view = std::move(objects_[static_cast<std::size_t>(i)]);
    objects_.erase(objects_.begin() + i);
    // Other objects hold raw pointers to bands, so their links to the removed view are cleared.
    // The view's own links are reset because they point into this page.
    ClearLinksTo(view.get());
    view->HorzBand = nullptr;
    view->CrossBand = nullptr;
    return view;
}

void TReportPage::Move(int from, int to) {
    if (from == to) return;
    auto view = std::move(objects_[static_cast<std::size_t>(from)]);
    objects_.erase(objects_.begin() + from);
    // The clamp uses the count after the erase, so a target at or past the end puts the object
    // last.
    objects_.insert(objects_.begin() + std::clamp(to, 0, Count()), std::move(view));
}

void TReportPage::Clear() { objects_.clear(); }

TMemoView& TReportPage::AddMemo(const QRect& rect) {
    auto memo = std::make_unique<TMemoView>();
    memo->SetRect(rect);
    return static_cast<TMemoView&>(Add(std::move(memo)));
}

TBandView& TReportPage::AddBand(TBandKind kind, const QRect& rect) {
    auto band = std::make_unique<TBandView>(kind);
    band->SetRect(rect);
    return static_cast<TBandView&>(Add(std::move(band)));
}

TBandView* TReportPage::FindBand(TBandKind kind, int n) const {
    for (const auto& view : objects_) {
        if (!view->IsBand()) continue;
        auto* band = static_cast<TBandView*>(view.get());
        // n counts down only on matching bands: an n of 1 skips the first band of this kind and
        // returns the second.
        if (band->BandKind == kind && n-- == 0) return band;
    }
    return nullptr;
}

void TReportPage::LinkObjectsToBands() {
    for (auto& view : objects_) {
        // Links are reset first, so bands end with no links and objects outside every band keep
        // null links.
        view->HorzBand = nullptr;
        view->CrossBand = nullptr;
        if (view->IsBand()) continue;
        for (const auto& other : objects_) {
            if (!other->IsBand()) continue;
            auto* band = static_cast<TBandView*>(other.get());
            if (band->BandKind == TBandKind::bkOverlay) continue;
            TBandView*& link = band->IsCross() ? view->CrossBand : view->HorzBand;
            // The first containing band in list order wins; overlay bands never take objects.
            if (!link && Contains(*band, view->x, view->y)) link = band;
        }
    }
}

void TReportPage::ReorderObjects() {
    std::stable_sort(objects_.begin(), objects_.end(),
                     [](const auto& a, const auto& b) { return ListRank(*a) < ListRank(*b); });
}

void TReportPage::Assign(const TReportPage& source) {
    paperCode_ = source.paperCode_;
    paperWidth_ = source.paperWidth_;
    paperHeight_ = source.paperHeight_;
    orientation_ = source.orientation_;
    margins_ = source.margins_;
    UseMargins = source.UseMargins;
    Columns = source.Columns;
    RepeatCrossHeader = source.RepeatCrossHeader;
    objects_.clear();
    // The previous objects are destroyed first, and the source objects are cloned so that this
    // page owns its copies.
    for (const auto& view : source.objects_) objects_.push_back(view->Clone());
}

void TReportPage::ClearLinksTo(const TView* view) {
    for (auto& other : objects_) {
        if (other->HorzBand == view) other->HorzBand = nullptr;
        if (other->CrossBand == view) other->CrossBand = nullptr;
    }
}

}  // namespace tq
