#include "gb_reports.h"

#include <QDir>

#include "gradebook.h"
#include "paths.h"

namespace tq {

namespace {

// The classic button-face grey behind curved grade entries: a lighter grey does not show on
// paper.
const QColor kCurvedShade(0xD4, 0xD0, 0xC8);

}  // namespace

QString ChartPicturePath() {
    const QString folder = PrivateTempFolder();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("graphtmp.svg"));
}

TGBReports::TGBReports() : book_(std::make_unique<TGradebookData>()) {
    report_.OnGetValue = [this](const QString& name, std::optional<QString>& value) {
        GetValue(name, value);
    };
    report_.OnEnterObject = [this](TView& view) { EnterObject(view); };
    report_.OnStartReport = [this] { StartReport(); };
    report_.OnStartPage = [this](int pageNo) { StartPage(pageNo); };
    report_.OnBandTitle = [this](TBandKind first, TBandKind second) {
        return report_.BandTitleFor(first, second);
    };
    report_.OnGroupKey = [this](const QString& condition, QString& key) {
        GroupKey(condition, key);
    };
    report_.AddDataset(QStringLiteral("StudentSource"), &studentSource_);
    report_.AddDataset(QStringLiteral("GradeSource"), &gradeSource_);
    report_.AddDataset(QStringLiteral("ProgressSource"), &progressSource_);
    report_.AddDataset(QStringLiteral("GradesSource"), &gradesSource_);
    report_.AddDataset(QStringLiteral("ChartSource"), &chartSource_);
}

TGBReports::~TGBReports() = default;

void TGBReports::AssignGradebook(const TGradebookData& source) { book_->Assign(source); }

// Groups of one student (one grade) break on the student (grade) itself, not on its name, so
// two students of the same name each get their own section.
void TGBReports::GroupKey(const QString& condition, QString& key) const {
    const QString trimmed = condition.trimmed();
    if (trimmed == QLatin1String("[Student Name]"))
        key += QChar(0x1F) + QString::number(Cursor.CurrentStudent);
    else if (trimmed == QLatin1String("[Grade Name]"))
        key += QChar(0x1F) + QString::number(Cursor.CurrentGrade);
}

void TGBReports::StartReport() {
    TGradebookData& book = *book_;
    Cursor.AveragedStudent = -1;
    AssignInitials(book.Students);
    // The private copy cannot change while the report runs, so its averages and statistics are
    // computed once here, not at every page. Ordering by average needs them too. Averaging
    // leaves the last student's totals in the categories, so the book's totals come after.
    book.RecalcAll();
    book.ComputeCategoryTotals();
    if (report_.GradeSort() != goNone) book.OrderGrades(report_.GradeSort());
    if (report_.StudentSort() != soNone) book.Students.OrderBy(report_.StudentSort());
}

void TGBReports::StartPage(int) { Cursor.AveragedStudent = -1; }

void TGBReports::WarnNoChartRows() {
    report_.Warn(QStringLiteral(
        "No chart is shown, so the chart rows are left out: chart reports print from the "
        "charts window."));
}

void TGBReports::EnterObject(TView& view) {
    if (view.Kind() == TViewKind::vkPicture) {
        auto& picture = static_cast<TPictureView&>(view);
        // Without a chart (the designer, the command line) a picture left by an earlier chart
        // print would show a chart that is not this report's.
        if (!chart_) {
            if (!picture.Picture)
                report_.Warn(
                    QStringLiteral("No chart is shown, so the chart picture is left out."));
            return;
        }
        const QString path = ChartPicturePath();
        QString error = QStringLiteral("No private folder holds the chart picture.");
        if (path.isEmpty() || !picture.LoadPicture(path, &error)) report_.Warn(error);
        return;
    }
    if (view.Kind() == TViewKind::vkMemo) ShadeEntry(view);
}

bool TGBReports::ShadesCurvedEntries() const {
    const TDataSettings& settings = DataSettings();
    return report_.UseShadedGrades() && settings.ShadeCurvedGrades &&
           settings.GradeEntryPrintKind != 0;
}

void TGBReports::ShadeEntry(TView& view) const {
    const auto& memo = static_cast<const TMemoView&>(view);
    if (!ShadesCurvedEntries() || memo.Lines.isEmpty() ||
        !memo.Lines.first().contains(QLatin1String("Grade Entry")))
        return;
    const bool curved = book_->IsEntryCurved(Cursor.CurrentGrade, Cursor.CurrentStudent);
    view.FillColor = curved ? kCurvedShade : QColor();
}

}  // namespace tq
