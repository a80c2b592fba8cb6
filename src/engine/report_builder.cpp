/*
 * Turns a report's template pages into prepared pages of positioned items, in one or two passes.
 * PrepareReport runs a TBuilder per pass; a first of two passes keeps no items but counts pages
 * and records each page's group start, which the second uses for page totals. For each template
 * page, PlanPage sorts objects into bands and cross parts; BuildPage then starts a page (overlay,
 * page header, footer room), runs the master dataset, places the summary and adds the footer.
 * Evaluate builds a band's items through working copies, [name] expansion, layout and stretching,
 * and PlaceBody puts them at the cursor, breaking to a new column or page.
 */
#include "report_builder.h"

#include <QHash>
#include <QLocale>
#include <algorithm>
#include <array>
#include <climits>
#include <map>
#include <new>

#include "report.h"
#include "text_layout.h"

namespace tq {

namespace {

// Guards against datasets that never end.
constexpr long kMaxRows = 10'000'000;
// Caps the rows counted in the cross dataset; no more columns than this are printed.
constexpr int kMaxCrossColumns = 100'000;

// Indexes CrossBands and each band plan's Cross lists; cpCount is their size.
enum TCrossPart { cpHeader, cpData, cpFooter, cpCount };

constexpr std::array<TBandKind, cpCount> kCrossKinds = {
    TBandKind::bkCrossHeader, TBandKind::bkCrossData, TBandKind::bkCrossFooter};

// Thrown when OnProgress answers false; PrepareReport turns it into a cancelled result rather than
// an error.
struct TCancelled {};

// Only objects in master rows are split by cross column; in other bands a cross band's objects
// print once.
bool IsMasterKind(TBandKind kind) {
    return kind == TBandKind::bkMasterHeader || kind == TBandKind::bkMasterData ||
           kind == TBandKind::bkMasterFooter;
}

// The objects of one band, in drawing order: those printed once and, for a master band of a
// crosstab, those of each cross column.
struct TBandPlan {
    // Null when the page has no band of this kind; Band() then answers null.
    const TBandView* Band = nullptr;
    std::vector<const TView*> Plain;
    // For each cross part, the objects where this master band crosses that cross band; they are
    // repeated for every column printed.
    std::array<std::vector<const TView*>, cpCount> Cross;
};

struct TPagePlan {
    // One slot per band kind, holding the first band of that kind on the page.
    std::array<TBandPlan, kBandKindCount> Bands;
    // Objects in no horizontal band whose top-left point lies inside the overlay band; they go on
    // every page at their design position.
    std::vector<const TView*> Overlay;
    std::array<const TBandView*, cpCount> CrossBands = {};

    const TBandPlan* Band(TBandKind kind) const {
        const TBandPlan& plan = Bands[static_cast<std::size_t>(kind)];
        return plan.Band ? &plan : nullptr;
    }
    bool IsCrosstab() const {
        return std::any_of(CrossBands.begin(), CrossBands.end(), [](auto* b) { return b; });
    }
};

// LinkObjectsToBands runs first so each object's HorzBand and CrossBand are set before sorting. An
// object is dropped when its row band is not the one used for its kind, or when it lies in a
// master row under a cross band chosen for no part.
TPagePlan PlanPage(TReportPage& page) {
    page.LinkObjectsToBands();
    TPagePlan plan;
    for (int i = 0; i < page.Count(); ++i) {
        const TView& view = page.Object(i);
        if (!view.IsBand()) continue;
        const auto& band = static_cast<const TBandView&>(view);
        if (band.BandKind == TBandKind::bkNone) continue;
        TBandPlan& slot = plan.Bands[static_cast<std::size_t>(band.BandKind)];
        // A second band of the same kind is ignored, together with its objects.
        if (!slot.Band) slot.Band = &band;
        for (int part = 0; part < cpCount; ++part)
            if (band.BandKind == kCrossKinds[part] && !plan.CrossBands[part])
                plan.CrossBands[part] = &band;
    }
    const TBandView* overlay = plan.Bands[static_cast<std::size_t>(TBandKind::bkOverlay)].Band;
    for (int i = 0; i < page.Count(); ++i) {
        const TView& view = page.Object(i);
        if (view.IsBand()) continue;
        const TBandView* row = view.HorzBand;
        if (!row) {
            if (overlay && overlay->Rect().contains(view.x, view.y)) plan.Overlay.push_back(&view);
            continue;
        }
        TBandPlan& slot = plan.Bands[static_cast<std::size_t>(row->BandKind)];
        if (slot.Band != row) continue;
        const TBandView* column = view.CrossBand;
        // Objects in a row that is not a master band go to Plain even when a cross band covers
        // them.
        if (column && IsMasterKind(row->BandKind)) {
            for (int part = 0; part < cpCount; ++part)
                if (plan.CrossBands[part] == column) slot.Cross[part].push_back(&view);
        } else {
            slot.Plain.push_back(&view);
        }
    }
    return plan;
}

// The cross columns shown by one run of the master bands.
struct TCrossChunk {
    // Index of the first cross data row this run shows.
    int First = 0;
    // Cross data columns in the run; 0 for a last run that holds only the footer column.
    int Count = 0;
    // The header column shows in the first run, and in later ones only with the page's
    // RepeatCrossHeader; the footer shows only in the last run.
    bool Header = true;
    bool Footer = true;
    // The x of the first column: the leftmost design x among the cross bands.
    int Left = 0;
};

// A band ready to be placed: items relative to the band's top.
struct TBandInstance {
    // Starts at the band's design height, with a negative height taken as 0; stretching adds to it
    // and FitInto may cut it.
    int Height = 0;
    std::vector<TPreparedItem> Items;
    // Indices of the stretched framed text among the items.
    std::vector<std::size_t> Stretched;
};

// Builds one pass. It holds the cursor (print column and y) of the page being filled, the group
// state, and caches that live for the pass, and writes pages into out_ one after another.
class TBuilder {
  public:
    // `groupStarts` holds, for every page of the first of two passes, the page its group
    // started on; empty in the first (or only) pass.
    TBuilder(TReport& report, const TPrepareOptions& options, TPreparedReport& out, int pass,
             std::vector<int> groupStarts = {})
        : report_(report),
          options_(options),
          out_(out),
          pass_(pass),
          knownGroupStarts_(std::move(groupStarts)) {
        // Formatted once in the default locale's short format, so every page of the pass shows the
        // same date and time; a valid options.Now fixes them.
        const QDateTime now = options.Now.isValid() ? options.Now : QDateTime::currentDateTime();
        date_ = QLocale().toString(now.date(), QLocale::ShortFormat);
        time_ = QLocale().toString(now.time(), QLocale::ShortFormat);
    }

