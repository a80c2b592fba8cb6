#pragma once
// A report: its title, pages, variable names and options, the datasets its bands name, and the
// events through which its owner answers values while the report is prepared.

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "dataset.h"
#include "report_page.h"

namespace tq {

// What the preparation tells the event handlers about where it is.
struct TPrintState {
    // The page being filled, counted from 1 (0 before the first page).
    int PageNo = 0;
    // The page count of the first pass while the second runs; 0 in the first (or only) pass.
    int TotalPages = 0;
    // The page within the current group (a student's section), counted from 1, and the pages
    // of that group: known in the second of two passes, 0 in the first (or only) one. A report
    // without groups is one group.
    int GroupPageNo = 0;
    int GroupTotalPages = 0;
    // Whether this pass produces the pages kept (the second of two, or the only one).
    bool FinalPass = true;
    // Problems that did not stop the report, each once ("Picture file graphtmp.svg ...").
    QStringList Warnings;
};

class TReport {
  public:
    // Answers the value of a [bracketed] name: stores a text in `value` (emptied beforehand)
    // or leaves it empty for the engine to answer.
    using TGetValueEvent = std::function<void(const QString& name, std::optional<QString>& value)>;
    // Called with a working copy of each object before it is printed; the handler may change it
    // (fill colour, picture). A framed text still holds its unexpanded lines.
    using TEnterObjectEvent = std::function<void(TView& view)>;
    using TStartReportEvent = std::function<void()>;
    using TStartPageEvent = std::function<void(int pageNo)>;
    // The title the designer shows for a band: (row kind, bkNone) for a horizontal band;
    // (cross kind, row kind) for the part of a cross band level with a master band.
    using TBandTitleFunction = std::function<QString(TBandKind first, TBandKind second)>;
    // Given a group condition and its expanded text, may make the text tell apart rows that
    // print alike (two students of the same name), so that each starts its own group.
    using TGroupKeyEvent = std::function<void(const QString& condition, QString& key)>;

    TReport();
    virtual ~TReport();
    TReport(const TReport&) = delete;
    TReport& operator=(const TReport&) = delete;

    QString Title;
    // The report's own list of variable names (kept with the template, shown by the designer).
    QStringList Variables;
    // Prepare twice so that the total page count is known in the second pass.
    bool TwoPass = false;
    // Two passes also when some framed text uses the engine's [TOTALPAGES] or
    // [GROUPTOTALPAGES].
    bool NeedsTwoPasses() const;

    bool Modified() const { return modified_; }
    void SetModified(bool modified) { modified_ = modified; }
    // While not in design mode, design views draw nothing.
    bool DesignMode() const { return designMode_; }
    void SetDesignMode(bool on) { designMode_ = on; }

    int PageCount() const { return static_cast<int>(pages_.size()); }
    TReportPage& Page(int i) const { return *pages_[static_cast<std::size_t>(i)]; }
    TReportPage& AddPage();
    TReportPage& AddPage(std::unique_ptr<TReportPage> page);
    void DeletePage(int i);
    void ClearPages();
    // Removes pages, title, variables and options; datasets and events stay.
    void Clear();

    // Datasets are found by name; the report does not own them.
    void AddDataset(const QString& name, TReportDataset* dataset);
    void RemoveDataset(const QString& name);
    // Exact name first, then ignoring case; null when unknown.
    TReportDataset* FindDataset(const QString& name) const;

    TGetValueEvent OnGetValue;
    TEnterObjectEvent OnEnterObject;
    TStartReportEvent OnStartReport;
    TStartPageEvent OnStartPage;
    TBandTitleFunction OnBandTitle;
    TGroupKeyEvent OnGroupKey;
    // The title of a band or band part: OnBandTitle's answer, else the engine's kind name.
    QString BandTitle(TBandKind first, TBandKind second = TBandKind::bkNone) const;

    // Kept by the preparation while it runs.
    TPrintState PrintState;
    // Records a problem of the running preparation (each text once).
    void Warn(const QString& text);

  private:
    std::vector<std::unique_ptr<TReportPage>> pages_;
    std::map<QString, TReportDataset*> datasets_;
    bool modified_ = false;
    bool designMode_ = false;
};

}  // namespace tq
