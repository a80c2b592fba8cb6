// The band operations of a gradebook report: the band set, band sources, arranging, titles,
// the teacher and school objects and confining objects to bands.

#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <algorithm>
#include <optional>
#include <vector>

#include "gb_report.h"

namespace tq {

namespace {

// New bands start at the page's top-left with this size; ArrangeBands then widens row bands to the
// page, while cross bands keep this width.
constexpr int kNewBandWidth = 120;
constexpr int kNewBandHeight = 24;
constexpr int kNoTop = 100000;
// The left-to-right order of the cross columns, used both for placing them and for choosing an
// object's column.
constexpr TBandKind kCrossKinds[] = {TBandKind::bkCrossHeader, TBandKind::bkCrossData,
                                     TBandKind::bkCrossFooter};

bool HasBit(std::uint16_t mask, int n) { return (mask >> n) & 1; }
bool IsCrossSlot(int slot) { return IsCrossKind(SlotBandKind(slot)); }

// Shifts each non-band object linked to `band` by the band's move. Vertical moves follow HorzBand
// and horizontal ones follow CrossBand, so an object in a cross cell moves with its row and with
// its column.
void MoveLinkedObjects(TReportPage& page, const TBandView* band, int dx, int dy) {
    for (int i = 0; i < page.Count(); ++i) {
        TView& view = page.Object(i);
        if (view.IsBand()) continue;
        if (dy != 0 && view.HorzBand == band) view.y += dy;
        if (dx != 0 && view.CrossBand == band) view.x += dx;
    }
}

struct TSpan {
    int Low;
    int High;
    bool Contains(int v) const { return Low <= v && v < High; }
    // The length of the common part of [Low, High) and [a, b): [10, 30) and [20, 50) share 10;
    // disjoint ranges give 0.
    int Overlap(int a, int b) const { return std::max(0, std::min(High, b) - std::max(Low, a)); }
};

// Of `spans` (in their order), the one the range [a, b) mostly lies in: the first holding a;
// when b lies strictly inside another, a span lying wholly between a and b, else the one of
// the two holding the larger part.
std::optional<std::size_t> ChooseSpan(const std::vector<TSpan>& spans, int a, int b) {
    // With spans [0,20), [20,40) and [40,60): the range [15,45) ends inside span 2 with [20,40)
    // wholly between, so span 1 is chosen. The range [15,25) ends inside span 1 with nothing
    // between; both overlaps are 5, and the tie keeps span 0.
    std::optional<std::size_t> first;
    for (std::size_t i = 0; i < spans.size() && !first; ++i)
        if (spans[i].Contains(a)) first = i;
    // A range starting outside every span gets no choice; ConfineToBand then uses the page's top
    // and bottom edges.
    if (!first) return std::nullopt;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        if (i == *first || !(spans[i].Low < b && b < spans[i].High)) continue;
        for (std::size_t k = 0; k < spans.size(); ++k)
            if (a <= spans[k].Low && spans[k].High <= b) return k;
        return spans[i].Overlap(a, b) > spans[*first].Overlap(a, b) ? i : *first;
    }
    return first;
}

// Raises the start to `span` and cuts the length so that the range ends within it.
void Confine(int& start, int& length, const TSpan& span) {
    // Example: start 5 and length 30 in [10,25) give end 25, start 10 and length 15; a range lying
    // wholly past the span gets length 0.
    const int end = std::min(start + length, span.High);
    start = std::max(start, span.Low);
    length = std::max(0, end - start);
}

bool TextContains(const TMemoView& memo, const QString& lowerWord) {
    return memo.Lines.join(QLatin1Char('\n')).toLower().contains(lowerWord);
}

TMemoView* FindMemoWith(const TReportPage& page, const QString& lowerWord) {
    for (int i = 0; i < page.Count(); ++i) {
        TView& view = page.Object(i);
        if (view.Kind() == TViewKind::vkMemo &&
            TextContains(static_cast<TMemoView&>(view), lowerWord))
            return static_cast<TMemoView*>(&view);
    }
    return nullptr;
}

bool KeepsPlace(const TReportPage& page, const TView& view) {
    // An object keeps its place only inside the left, top and right page edges and at least 50
    // wide and 10 high.
    return view.x >= page.LeftEdge() && view.y >= page.TopEdge() && view.dx >= 50 &&
           view.dy >= 10 && view.Right() <= page.RightEdge();
}

void Place(const TReportPage& page, TView& view) {
    // Only what fails is changed: on a page with edges 20 and 620, a too-narrow object gets a
    // width of 200, a third of 600.
    if (view.y < page.TopEdge()) view.y = page.TopEdge() + 8;
    if (view.x < page.LeftEdge()) view.x = page.LeftEdge();
    if (view.dx < 50) view.dx = (page.RightEdge() - page.LeftEdge()) / 3;
    if (view.dy < 10) view.dy = 24;
}

QString LabelFontName() {
    const QString arial = QStringLiteral("Arial");
    // Font families are known only to a GUI application.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return arial;
    const QString cyr = QStringLiteral("Arial Cyr");
    return !QFontDatabase::hasFamily(arial) && QFontDatabase::hasFamily(cyr) ? cyr : arial;
}

// Text in its own fill colour cannot be read: the text takes the inverted colour.
void MakeReadable(TMemoView& memo) {
    // No fill prints on white paper.
    const QRgb fill = memo.FillColor.isValid() ? memo.FillColor.rgb() & 0xFFFFFF : 0xFFFFFF;
    // Compared without alpha: white text on no fill becomes black, because 0xFFFFFF inverted gives
    // 0.
    if ((memo.FontColor.rgb() & 0xFFFFFF) == fill)
        memo.FontColor = QColor::fromRgb(~fill & 0xFFFFFF);
}

// Finds or creates the object of `word` ("teacher") with `line`; it ends last in the list.
TMemoView& EnsureLabel(TReportPage& page, const QString& word, const QString& line) {
    // The search is for the bracketed word in lower case, so "[Teacher]" written in any case marks
    // the existing object.
    TMemoView* memo = FindMemoWith(page, QLatin1Char('[') + word + QLatin1Char(']'));
    if (memo) {
        if (!KeepsPlace(page, *memo)) Place(page, *memo);
        page.Move(page.IndexOf(memo), page.Count() - 1);
        return *memo;
    }
    TMemoView& created = page.AddMemo(QRect());
    created.Lines = QStringList{line};
    created.SetFontName(LabelFontName());
    created.FontSize = 10;
    Place(page, created);
    return created;
}

}  // namespace