    // OnStartReport fires once per pass; template pages then follow each other in the output with
    // page numbers running on.
    void Run() {
        if (report_.OnStartReport) report_.OnStartReport();
        for (int i = 0; i < report_.PageCount(); ++i) BuildPage(report_.Page(i));
    }

    // For every page, the page its group started on.
    const std::vector<int>& GroupStarts() const { return groupStarts_; }

  private:
    void BuildPage(TReportPage& page) {
        page_ = &page;
        // plan_ points at this local plan only while the page is built.
        const TPagePlan plan = PlanPage(page);
        plan_ = &plan;
        grouped_ = plan.Band(TBandKind::bkGroupHeader) || plan.Band(TBandKind::bkGroupFooter);
        columns_ = std::max(page.Columns, 1);
        // Integer division: edges 100 and 1900 with 3 columns give columns 600 wide.
        columnWidth_ = (page.RightEdge() - page.LeftEdge()) / columns_;
        StartPage();
        RunBody();
        // The summary goes below the lowest column (maxY_), in column 0, and breaks to a new page
        // rather than to a next column.
        if (const TBandPlan* summary = plan.Band(TBandKind::bkReportSummary)) {
            column_ = 0;
            y_ = maxY_;
            PlaceBody(Evaluate(*summary), false);
        }
        EndPage();
        plan_ = nullptr;
    }

    // Pages and columns.

    TPreparedPage& Current() { return out_.Pages.back(); }

    void StartPage() {
        // Checked before a page is added, so the output holds at most MaxPages pages.
        if (out_.PageCount() >= options_.MaxPages)
            throw TReportError(
                QStringLiteral("The report has more than %1 pages.").arg(options_.MaxPages));
        TPreparedPage& page = out_.Pages.emplace_back();
        page.Width = page_->Width();
        page.Height = page_->Height();
        page.PaperCode = page_->PaperCode();
        page.Orientation = page_->Orientation();
        // Page numbers run across template pages; only PrepareReport resets them, once per pass.
        const int pageNo = ++report_.PrintState.PageNo;
        // Between groups, the next group starts on this page.
        if (grouped_ && !inGroup_) groupStart_ = pageNo;
        UpdateGroupPage();
        // OnProgress gets the pass and page number; answering false cancels the whole preparation.
        if (options_.OnProgress && !options_.OnProgress(pass_, pageNo)) throw TCancelled();
        if (report_.OnStartPage) report_.OnStartPage(pageNo);
        // Overlay items are placed with no offset, before the page header.
        if (!plan_->Overlay.empty()) {
            TBandInstance overlay;
            for (const TView* view : plan_->Overlay) AddItem(overlay, *view, 0, 0);
            Place(overlay, 0, 0);
        }
        y_ = page_->TopEdge();
        if (const TBandPlan* header = plan_->Band(TBandKind::bkPageHeader)) {
            TBandInstance instance = Evaluate(*header);
            const int height = instance.Height;
            Place(instance, 0, y_);
            y_ += height;
        }
        const TBandPlan* footer = plan_->Band(TBandKind::bkPageFooter);
        // Room for the page footer is reserved by its design height; the body may fill down to
        // limit_.
        limit_ = page_->BottomEdge() - (footer ? std::max(footer->Band->dy, 0) : 0);
        bodyTop_ = y_;
        maxY_ = y_;
        column_ = 0;
        // Starting column 0 repeats the master and group headers when the page break falls inside
        // them.
        StartColumn();
    }

