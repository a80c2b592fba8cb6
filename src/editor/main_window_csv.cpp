// The main window's CSV exchange: Import Students adds the students of a roster file the book
// lacks; Export writes the averages or the whole grade table to a CSV file.

#include <QDir>
#include <QFileInfo>
#include <QStatusBar>
#include <memory>

#include "csv.h"
#include "csv_export_dialog.h"
#include "csv_import_dialog.h"
#include "file_dialogs.h"
#include "fileio.h"
#include "grade_grid.h"
#include "gradebook.h"
#include "main_window.h"
#include "prompter.h"
#include "undo_history.h"

namespace tq {

namespace {

const QString kRosterFilter =
    QStringLiteral("CSV and Text Files|*.csv;*.txt;*.tsv|All Files (*.*)|*.*");
const QString kExportFilter = QStringLiteral("CSV Files|*.csv|All Files (*.*)|*.*");
constexpr int kStatusMessageMs = 5000;

QString DataFolder() { return QString::fromStdString(DataSettings().DataFolder); }

// "class.gbd" exports to "class.csv" beside it; an unsaved book to "Untitled.csv" in the
// gradebook folder.
QString DefaultExportPath(const QString& bookPath) {
    const QFileInfo book(bookPath);
    const QString folder = book.isAbsolute() ? book.absolutePath() : DataFolder();
    return QDir(folder).filePath(book.completeBaseName() + QStringLiteral(".csv"));
}

bool SameFile(const QString& a, const QString& b) {
    const QFileInfo first(a);
    const QFileInfo second(b);
    return first.exists() && second.exists() &&
           first.canonicalFilePath() == second.canonicalFilePath();
}

}  // namespace

TImportStudentsDlg& TGradebookForm::ImportStudentsDlg() {
    if (!importDlg_) importDlg_ = new TImportStudentsDlg(*help_, this);
    return *importDlg_;
}

TExportDlg& TGradebookForm::ExportDlg() {
    if (!exportDlg_) exportDlg_ = new TExportDlg(*help_, this);
    return *exportDlg_;
}

// A roster that cannot be read is reported with its line and imports nothing.
void TGradebookForm::ImportStudentsCommand() {
    TFileDialogRequest request;
    request.Title = tr("Import Students");
    request.Filter = kRosterFilter;
    request.InitialFolder = DataFolder();
    request.MustExist = true;
    const TFileDialogResult chosen = FileDialogs().GetOpenFileName(request);
    if (!chosen.Accepted()) return;
    TImportStudentsDlg& dialog = ImportStudentsDlg();
    try {
        dialog.LoadFile(chosen.FileName, grid_->Gradebook());
    } catch (const TGradebookError& error) {
        Prompter().Error(QString::fromUtf8(error.what()) + tr("\n\nNo students were imported."));
        return;
    }
    if (!dialog.Execute()) return;
    const TRosterResult result =
        ImportRosterRows(dialog.Table(), dialog.Columns(), dialog.HasHeader());
    if (result.Added.empty()) {
        Prompter().Information(
            tr("No students were added: every student of the file is "
               "already in the gradebook or the rows hold no names."));
    }
}

// The students are added to a copy of the book, which then replaces the table's book in one
// step: the table is refreshed once, and an error leaves the book as it was.
TRosterResult TGradebookForm::ImportRosterRows(const TCsvTable& table,
                                               const TRosterColumns& columns, bool hasHeader) {
    auto imported = std::make_unique<TGradebookData>();
    imported->Assign(grid_->Gradebook());
    TRosterResult result = ImportRoster(*imported, table, columns, hasHeader);
    if (!result.Added.empty()) {
        history_->Record(tr("importing students"), [&] {
            grid_->AssignGradebook(*imported);
            grid_->SetModified(true);
        });
    }
    return result;
}

void TGradebookForm::ExportCommand() {
    if (!ExportDlg().Execute()) return;
    TFileDialogRequest request;
    request.Title = tr("Export");
    request.Filter = kExportFilter;
    request.DefaultExtension = QStringLiteral("csv");
    const QString proposed = DefaultExportPath(grid_->FileName());
    request.InitialFolder = QFileInfo(proposed).absolutePath();
    request.FileName = QFileInfo(proposed).fileName();
    request.MustExist = false;
    request.ConfirmOverwrite = true;
    const TFileDialogResult chosen = FileDialogs().GetSaveFileName(request);
    if (chosen.Accepted()) ExportToPath(chosen.FileName);
}

// The averages are recomputed first (with averages hidden, typing leaves them as they were);
// they are not saved, so the book stays unmodified. A failed write keeps the previous file.
bool TGradebookForm::ExportToPath(const QString& path) {
    if (SameFile(path, grid_->FileName())) {
        Prompter().Error(
            tr("The export cannot replace the gradebook itself: choose another "
               "file name."));
        return false;
    }
    grid_->RecalcAndRefresh();
    const TExportDlg& dialog = ExportDlg();
    try {
        WriteFileAtomically(QDir::toNativeSeparators(path).toStdString(),
                            WriteCsv(dialog.Rows(grid_->Gradebook()), dialog.WriteOptions()));
    } catch (const TGradebookError& error) {
        Prompter().Error(QString::fromUtf8(error.what()));
        return false;
    }
    statusBar()->showMessage(tr("Exported to ") + QDir::toNativeSeparators(path), kStatusMessageMs);
    return true;
}

}  // namespace tq