// Adds a page when there is none, so the operations that change bands always have one; const
// queries use FirstPageOrNull and report no bands instead.
TReportPage& TGBReport::FirstPage() { return PageCount() > 0 ? Page(0) : AddPage(); }

const TReportPage* TGBReport::FirstPageOrNull() const {
    return PageCount() > 0 ? &Page(0) : nullptr;
}

std::uint16_t TGBReport::GetBandsPresent() const {
    const TReportPage* page = FirstPageOrNull();
    std::uint16_t mask = 0;
    for (int slot = 0; page && slot < kBandSlotCount; ++slot)
        if (page->HasBand(SlotBandKind(slot))) mask |= static_cast<std::uint16_t>(1u << slot);
    return mask;
}

void TGBReport::SetBands(std::uint16_t wanted) {
    TReportPage& page = FirstPage();
    page.LinkObjectsToBands();
    const std::uint16_t present = GetBandsPresent();
    const TGBReportTypeRecord& record = ReportTypeRecord(GBReportType());
    for (int slot = 0; slot < kBandSlotCount; ++slot) {
        const bool has = HasBit(present, slot);
        // A slot is kept or added when it is required, or when it is optional and asked for in
        // `wanted`. A bit for a slot in neither mask is ignored, and that slot's band is removed.
        const bool want = HasBit(record.Required, slot) ||
                          (HasBit(record.Optional, slot) && HasBit(wanted, slot));
        if (want && !has) AddBandView(slot);
        if (!want && has) RemoveBandView(page.FindBand(SlotBandKind(slot)));
    }
    // The cross data band has no slot, so the loop never removes it; every type but gbgradebook
    // loses it here.
    if (GBReportType() != gbgradebook) RemoveBandView(page.FindBand(TBandKind::bkCrossData));
    page.ReorderObjects();
    ArrangeBands();
}

void TGBReport::AddBandView(int slot) {
    const TBandKind kind = SlotBandKind(slot);
    if (kind == TBandKind::bkNone) return;
    TReportPage& page = FirstPage();
    const QRect rect(page.LeftEdge(), page.TopEdge(), kNewBandWidth, kNewBandHeight);
    page.AddBand(kind, rect);
    // A gradebook master data band brings a cross data band with the same rectangle, unless one is
    // already there.
    if (slot == kSlotMasterData && GBReportType() == gbgradebook &&
        !page.HasBand(TBandKind::bkCrossData))
        page.AddBand(TBandKind::bkCrossData, rect);
}

void TGBReport::AddBand(int slot) {
    FirstPage().LinkObjectsToBands();
    AddBandView(slot);
    FirstPage().ReorderObjects();
    ArrangeBands();
}