    void EndPage() {
        // Recorded before the footer is evaluated, one entry per page, so the index is the page
        // number minus 1.
        groupStarts_.push_back(groupStart_);
        if (const TBandPlan* footer = plan_->Band(TBandKind::bkPageFooter)) {
            TBandInstance instance = Evaluate(*footer);
            const int top = page_->BottomEdge() - instance.Height;
            Place(instance, 0, top);
        }
        // A page of a first pass is only counted; a kept page gives back its spare room.
        auto& items = Current().Items;
        // A first pass needs only the page count, so its items are dropped; kept pages release
        // unused capacity.
        if (report_.PrintState.FinalPass) {
            items.shrink_to_fit();
        } else {
            items = {};
        }
    }

    void NewPage() {
        EndPage();
        StartPage();
    }

    // The page within the group and, once the first pass has counted them, the group's pages.
    void UpdateGroupPage() {
        TPrintState& state = report_.PrintState;
        // In a first pass knownGroupStarts_ is empty, so the first branch is taken and the group
        // total stays 0.
        const auto page = static_cast<std::size_t>(state.PageNo - 1);
        if (page >= knownGroupStarts_.size()) {
            state.GroupPageNo = state.PageNo - groupStart_ + 1;
            state.GroupTotalPages = 0;
            return;
        }
        const int start = knownGroupStarts_[page];
        state.GroupPageNo = state.PageNo - start + 1;
        // The group's pages are the first-pass pages whose group started on the same page: starts
        // {1,1,3,3,3} make page 4 group page 2 of 3.
        state.GroupTotalPages = static_cast<int>(
            std::count(knownGroupStarts_.begin(), knownGroupStarts_.end(), start));
    }

    void NextColumnOrPage() {
        // From the last column a new page begins; otherwise the next column starts again at
        // bodyTop_, below the page header.
        if (column_ + 1 >= columns_) return NewPage();
        ++column_;
        y_ = bodyTop_;
        StartColumn();
    }

    // A fresh column shows the headers of the rows it continues.
    void StartColumn() {
        // A fresh column takes its first band without breaking, so a band taller than the room
        // cannot break forever.
        fresh_ = true;
        if (inMaster_) PlaceRepeated(TBandKind::bkMasterHeader);
        if (inGroup_) PlaceRepeated(TBandKind::bkGroupHeader);
    }

    void PlaceRepeated(TBandKind kind) {
        const TBandPlan* header = plan_->Band(kind);
        // Only headers marked RepeatOnNewPage repeat; a repeated header is cut to the room left
        // rather than breaking again.
        if (!header || !header->Band->RepeatOnNewPage) return;
        TBandInstance instance = Evaluate(*header);
        FitInto(instance, limit_ - y_);
        PlaceAtCursor(instance);
    }

    // Places a band of the page's body at the cursor, moving on to the next column (or page,
    // without `columns`) when it does not fit, or when a header would be left without the
    // `keepWith` units of the first row that follows it. A band taller than an empty page is
    // cut.
    void PlaceBody(TBandInstance instance, bool columns = true, int keepWith = 0) {
        // keepWith breaks a header that fits when the rows after it would not: with limit 1000, y
        // 950, header 40 and keepWith 60, 1050 exceeds 1000, so the header moves on. In a fresh
        // column the band stays, to be cut.
        if (y_ + instance.Height + keepWith > limit_ && !fresh_) {
            if (columns) {
                NextColumnOrPage();
            } else {
                NewPage();
            }
        }
        // Breaking again would give page after page without a row.
        if (instance.Height > 0 && y_ >= limit_)
            throw TReportError(QStringLiteral(
                "The page header and footer leave no room for the rest of the report."));
        // Whatever still does not fit after a break is cut to the room left.
        FitInto(instance, limit_ - y_);
        PlaceAtCursor(instance);
        fresh_ = false;
    }

