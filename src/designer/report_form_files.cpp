// The designer window's file commands: new, open, save, restore, the gradebook used for
// previews, and preview and print through the Print Options dialog.

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUndoStack>

#include "file_dialogs.h"
#include "gb_reports.h"
#include "gradebook.h"
#include "password_dialog.h"
#include "paths.h"
#include "print_options.h"
#include "prompter.h"
#include "report_form.h"
#include "report_options_dialog.h"

namespace tq {

namespace {

// A new report gets this name. SaveCommand treats it like an empty name and asks where to save.
const QString kUntitled = QStringLiteral("Untitled");
// File names inside documentsFolder_. IsStandardReport also needs a same-named .grt template
// before it counts a report as standard.
const QStringList kStandardReports = {QStringLiteral("gradebook.tqr"),
                                      QStringLiteral("criteria.tqr"),
                                      QStringLiteral("progress.tqr")};

// The empty check comes first. Folders are not files and return false.
bool IsExistingFile(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

// A path in one spelling for comparisons: forward slashes, no "." or "..", lower case.
QString ComparablePath(const QString& path) {
    // On any platform "docs/./Progress.TQR" becomes "docs/progress.tqr", so differences in case or
    // in "." segments do not stop a match.
    return QDir::cleanPath(QDir::fromNativeSeparators(path)).toLower();
}

}  // namespace

// ---- templates

void TTQLReportForm::LoadReport(const QString& path) {
    // A missing or empty path returns silently and keeps the current report and name. NewCommand
    // and RestoreFromFileCommand depend on this when the name is Untitled.
    if (!IsExistingFile(path)) return;
    try {
        Report().LoadFromFile(path);
    } catch (const std::exception& error) {
        // The report stays as it was.
        Prompter().Error(QString::fromStdString(error.what()), kDesignerTitle);
        return;
    }
    // The name changes only after a successful load.
    reportFileName_ = path;
    // A default template is saved as the report of the same name, never over itself.
    if (QFileInfo(path).suffix().toLower() == QStringLiteral("grt")) {
        const QFileInfo info(path);
        // For example, "/t/gradebook.grt" becomes "/t/gradebook.tqr" in the template's folder.
        reportFileName_ = info.dir().filePath(info.completeBaseName() + QStringLiteral(".tqr"));
    }
    Report().SetDesignMode(true);
    ShowPage(0);
    // Undo history from the previous report cannot apply to the loaded one.
    preview_->UndoStack()->clear();
    Report().SetModified(false);
    UpdateCaption();
}

bool TTQLReportForm::SaveReportTo(const QString& path) {
    // The teacher and school step is wrapped in BeginPageEdit and EndPageEdit with its own label
    // before the file is written.
    preview_->BeginPageEdit();
    Report().EnsureTeacherAndSchool();
    preview_->EndPageEdit(QStringLiteral("Teacher and School"));
    Report().UpdateTotalPagesPass();
    try {
        Report().SaveToFile(path);
    } catch (const std::exception& error) {
        // The previous file is untouched; the report keeps its name and stays modified.
        Prompter().Error(QString::fromStdString(error.what()), kDesignerTitle);
        return false;
    }
    // The name and the unmodified state change only after SaveToFile succeeds.
    reportFileName_ = path;
    Report().SetModified(false);
    UpdateCaption();
    preview_->RedrawAll();
    return true;
}

bool TTQLReportForm::ConfirmSaveChanges() {
    if (!Report().Modified()) return true;
    QString question = QStringLiteral("Save Changes");
    // For example, the question reads "Save Changes to /docs/a.tqr", or "Save Changes to Untitled"
    // for a new report.
    if (!reportFileName_.isEmpty()) question += QStringLiteral(" to ") + reportFileName_;
    switch (Prompter().Question(question, TButtonSet::bsYesNoCancel, kDesignerTitle)) {
        case TButton::btYes:
            // Going on after a save that did not happen would lose the changes.
            return SaveCommand();
        case TButton::btNo:
            return true;
        // Cancel, or any other answer, makes the caller stop its command.
        default:
            return false;
    }
}

QString TTQLReportForm::DefaultTemplateFor(const QString& path) const {
    if (path.isEmpty()) return {};
    // For "/docs/Progress.tqr" this looks for "Progress.grt" and then "progress.grt" in
    // templateFolder_, or in the program folder when templateFolder_ is empty. It returns an empty
    // string if neither exists.
    const QString name = QFileInfo(path).completeBaseName() + QStringLiteral(".grt");
    const QDir folder(templateFolder_.isEmpty() ? ProgramFolder() : templateFolder_);
    // The shipped templates have lower-case names; file systems may tell letter cases apart.
    for (const QString& candidate : {name, name.toLower()}) {
        if (IsExistingFile(folder.filePath(candidate))) return folder.filePath(candidate);
    }
    return {};
}

bool TTQLReportForm::IsStandardReport(const QString& path) const {
    // With no documents folder, no report counts as standard.
    if (path.isEmpty() || documentsFolder_.isEmpty()) return false;
    const QString comparable = ComparablePath(path);
    for (const QString& name : kStandardReports) {
        if (comparable == ComparablePath(QDir(documentsFolder_).filePath(name))) {
            // Matching a standard name is not enough; a default template must also exist.
            return !DefaultTemplateFor(path).isEmpty();
        }
    }
    return false;
}

QString TTQLReportForm::AskForReportName(bool open) {
    TFileDialogRequest request;
    request.InitialFolder = documentsFolder_;
    request.DefaultExtension = QStringLiteral("tqr");
    if (open) {
        request.Title = QStringLiteral("Open Report");
        request.Filter = QStringLiteral("Report Files|*.tqr");
        request.MustExist = true;
        // An empty result means the dialog was cancelled, and callers stop.
        return FileDialogs().GetOpenFileName(request).FileName;
    }
    request.Title = QStringLiteral("Save Report As");
    request.Filter = QStringLiteral("Gradebook Report Files|*.tqr");
    request.ConfirmOverwrite = true;
    return FileDialogs().GetSaveFileName(request).FileName;
}

void TTQLReportForm::SetTemplateFolder(const QString& folder) {
    templateFolder_ = folder;
    // The options dialog's template folder is kept the same as the form's.
    optionsDlg_->TemplateFolder = folder;
}

// ---- File menu

void TTQLReportForm::NewCommand() {
    if (!ConfirmSaveChanges()) return;
    Report().ClearPages();
    // A new report starts as one cleared page with RepeatCrossHeader set.
    Report().AddPage().RepeatCrossHeader = true;
    ShowPage(0);
    preview_->UndoStack()->clear();
    // The options dialog opens on its first tab in new-report mode.
    optionsDlg_->StartTab = 0;
    optionsDlg_->SetNewReportMode(true);
    if (optionsDlg_->ShowReportOptions(Report())) {
        // With the name Untitled, the first Save asks for a file name.
        reportFileName_ = kUntitled;
        Report().AssignBandSources();
        ShowPage(0);
        preview_->RedrawAll();
        UpdateCaption();
        return;
    }
    // Cancel brings back the report that was open when it is on disk.
    LoadReport(reportFileName_);
    ShowPage(0);
}

void TTQLReportForm::OpenCommand() {
    if (!ConfirmSaveChanges()) return;
    const QString path = AskForReportName(true);
    if (!path.isEmpty()) LoadReport(path);
}

QString TTQLReportForm::AskForGradebookName() const {
    TFileDialogRequest request;
    request.Title = QStringLiteral("Open Gradebook");
    request.Filter = QStringLiteral("Tallyquill Files|*.gbd");
    request.DefaultExtension = QStringLiteral("gbd");
    request.InitialFolder = documentsFolder_;
    request.MustExist = true;
    return FileDialogs().GetOpenFileName(request).FileName;
}

void TTQLReportForm::OpenGradebookCommand() {
    const QString path = AskForGradebookName();
    if (path.isEmpty()) return;
    // The password is asked here, and a failure keeps the current gradebook.
    LoadGradebook(path, true);
    UpdateCaption();
}

bool TTQLReportForm::SaveCommand() {
    // Returns false when the dialog is cancelled or the save fails, so ConfirmSaveChanges stops
    // its caller.
    if (!reportFileName_.isEmpty() && reportFileName_ != kUntitled) {
        return SaveReportTo(reportFileName_);
    }
    const QString path = AskForReportName(false);
    return !path.isEmpty() && SaveReportTo(path);
}

bool TTQLReportForm::SaveAsCommand() {
    const QString path = AskForReportName(false);
    return !path.isEmpty() && SaveReportTo(path);
}

void TTQLReportForm::RestoreFromFileCommand() {
    const QString question = QStringLiteral("Discard changes to ") +
                             QFileInfo(reportFileName_).fileName() +
                             QStringLiteral(" and restore from last saved file");
    if (Prompter().Question(question, TButtonSet::bsYesNo, kDesignerTitle) != TButton::btYes)
        return;
    LoadReport(reportFileName_);
}

void TTQLReportForm::RestoreFromDefaultCommand() {
    // For a report that is not standard the command does nothing, without a prompt.
    if (!IsStandardReport(reportFileName_)) return;
    const QString question = QStringLiteral("Discard all changes to ") +
                             QFileInfo(reportFileName_).fileName() +
                             QStringLiteral(" and restore from the default file");
    if (Prompter().Question(question, TButtonSet::bsYesNo, kDesignerTitle) != TButton::btYes)
        return;
    // LoadReport renames the report to the template's .tqr sibling. Putting back the remembered
    // name makes the next Save overwrite the user's report. Setting the modified flag makes
    // closing ask before the restored content is lost.
    const QString remembered = reportFileName_;
    const QString defaultPath = DefaultTemplateFor(reportFileName_);
    if (!defaultPath.isEmpty()) LoadReport(defaultPath);
    reportFileName_ = remembered;
    UpdateCaption();
    Report().SetModified(true);
}

void TTQLReportForm::PreviewCommand() { RunReport(true); }

void TTQLReportForm::PrintCommand() { RunReport(false); }

// ---- the gradebook and report runs

bool TTQLReportForm::LoadGradebook(const QString& path, bool askPassword) {
    // A fresh object is loaded so that a failed load cannot damage the gradebook in use.
    auto book = std::make_unique<TGradebookData>();
    try {
        book->LoadFromFile(path.toStdString());
    } catch (const std::exception& error) {
        // The previous gradebook stays.
        Prompter().Error(QString::fromStdString(error.what()), kDesignerTitle);
        return false;
    }
    // A refused password keeps the previous gradebook.
    if (askPassword && !Unlock(book->Password)) return false;
    reports_->AssignGradebook(*book);
    return true;
}

bool TTQLReportForm::Unlock(const std::string& storedPassword) {
    // An empty password needs nothing. Only the last accepted password is remembered, so switching
    // between two protected books asks again.
    if (storedPassword.empty() || storedPassword == unlockedPassword_) return true;
    if (!passwordDlg_->AskPassword(storedPassword)) return false;
    unlockedPassword_ = storedPassword;
    return true;
}

bool TTQLReportForm::AskForGradebook() {
    // When there is no gradebook file on disk, the user must pick one before the report can run.
    if (!IsExistingFile(QString::fromStdString(reports_->ReportGradebook().FileName))) {
        const QString path = AskForGradebookName();
        if (path.isEmpty() || !LoadGradebook(path, true)) return false;
        UpdateCaption();
    }
    // A protected book loaded at start-up or reloaded at activation is opened only now.
    return Unlock(reports_->ReportGradebook().Password);
}

void TTQLReportForm::RunReport(bool startWithPreview) {
    // Without a gradebook, or with a refused password, nothing runs.
    if (!AskForGradebook()) return;
    Report().UpdateTotalPagesPass();
    // Lets queued events, such as repaints after the dialogs just closed, run before the report is
    // prepared.
    QCoreApplication::processEvents();
    // This is a small state machine. A preview that returns rrOptions goes back to the options,
    // which may choose preview or print again. Cancelling the options, printing, or any other
    // preview result ends the loop. For example: preview, then rrOptions, then options with print
    // chosen, then print, then done.
    enum class TStep { stOptions, stPreview, stPrint, stDone };
    TStep step = startWithPreview ? TStep::stPreview : TStep::stOptions;
    // The page is not drawn while the report is prepared.
    Report().SetDesignMode(false);
    while (step != TStep::stDone) {
        switch (step) {
            case TStep::stOptions:
                if (!printOptions_->ShowPrintOptions(reports_->ReportGradebook(), true)) {
                    step = TStep::stDone;
                } else {
                    step = printOptions_->PreviewChosen ? TStep::stPreview : TStep::stPrint;
                }
                break;
            case TStep::stPreview:
                step = RunLoadedReport(Report(), true, this) == TReportRunResult::rrOptions
                           ? TStep::stOptions
                           : TStep::stDone;
                break;
            case TStep::stPrint:
                RunLoadedReport(Report(), false, this);
                step = TStep::stDone;
                break;
            case TStep::stDone:
                break;
        }
    }
    // Focus returns to the designer window, and design mode and the first page are restored after
    // every run.
    activateWindow();
    setFocus();
    Report().SetDesignMode(true);
    ShowPage(0);
}

}  // namespace tq
