// The main window's file handling: the save-changes question, saving with backups, Save As,
// New, Open, Reopen and the password commands.

#include <QFileInfo>

#include "file_dialogs.h"
#include "fileio.h"
#include "grade_grid.h"
#include "gradebook.h"
#include "main_window.h"
#include "new_book_wizard.h"
#include "password_dialogs.h"
#include "prompter.h"
#include "undo_history.h"

namespace tq {

namespace {

const QString kUntitled = QStringLiteral("Untitled");

bool IsUntitled(const QString& fileName) { return fileName.isEmpty() || fileName == kUntitled; }

QString DataFolder() { return QString::fromStdString(DataSettings().DataFolder); }

}  // namespace

// Going on after a failed save would drop the teacher's changes, so only a save that worked
// lets the caller go on.
bool TGradebookForm::OfferToSave() {
    if (!grid_->Modified()) return true;
    const QString question = tr("Save Changes to ") + grid_->FileName();
    switch (Prompter().Question(question, TButtonSet::bsYesNoCancel)) {
        case TButton::btYes:
            return Save();
        case TButton::btNo:
            return true;
        default:
            return false;
    }
}

bool TGradebookForm::Save() {
    const QString fileName = grid_->FileName();
    return IsUntitled(fileName) ? SaveAs() : SaveToPath(fileName);
}

bool TGradebookForm::SaveAs() {
    TFileDialogRequest request;
    request.Title = tr("Save As");
    request.Filter = QStringLiteral("Grade Book Files|*.GBD|All Files (*.*)|*.*");
    request.DefaultExtension = QStringLiteral("gbd");
    request.InitialFolder = DataFolder();
    request.MustExist = false;
    request.ConfirmOverwrite = true;
    const TFileDialogResult chosen = FileDialogs().GetSaveFileName(request);
    return chosen.Accepted() && SaveToPath(chosen.FileName);
}

// The previous file becomes the backup only once the new content is written completely; a
// password an older file kept in clear is stored as a hash from now on. Saving through a
// symbolic link writes its target, and the backup goes beside that target.
bool TGradebookForm::SaveToPath(const QString& path) {
    TGradebookData& book = grid_->Gradebook();
    try {
        const QString target = QString::fromStdString(SaveTargetOf(path.toStdString()));
        const QString backupPath = QFileInfo::exists(target) ? BackupPathFor(target) : QString();
        book.Password = UpgradedStoredPassword(book.Password);
        grid_->SaveFile(path, backupPath);
    } catch (const TGradebookError& error) {
        Prompter().Error(QString::fromUtf8(error.what()));
        return false;
    }
    recent_.UpdateFile(path);
    return true;
}

void TGradebookForm::OpenPath(const QString& path) {
    const QString fullPath = QFileInfo(path).absoluteFilePath();
    if (grid_->OpenFile(fullPath) != TOpenResult::orReadError) recent_.UpdateFile(fullPath);
}

// Without the wizard: an empty "Untitled" gradebook. A book the wizard made is modified until
// saved; a skipped wizard gives an unmodified "Untitled" one.
void TGradebookForm::NewCommand() {
    if (!OfferToSave()) return;
    if (ProgramEditorSettings().NeverShowWizard) {
        grid_->NewGradebook();
        return;
    }
    if (!wizard_->RunWizard()) return;
    grid_->AssignGradebook(wizard_->ResultGradebook());
    grid_->SetModified(!wizard_->WizardSkipped());
    history_->Clear();
    if (wizard_->ContinueWithCategories()) {
        Action(QStringLiteral("CategoryOptionsAction"))->trigger();
    }
}

void TGradebookForm::OpenCommand() {
    if (!OfferToSave()) return;
    TFileDialogRequest request;
    request.Title = tr("Open");
    request.Filter = QStringLiteral("Gradebook Files|*.gbd|All Files (*.*)|*.*");
    request.InitialFolder = DataFolder();
    request.MustExist = true;
    const TFileDialogResult chosen = FileDialogs().GetOpenFileName(request);
    if (chosen.Accepted() && IsExistingFile(chosen.FileName)) OpenPath(chosen.FileName);
}

void TGradebookForm::ReopenCommand(int index) {
    if (!OfferToSave()) return;
    if (index >= recent_.Files().size()) return;
    const QString path = recent_.Files()[index];
    if (IsExistingFile(path)) OpenPath(path);
}

void TGradebookForm::PasswordCommand() {
    history_->Record(tr("password change"), [this] {
        TGradebookData& book = grid_->Gradebook();
        if (!book.Password.empty()) {
            if (!changePasswordDlg_->AskChangePassword(book.Password)) return;
            book.Password = changePasswordDlg_->EnteredPassword();
        } else {
            if (!newPasswordDlg_->AskNewPassword()) return;
            book.Password = newPasswordDlg_->EnteredPassword();
        }
        grid_->SetModified(true);
    });
}

}  // namespace tq