    void PlaceAtCursor(TBandInstance& instance) {
        const int height = instance.Height;
        Place(instance, column_ * columnWidth_, y_);
        y_ += height;
        maxY_ = std::max(maxY_, y_);
    }

    void FitInto(TBandInstance& instance, int room) {
        if (instance.Height <= room) return;
        // A cursor already below the limit cuts the band to nothing.
        room = std::max(room, 0);
        report_.Warn(QStringLiteral("A band taller than the page was cut at the page's end."));
        // Warn keeps this text once per pass, however many bands are cut.
        instance.Height = room;
        auto& items = instance.Items;
        // With room 50, items starting at 50 or lower are removed. An item at 30 with height 40
        // ends at 49 (QRect's bottom is inclusive), keeping height 20.
        items.erase(
            std::remove_if(items.begin(), items.end(),
                           [room](const TPreparedItem& item) { return item.Rect.y() >= room; }),
            items.end());
        for (TPreparedItem& item : items)
            if (item.Rect.bottom() >= room) item.Rect.setBottom(room - 1);
    }

    // Moves the items out of the instance and shifts them from band-relative to page coordinates;
    // the instance's items are spent afterwards.
    void Place(TBandInstance& instance, int dx, int dy) {
        auto& items = Current().Items;
        for (TPreparedItem& item : instance.Items) {
            item.Rect.translate(dx, dy);
            items.push_back(std::move(item));
        }
    }

    // The body: master bands over the master dataset, once per run of cross columns.

    void RunBody() {
        const TBandPlan* data = plan_->Band(TBandKind::bkMasterData);
        // Without a master data band, master header and footer each print once, with no dataset.
        if (!data) {
            for (const TBandKind kind : {TBandKind::bkMasterHeader, TBandKind::bkMasterFooter})
                if (const TBandPlan* band = plan_->Band(kind)) PlaceBody(Evaluate(*band));
            return;
        }
        TReportDataset* master = DatasetOf(*data->Band, masterRow_);
        // An unknown master dataset prints no body; DatasetOf has warned.
        if (!master) return;
        // In a crosstab, each run of cross columns prints the whole master dataset again, on a new
        // page unless the cursor is in a fresh column.
        if (!plan_->IsCrosstab()) return RunMaster(*master);
        const std::vector<TCrossChunk> chunks = CrossChunks();
        for (const TCrossChunk& chunk : chunks) {
            if (!fresh_) NewPage();
            chunk_ = &chunk;
            RunMaster(*master);
        }
        // chunk_ points into the local list, so it is cleared before the list goes.
        chunk_ = nullptr;
    }

    // The dataset a band names: `single` (one row) when it names none, null when the name is
    // unknown.
    TReportDataset* DatasetOf(const TBandView& band, TCountedDataset& single) {
        // Names are trimmed before the lookup and in the empty check.
        if (band.DataSet.trimmed().isEmpty()) return &single;
        TReportDataset* dataset = report_.FindDataset(band.DataSet.trimmed());
        if (!dataset)
            report_.Warn(QStringLiteral("The dataset \"%1\" was not found.").arg(band.DataSet));
        return dataset;
    }

    void RunMaster(TReportDataset& dataset) {
        dataset.Init();
        // An empty dataset prints nothing, not even the master header and footer.
        if (dataset.Eof()) return;
        const TBandPlan* header = plan_->Band(TBandKind::bkMasterHeader);
        const TBandPlan* data = plan_->Band(TBandKind::bkMasterData);
        const TBandPlan* footer = plan_->Band(TBandKind::bkMasterFooter);
        const TBandPlan* groupHeader = plan_->Band(TBandKind::bkGroupHeader);
        const TBandPlan* groupFooter = plan_->Band(TBandKind::bkGroupFooter);
        const bool grouped = groupHeader || groupFooter;
        // The header keeps room for the first group header and first row, so it is not left alone
        // at a page end.
        if (header) PlaceBody(Evaluate(*header), true, FirstRowHeight(groupHeader, data));
        inMaster_ = true;
        QString group;
        // kMaxRows stops a dataset whose end never comes.
        for (long rows = 0; !dataset.Eof(); ++rows) {
            if (rows >= kMaxRows)
                throw TReportError(
                    QStringLiteral("The report has more than %1 rows.").arg(kMaxRows));
            // With a group footer but no group header the key is always empty, so all rows form
            // one group.
            if (grouped) {
                const QString value =
                    groupHeader ? GroupKey(groupHeader->Band->DataSet) : QString();
                // When the new row's key differs, the old group's footer is evaluated one row
                // back, then the dataset returns to the new row.
                if (inGroup_ && value != group) {
                    // The footer shows the last row of its group.
                    dataset.Prior();
                    EndGroup(groupFooter);
                    dataset.Next();
                    // A group header with NewPageAfter puts each later group on a page of its own.
                    if (groupHeader && groupHeader->Band->NewPageAfter && !fresh_) NewPage();
                }
                if (!inGroup_) StartGroup(groupHeader, data);
                group = value;
            }
            // The row is evaluated before KeptFooterHeight moves the dataset, then placed with
            // room kept for the footer below it.
            TBandInstance row = Evaluate(*data);
            const int keep = KeptFooterHeight(dataset, groupHeader, groupFooter, group);
            PlaceBody(std::move(row), true, keep);
            dataset.Next();
        }
        // Footers show the last row.
        dataset.Prior();
        // The dataset was stepped back from its end, so group and master footers evaluate on the
        // last row.
        if (inGroup_) EndGroup(groupFooter);
        if (footer) PlaceBody(Evaluate(*footer));
        inMaster_ = false;
    }

