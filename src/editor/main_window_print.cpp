// The editor's printing: the report component with its private copy of the book, the report
// list, the Print Chart, Print Options and Configure Reports dialogs, and the print command.

#include "chart_form.h"
#include "configure_reports_dialog.h"
#include "gb_reports.h"
#include "gbglobals.h"
#include "grade_grid.h"
#include "help.h"
#include "main_window.h"
#include "paths.h"
#include "print_chart_dialog.h"
#include "print_options.h"
#include "report_list.h"

namespace tq {

// Made right after the charts window, in the order the program creates its windows.
void TGradebookForm::CreatePrinting() {
    reports_ = std::make_unique<TGBReports>();
    reportList_ = std::make_unique<TGBReportList>();
    printChartDlg_ = new TPrintChartDlg(this);
    chartForm_->SetPrinting(reports_.get(), printChartDlg_);
    printOptions_ = new TPrintOptions(*reports_, *reportList_, *store_, this);
    printOptions_->SetHelpSystem(help_.get());
    configureDlg_ = new TConfigureReportsDlg(*reportList_, *store_, this);
    configureDlg_->SetHelpSystem(help_.get());
    printOptions_->SetConfigureDialog(configureDlg_);
}

// The list may have been changed by the designer or another editor meanwhile.
void TGradebookForm::ReloadReportList() { reportList_->LoadReportList(*store_, ProgramFolder()); }

// Prints from a copy of the book, so that preparing a report (which orders students and
// grades) leaves the table as it is. "Options" in the preview goes back to the dialog.
void TGradebookForm::PrintCommand() {
    reports_->AssignGradebook(grid_->Gradebook());
    DataSettings().SelectedStudentsOnly = 0;
    DataSettings().SelectedGradesOnly = 0;
    while (printOptions_->ShowPrintOptions(reports_->ReportGradebook(), false)) {
        const TReportRunResult run =
            RunLoadedReport(reports_->Report(), printOptions_->PreviewChosen, this);
        if (run != TReportRunResult::rrOptions) return;
    }
}

}  // namespace tq
