/*
 * Keeps a report's pages, which it owns, and its named datasets, which it does not own. It answers
 * three questions for preparation and the designer: whether two passes are needed, which dataset a
 * band's name refers to, and what title a band shows.
 */
#include "report.h"

namespace tq {

TReport::TReport() = default;

TReport::~TReport() = default;

// Only the unexpanded lines of framed text are searched, ignoring case; otherwise the TwoPass flag
// alone asks for two passes.
bool TReport::NeedsTwoPasses() const {
    if (TwoPass) return true;
    for (const auto& page : pages_) {
        for (int i = 0; i < page->Count(); ++i) {
            const TView& view = page->Object(i);
            if (view.Kind() != TViewKind::vkMemo) continue;
            for (const QString& line : static_cast<const TMemoView&>(view).Lines)
                for (const char* total : {"[TOTALPAGES]", "[GROUPTOTALPAGES]"})
                    if (line.contains(QLatin1String(total), Qt::CaseInsensitive)) return true;
        }
    }
    return false;
}

TReportPage& TReport::AddPage() {
    pages_.push_back(std::make_unique<TReportPage>());
    return *pages_.back();
}

TReportPage& TReport::AddPage(std::unique_ptr<TReportPage> page) {
    pages_.push_back(std::move(page));
    return *pages_.back();
}

// An index out of range is ignored.
void TReport::DeletePage(int i) {
    if (i >= 0 && i < PageCount()) pages_.erase(pages_.begin() + i);
}

void TReport::ClearPages() { pages_.clear(); }

void TReport::Clear() {
    ClearPages();
    Title.clear();
    Variables.clear();
    TwoPass = false;
}

void TReport::AddDataset(const QString& name, TReportDataset* dataset) {
    // Adding a name again replaces the earlier dataset.
    datasets_[name] = dataset;
}

void TReport::RemoveDataset(const QString& name) { datasets_.erase(name); }

TReportDataset* TReport::FindDataset(const QString& name) const {
    const auto exact = datasets_.find(name);
    if (exact != datasets_.end()) return exact->second;
    // The case-ignoring fallback walks the names in sorted order, so the first match in that order
    // wins.
    for (const auto& [known, dataset] : datasets_)
        if (known.compare(name, Qt::CaseInsensitive) == 0) return dataset;
    return nullptr;
}

QString TReport::BandTitle(TBandKind first, TBandKind second) const {
    if (OnBandTitle) return OnBandTitle(first, second);
    return BandKindName(first);
}

void TReport::Warn(const QString& text) {
    // Each text is kept once, in the order it first came.
    if (!PrintState.Warnings.contains(text)) PrintState.Warnings.append(text);
}

}  // namespace tq