    // The height of a group footer kept together with the current row, when that row is the
    // last of its group; else 0. Looks one row ahead and steps back.
    int KeptFooterHeight(TReportDataset& dataset, const TBandPlan* groupHeader,
                         const TBandPlan* groupFooter, const QString& group) {
        // Only for a group footer with KeepTogether; Next then Prior leaves the dataset on the
        // current row.
        if (!groupFooter || !groupFooter->Band->KeepTogether) return 0;
        dataset.Next();
        const bool last =
            dataset.Eof() || (groupHeader && GroupKey(groupHeader->Band->DataSet) != group);
        dataset.Prior();
        return last ? std::max(groupFooter->Band->dy, 0) : 0;
    }

    // The group header's DataSet text serves as the condition; its expansion on the current row,
    // as adjusted by OnGroupKey, is compared between rows.
    QString GroupKey(const QString& condition) {
        QString key = Expand(condition);
        if (report_.OnGroupKey) report_.OnGroupKey(condition, key);
        return key;
    }

    // The height of the bands that follow a header before the first data row, and that row.
    static int FirstRowHeight(const TBandPlan* groupHeader, const TBandPlan* data) {
        // Example: a group header 40 high and a data row 20 high keep 60 units after the master
        // header; negative heights count as 0.
        const int header = groupHeader ? std::max(groupHeader->Band->dy, 0) : 0;
        return header + std::max(data->Band->dy, 0);
    }

    void StartGroup(const TBandPlan* header, const TBandPlan* data) {
        if (header) PlaceBody(Evaluate(*header), true, FirstRowHeight(nullptr, data));
        inGroup_ = true;
        // Set after the header is placed, so a header that broke to a new page starts its group
        // there; UpdateGroupPage then renumbers the current page.
        groupStart_ = report_.PrintState.PageNo;
        UpdateGroupPage();
    }

    // A footer moved to a new page gets the group's header again.
    void EndGroup(const TBandPlan* footer) {
        if (footer) PlaceBody(Evaluate(*footer));
        inGroup_ = false;
    }

    // Splits the cross columns into runs that fit across the page (or print column).
    std::vector<TCrossChunk> CrossChunks() {
        const auto& bands = plan_->CrossBands;
        // The column count comes from the cross data dataset; without a cross data band only
        // header and footer columns print.
        const int count = bands[cpData] ? CountRows(DatasetOf(*bands[cpData], crossRow_)) : 0;
        // The leftmost x among the cross bands; IsCrosstab ensures there is at least one.
        int left = INT_MAX;
        for (const TBandView* band : bands)
            if (band) left = std::min(left, band->x);
        const auto width = [&](int part) { return bands[part] ? std::max(bands[part]->dx, 0) : 0; };
        // Runs must end at the right edge of the first print column.
        const int right = page_->LeftEdge() + columnWidth_;
        std::vector<TCrossChunk> chunks;
        for (int first = 0;;) {
            TCrossChunk chunk;
            chunk.First = first;
            chunk.Left = left;
            chunk.Header = chunks.empty() || page_->RepeatCrossHeader;
            const int start = left + (chunk.Header ? width(cpHeader) : 0);
            const int remaining = count - first;
            // With zero data width every remaining column fits.
            const int fit =
                width(cpData) > 0 ? std::max((right - start) / width(cpData), 0) : remaining;
            // Example: left 100, right 1000, header 200, data 50, footer 100, 40 columns, no
            // RepeatCrossHeader. The first run starts at 300 and fits 14 columns, with no footer.
            // The second starts at 100 and fits 18. The last has 8 columns, and 100+400+100 ≤ 1000
            // lets it end with the footer.
            if (remaining <= fit && start + remaining * width(cpData) + width(cpFooter) <= right) {
                chunk.Count = remaining;
                chunks.push_back(chunk);
                return chunks;
            }
            // Every column is shown but the footer did not fit: a last run holds only the footer,
            // plus a repeated header.
            if (remaining == 0) {
                chunks.push_back(chunk);
                return chunks;
            }
            // At least one column per run, so a column wider than the page still moves the loop
            // on.
            chunk.Count = std::min(remaining, std::max(fit, 1));
            chunk.Footer = false;
            chunks.push_back(chunk);
            first += chunk.Count;
        }
    }

