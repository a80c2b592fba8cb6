// The main window's File > Import Grades: the scores of a CSV file written into one grade,
// after a preview of how every row matched.

#include <memory>

#include "csv.h"
#include "file_dialogs.h"
#include "gbglobals.h"
#include "grade_grid.h"
#include "grade_import_dialog.h"
#include "gradebook.h"
#include "main_window.h"
#include "prompter.h"
#include "undo_history.h"

namespace tq {

namespace {

const QString kScoresFilter =
    QStringLiteral("CSV and Text Files|*.csv;*.txt;*.tsv|All Files (*.*)|*.*");

}  // namespace

TImportGradesDlg& TGradebookForm::ImportGradesDlg() {
    if (!importGradesDlg_) importGradesDlg_ = new TImportGradesDlg(*help_, this);
    return *importGradesDlg_;
}

// A file that cannot be read is reported with its line and imports nothing.
void TGradebookForm::ImportGradesCommand() {
    TFileDialogRequest request;
    request.Title = tr("Import Grades");
    request.Filter = kScoresFilter;
    request.InitialFolder = QString::fromStdString(DataSettings().DataFolder);
    request.MustExist = true;
    const TFileDialogResult chosen = FileDialogs().GetOpenFileName(request);
    if (!chosen.Accepted()) return;
    TImportGradesDlg& dialog = ImportGradesDlg();
    try {
        dialog.LoadFile(chosen.FileName, grid_->Gradebook(),
                        grid_->GradeIndexOfColumn(grid_->Col()));
    } catch (const TGradebookError& error) {
        Prompter().Error(QString::fromUtf8(error.what()) + tr("\n\nNo grades were imported."));
        return;
    }
    if (dialog.Execute()) ApplyGradeImportPlan(dialog.Plan());
}

void TGradebookForm::ApplyGradeImportPlan(const TGradeImportPlan& plan) {
    auto imported = std::make_unique<TGradebookData>();
    imported->Assign(grid_->Gradebook());
    ApplyGradeImport(*imported, plan);
    history_->Record(tr("importing grades"), [&] {
        grid_->AssignGradebook(*imported);
        grid_->SetModified(true);
    });
}

}  // namespace tq