void TGBReport::RemoveBand(int slot) {
    const TBandKind kind = SlotBandKind(slot);
    if (kind == TBandKind::bkNone) return;
    FirstPage().LinkObjectsToBands();
    RemoveBandView(FirstPage().FindBand(kind));
    ArrangeBands();
}

void TGBReport::RemoveBandView(TBandView* band) {
    if (!band) return;
    TReportPage& page = FirstPage();
    const QRect area = band->Rect();
    // Runs backwards so that deleting an object does not shift the ones still to visit. Besides
    // the band, each non-band object whose top-left corner lies in the band's rectangle is
    // deleted, linked or not.
    for (int i = page.Count() - 1; i >= 0; --i) {
        const TView& view = page.Object(i);
        if (&view == band || (!view.IsBand() && area.contains(view.x, view.y))) page.Delete(i);
    }
}

void TGBReport::AssignBandSources() {
    TReportPage& page = FirstPage();
    const TGBReportTypeRecord& record = ReportTypeRecord(GBReportType());
    for (int slot = 0; slot < kBandSlotCount; ++slot)
        if (TBandView* band = page.FindBand(SlotBandKind(slot))) band->DataSet.clear();
    // For gbcriteria, master data gets "GradeSource" and the group header gets "[Grade Category]".
    if (TBandView* data = page.FindBand(TBandKind::bkMasterData))
        data->DataSet = QString::fromUtf8(record.MasterDataset);
    if (GBReportType() == gbgradebook)
        if (TBandView* cross = page.FindBand(TBandKind::bkCrossData))
            cross->DataSet = QString::fromUtf8(record.CrossDataset);
    if (TBandView* group = page.FindBand(TBandKind::bkGroupHeader))
        group->DataSet = QString::fromUtf8(record.GroupCondition);
}

bool TGBReport::GetNewPageOnGroup() const {
    const TReportPage* page = FirstPageOrNull();
    const TBandView* group = page ? page->FindBand(TBandKind::bkGroupHeader) : nullptr;
    return group && group->NewPageAfter;
}

void TGBReport::SetNewPageOnGroup(bool on) {
    if (TBandView* group = FirstPage().FindBand(TBandKind::bkGroupHeader)) group->NewPageAfter = on;
}

void TGBReport::ListBands(QStringList& lines) const {
    const TReportPage* page = FirstPageOrNull();
    if (!page) return;
    for (int i = 0; i < page->Count(); ++i) {
        if (!page->Object(i).IsBand()) continue;
        const auto& band = static_cast<const TBandView&>(page->Object(i));
        lines << BandKindName(band.BandKind) + QStringLiteral(", ") +
                     GetBandTitle(GBReportType(), BandKindSlot(band.BandKind), true) +
                     QStringLiteral(", ") + band.DataSet;
    }
    lines << QStringLiteral("Col Count ") + QString::number(page->Columns);
}

void TGBReport::ArrangeBands() {
    if (PageCount() == 0) return;
    TReportPage& page = Page(0);
    const int left = page.LeftEdge();
    const int width = page.RightEdge() - left;
    // Row bands stack from the top edge in slot order at full width, keeping their heights. With
    // top 40, a page header 30 high, a master header 20 high and master data 50 high, they land at
    // 40, 70 and 90, and the cross bands then span 70 to 140.
    int y = page.TopEdge();
    int top = kNoTop;
    int bottom = 0;
    for (int slot = 0; slot < kBandSlotCount; ++slot) {
        TBandView* band = IsCrossSlot(slot) ? nullptr : page.FindBand(SlotBandKind(slot));
        if (!band) continue;
        // Objects move by the difference between the old and new position, so this runs before
        // SetRect changes band->y.
        MoveLinkedObjects(page, band, 0, y - band->y);
        band->SetRect(QRect(left, y, width, band->dy));
        y += band->dy;
        if (slot >= kSlotMasterHeader && slot <= kSlotMasterFooter) {
            top = std::min(top, band->y);
            bottom = std::max(bottom, band->Bottom());
        }
    }
    // Without master rows the cross bands keep their height.
    int x = left;
    for (TBandKind kind : kCrossKinds) {
        TBandView* band = page.FindBand(kind);
        if (!band) continue;
        // Cross bands line up from the left edge in kCrossKinds order, each keeping its width.
        MoveLinkedObjects(page, band, x - band->x, 0);
        if (top != kNoTop)
            band->SetRect(QRect(x, top, band->dx, bottom - top));
        else
            band->x = x;
        x += band->dx;
    }
}