    // Leaves the dataset at its end; AddCrossItems rewinds it at each band evaluation.
    int CountRows(TReportDataset* dataset) {
        if (!dataset) return 0;
        dataset->Init();
        int count = 0;
        for (; !dataset->Eof() && count < kMaxCrossColumns; dataset->Next()) ++count;
        if (count == kMaxCrossColumns)
            report_.Warn(QStringLiteral("Only the first %1 columns were printed.").arg(count));
        return count;
    }

    // Bands and objects.

    TBandInstance Evaluate(const TBandPlan& plan) {
        const TBandView& band = *plan.Band;
        TBandInstance instance;
        instance.Height = std::max(band.dy, 0);
        // Objects become relative to the band's top; their x stays as designed, and Place adds the
        // column offset.
        for (const TView* view : plan.Plain) AddItem(instance, *view, 0, -band.y);
        // Cross columns are added only while a run prints, and only to master bands.
        if (chunk_ && IsMasterKind(band.BandKind)) AddCrossItems(instance, plan);
        Stretch(instance);
        return instance;
    }

    void AddCrossItems(TBandInstance& instance, const TBandPlan& plan) {
        const auto& bands = plan_->CrossBands;
        const int top = -plan.Band->y;
        // Each column moves its objects from their cross band's design x to the running x, then
        // advances x by that band's width.
        int x = chunk_->Left;
        const auto addColumn = [&](int part) {
            for (const TView* view : plan.Cross[part])
                AddItem(instance, *view, x - bands[part]->x, top);
            x += std::max(bands[part]->dx, 0);
        };
        if (bands[cpHeader] && chunk_->Header) addColumn(cpHeader);
        if (bands[cpData] && chunk_->Count > 0) {
            // Not null here, because Count > 0 only when CountRows found rows in this dataset. It
            // is rewound and skipped to First at every master band evaluation, so each cross
            // object is expanded on its own column's row.
            TReportDataset* cross = DatasetOf(*bands[cpData], crossRow_);
            cross->Init();
            for (int i = 0; i < chunk_->First && !cross->Eof(); ++i) cross->Next();
            for (int i = 0; i < chunk_->Count && !cross->Eof(); ++i) {
                addColumn(cpData);
                cross->Next();
            }
        }
        if (bands[cpFooter] && chunk_->Footer) addColumn(cpFooter);
    }

    // Stretched framed text grows to hold its lines; the band grows by the largest growth and
    // all its stretched framed text with it, so that framed rows stay even. Other objects lying
    // below the top of the growth (a heading's points under its name, table headings under a
    // long name) move down with it.
    void Stretch(TBandInstance& instance) {
        // Example: two stretched texts at top 0, each 20 high, need 50 and 30, so growth is 30.
        // Both become 50 high, the band grows 30, and other items starting at 20 or lower move
        // down 30.
        int growth = 0;
        for (const std::size_t index : instance.Stretched) {
            const TPreparedItem& item = instance.Items[index];
            const int needed = StretchedHeight(*item.Style, static_cast<int>(item.Lines.size()));
            growth = std::max(growth, needed - item.Rect.height());
        }
        if (growth <= 0) return;
        instance.Height += growth;
        // Growth starts below the highest bottom of the stretched texts that needed it.
        int growthTop = INT_MAX;
        std::vector<bool> stretched(instance.Items.size(), false);
        for (const std::size_t index : instance.Stretched) {
            QRect& rect = instance.Items[index].Rect;
            const int needed = StretchedHeight(*instance.Items[index].Style,
                                               static_cast<int>(instance.Items[index].Lines.size()));
            if (needed > rect.height()) growthTop = std::min(growthTop, rect.y() + rect.height());
            rect.setHeight(rect.height() + growth);
            stretched[index] = true;
        }
        for (std::size_t i = 0; i < instance.Items.size(); ++i) {
            QRect& rect = instance.Items[i].Rect;
            if (!stretched[i] && rect.y() >= growthTop) rect.translate(0, growth);
        }
    }

    void AddItem(TBandInstance& instance, const TView& view, int dx, int dy) {
        // The event gets a fresh copy, and the item is built from that copy, so the handler may
        // change its rect, fill, style or contents.
        TView& working = WorkingCopy(view);
        if (report_.OnEnterObject) report_.OnEnterObject(working);
        TPreparedItem item;
        item.Rect = working.Rect().translated(dx, dy);
        item.Fill = working.FillColor;
        // The style is cached by design object and checked against the working copy.
        item.Style = StyleOf(view, working);
        if (working.Kind() == TViewKind::vkMemo) {
            const auto& memo = static_cast<const TMemoView&>(working);
            const QStringList lines = ExpandLines(memo.Lines);
            bool overflow = false;
            item.Lines = LayoutLines(*item.Style, item.Rect, lines, &overflow);
            // A text that overflows its frame is laid out again in smaller fonts.
            if (overflow) ShrinkToFit(item, lines);
            Share(item.Lines);
            // The index is taken before push_back, so it names this item; rotated text never
            // stretches.
            if (memo.Stretched() && !memo.Rotated())
                instance.Stretched.push_back(instance.Items.size());
        } else if (working.Kind() == TViewKind::vkPicture) {
            item.Picture = static_cast<const TPictureView&>(working).Picture;
        }
        instance.Items.push_back(std::move(item));
    }

    // One-line texts that print again (entries, grade names) share one copy: a class's
    // crosstab prints a million of them.
    void Share(QStringList& lines) {
        // Bounded, for reports whose texts hardly repeat.
        constexpr qsizetype kMaxShared = 100000;
        // Only single-line texts are shared; copies of a QStringList share their storage.
        if (lines.size() != 1) return;
        const auto found = shared_.constFind(lines.first());
        if (found != shared_.constEnd()) {
            lines = *found;
            return;
        }
        // When full, the whole cache is dropped and filled again.
        if (shared_.size() >= kMaxShared) shared_.clear();
        shared_.insert(lines.first(), lines);
    }

    // A word wider than its wrapped frame is printed whole in a font small enough to fit.
    void ShrinkToFit(TPreparedItem& item, const QStringList& lines) {
        const TItemStyle& base = *item.Style;
        const double room = LineRoom(base, item.Rect);
        // base stays the original style, so each size is derived from it.
        int pixels = base.Font.pixelSize();
        for (bool overflow = true; overflow && pixels > 1;) {
            double widest = 0;
            for (const QString& line : item.Lines)
                widest = std::max(widest, TextWidth(item.Style->Metrics, line));
            pixels = std::min(pixels - 1, static_cast<int>(pixels * room / widest));
            item.Style = ShrunkStyle(base, pixels);
            item.Lines = LayoutLines(*item.Style, item.Rect, lines, &overflow);
        }
    }

    const TItemStyle* ShrunkStyle(const TItemStyle& style, int pixels) {
        const TItemStyle*& shrunk = shrunk_[{&style, pixels}];
        // One style per original style and size, added to the prepared report and shared by every
        // item shrunk alike.
        if (!shrunk) shrunk = out_.AddStyle(style.WithFontPixelSize(pixels));
        return shrunk;
    }

    // The copy of an object that the enter-object event may change, reset for every print.
    TView& WorkingCopy(const TView& view) {
        // One clone per design object for the whole pass; later prints reset it with Assign,
        // undoing the last event's changes.
        auto& working = working_[&view];
        if (!working) {
            working = view.Clone();
        } else {
            working->Assign(view);
        }
        return *working;
    }

    const TItemStyle* StyleOf(const TView& view, const TView& working) {
        const TItemStyle*& style = styles_[&view];
        // A new style is added when the event changed the copy so that the cached style no longer
        // matches; earlier styles stay in the prepared report for the items that use them.
        if (!style || !style->Matches(working))
            style = out_.AddStyle(std::make_unique<TItemStyle>(working));
        return style;
    }

    // Names and values.

    QStringList ExpandLines(const QStringList& lines) {
        QStringList out;
        for (const QString& line : lines) {
            // Lines without '[' are kept as they are; an expanded value with CRLF, CR or LF breaks
            // becomes several lines.
            if (!line.contains(QLatin1Char('['))) {
                out << line;
                continue;
            }
            QString expanded = Expand(line);
            expanded.replace(QLatin1String("\r\n"), QLatin1String("\n"));
            expanded.replace(QLatin1Char('\r'), QLatin1Char('\n'));
            out << expanded.split(QLatin1Char('\n'));
        }
        return out;
    }

    QString Expand(const QString& text) {
        QString out;
        qsizetype pos = 0;
        for (;;) {
            const qsizetype open = text.indexOf(QLatin1Char('['), pos);
            // An '[' with no later ']' ends the scan, and the rest is copied as it is. The name
            // runs to the first ']', so "[a[b]" names "a[b"; "Page [PAGE#] of [TOTALPAGES]" on
            // page 3 of 7 gives "Page 3 of 7".
            const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char(']'), open + 1);
            if (close < 0) break;
            out += QStringView(text).mid(pos, open - pos);
            out += ValueOf(text.mid(open + 1, close - open - 1));
            pos = close + 1;
        }
        out += QStringView(text).mid(pos);
        return out;
    }