// Row bands take the short slot title, except gbgradebook's master rows and kinds without a slot,
// which get none. Cross kinds take the master row in `second`: in gbgradebook, cross data with
// master header gives "Grade Header", and with master data "Grade Entry Detail".
QString TGBReport::BandTitleFor(TBandKind first, TBandKind second) const {
    const int type = GBReportType();
    if (!IsCrossKind(first)) {
        const int slot = BandKindSlot(first);
        const bool crossRow =
            slot == kSlotMasterHeader || slot == kSlotMasterData || slot == kSlotMasterFooter;
        if (slot < 0 || (type == gbgradebook && crossRow)) return {};
        return GetBandTitle(type, slot, false);
    }
    const int row = second == TBandKind::bkMasterHeader   ? 0
                    : second == TBandKind::bkMasterFooter ? 2
                                                          : 1;
    if (first == TBandKind::bkCrossHeader) {
        const QString titles[] = {QStringLiteral("Cross Header"),
                                  GetBandTitle(type, kSlotCrossHeader, false),
                                  QStringLiteral("Student Header/Grade Footer")};
        return titles[row];
    }
    if (first == TBandKind::bkCrossFooter) {
        const QString titles[] = {QStringLiteral("Student Footer/Grade Header"),
                                  GetBandTitle(type, kSlotCrossFooter, false),
                                  QStringLiteral("Cross Footer")};
        return titles[row];
    }
    const int rowSlotsOfCross[] = {kSlotMasterHeader, kSlotMasterData, kSlotMasterFooter};
    return GetBandTitle(type, rowSlotsOfCross[row], false);
}

void TGBReport::EnsureTeacherAndSchool() {
    TReportPage& page = FirstPage();
    TMemoView& teacher =
        EnsureLabel(page, QStringLiteral("teacher"), QStringLiteral("Teacher : [Teacher]"));
    // A school object that keeps its place is not moved beside the teacher.
    const TMemoView* found = FindMemoWith(page, QStringLiteral("[school]"));
    // Checked before EnsureLabel, which may Place the school object and so make it pass
    // KeepsPlace.
    const bool schoolKept = found && KeepsPlace(page, *found);
    TMemoView& school =
        EnsureLabel(page, QStringLiteral("school"), QStringLiteral("School : [School]"));
    // One object may show both.
    const bool overlaps =
        &school != &teacher && school.y < teacher.Bottom() && teacher.y < school.Bottom();
    // Example: a teacher from x 20 to 220 and a school at x 20 on the same rows puts the school at
    // 220.
    if (!schoolKept && overlaps && school.x < teacher.Right()) school.x = teacher.Right();
    MakeReadable(teacher);
    MakeReadable(school);
}

void TGBReport::UpdateTotalPagesPass() {
    bool found = false;
    // Any page holding either marker, in any case, turns TwoPass on; finding none turns it off.
    for (int p = 0; p < PageCount() && !found; ++p)
        for (const QString& total : {QStringLiteral("[total pages]"),
                                     QStringLiteral("[group total pages]")})
            found = found || FindMemoWith(Page(p), total) != nullptr;
    TwoPass = found;
}

void TGBReport::ConfineToBand(QRect& rect) const {
    const TReportPage* page = FirstPageOrNull();
    if (!page) return;
    std::vector<TSpan> rows;
    std::vector<int> rowSlots;
    for (int slot = 0; slot < kBandSlotCount; ++slot) {
        const TBandView* band = IsCrossSlot(slot) ? nullptr : page->FindBand(SlotBandKind(slot));
        if (!band) continue;
        rows.push_back({band->y, band->Bottom()});
        rowSlots.push_back(slot);
    }
    int x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    // Example: with page header [40,70) and master data [70,120), a rect at y 60 with height 30
    // ends inside master data, which holds 20 against 10, so it becomes y 70 with height 20.
    const auto row = ChooseSpan(rows, y, y + h);
    Confine(y, h, row ? rows[*row] : TSpan{page->TopEdge(), page->BottomEdge()});
    const int slot = row ? rowSlots[*row] : -1;
    // Only objects in a master row are also confined to a cross column; when x lies in no column,
    // x and the width stay as they were.
    if (slot >= kSlotMasterHeader && slot <= kSlotMasterFooter) {
        std::vector<TSpan> columns;
        for (TBandKind kind : kCrossKinds)
            if (const TBandView* band = page->FindBand(kind))
                columns.push_back({band->x, band->Right()});
        if (const auto column = ChooseSpan(columns, x, x + w)) Confine(x, w, columns[*column]);
    }
    rect = QRect(x, y, w, h);
}

}  // namespace tq