    QString ValueOf(const QString& name) {
        // OnGetValue answers first and gets the name untrimmed; the engine's own names are then
        // matched trimmed and ignoring case.
        if (report_.OnGetValue) {
            std::optional<QString> value;
            report_.OnGetValue(name, value);
            if (value) return *value;
        }
        const QString own = name.trimmed().toUpper();
        if (own == QLatin1String("DATE")) return date_;
        if (own == QLatin1String("TIME")) return time_;
        if (own == QLatin1String("PAGE#")) return QString::number(report_.PrintState.PageNo);
        if (own == QLatin1String("TOTALPAGES"))
            return QString::number(report_.PrintState.TotalPages);
        if (own == QLatin1String("GROUPPAGE#"))
            return QString::number(report_.PrintState.GroupPageNo);
        if (own == QLatin1String("GROUPTOTALPAGES"))
            return QString::number(report_.PrintState.GroupTotalPages);
        // An unknown name prints as nothing, with one warning per name.
        report_.Warn(QStringLiteral("Unknown name [%1].").arg(name));
        return {};
    }

    TReport& report_;
    const TPrepareOptions& options_;
    TPreparedReport& out_;
    const int pass_;
    QString date_;
    QString time_;

    // The template page being built and its plan, set only inside BuildPage.
    TReportPage* page_ = nullptr;
    const TPagePlan* plan_ = nullptr;
    int columns_ = 1;
    int columnWidth_ = 0;
    // The cursor: print column, and y in page coordinates.
    int column_ = 0;
    int y_ = 0;
    // The y where the page footer's room begins.
    int limit_ = 0;
    // Top of the columns, below the page header.
    int bodyTop_ = 0;
    // Lowest y reached in any column; the summary starts there.
    int maxY_ = 0;
    // Nothing has been placed in the current column since it started.
    bool fresh_ = true;
    // Open master and group runs; their headers repeat in new columns.
    bool inMaster_ = false;
    bool inGroup_ = false;
    // Without group bands on any page, groupStart_ stays 1 and the whole report is one group.
    bool grouped_ = false;
    // The page the current (or last) group started on.
    int groupStart_ = 1;
    // Written by this pass, one entry per page.
    std::vector<int> groupStarts_;
    const std::vector<int> knownGroupStarts_;
    // The cross run being printed, or null.
    const TCrossChunk* chunk_ = nullptr;
    // Datasets for bands that name none.
    TCountedDataset masterRow_{1};
    TCountedDataset crossRow_{1};

    // Caches living for the pass: working copies and styles by design object, shrunk styles by
    // style and size.
    std::map<const TView*, std::unique_ptr<TView>> working_;
    std::map<const TView*, const TItemStyle*> styles_;
    std::map<std::pair<const TItemStyle*, int>, const TItemStyle*> shrunk_;
    QHash<QString, QStringList> shared_;
};

}  // namespace

// Each pass gets a fresh prepared report and PrintState. The second starts with the first pass's
// page count and group starts, and only the last pass's output is returned. After a cancel or
// error no prepared report is set.
TPrepareResult PrepareReport(TReport& report, const TPrepareOptions& options) {
    TPrepareResult result;
    const int passes = report.NeedsTwoPasses() ? 2 : 1;
    int total = 0;
    std::vector<int> groupStarts;
    try {
        for (int pass = 1; pass <= passes; ++pass) {
            auto prepared = std::make_shared<TPreparedReport>();
            prepared->Title = report.Title;
            // Resetting the state also empties Warnings, so the result holds only the last pass's
            // warnings.
            report.PrintState = TPrintState();
            report.PrintState.TotalPages = pass == 2 ? total : 0;
            report.PrintState.FinalPass = pass == passes;
            // groupStarts moves into the builder and is taken back after the run.
            TBuilder builder(report, options, *prepared, pass, std::move(groupStarts));
            builder.Run();
            groupStarts = builder.GroupStarts();
            total = prepared->PageCount();
            prepared->Warnings = report.PrintState.Warnings;
            if (pass == passes) result.Prepared = std::move(prepared);
        }
    } catch (const TCancelled&) {
        result.Cancelled = true;
    } catch (const std::bad_alloc&) {
        result.Error = QStringLiteral("There is not enough memory to prepare the report.");
    } catch (const std::exception& e) {
        result.Error = QString::fromUtf8(e.what());
    }
    return result;
}

}  // namespace tq
