// The "Check for update" command and the release notes: the steps between reading the page
// and starting the downloaded update, each with its message box.

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QWidget>

#include "file_dialogs.h"
#include "file_opener.h"
#include "paths.h"
#include "prompter.h"
#include "web_dl_progress.h"
#include "web_file_info.h"
#include "web_transfer.h"

namespace tq {

namespace {

const QString kUpdateAvailable = QStringLiteral("Update Available");
const QString kCanNotStart = QStringLiteral("Can not start program.");
const QString kErrorCaption = QStringLiteral("Error");

bool Confirmed(const QString& question, const QString& caption) {
    return Prompter().Question(question, TButtonSet::bsYesNo, caption) == TButton::btYes;
}

// The SHA-256 digest of the file in lower-case hexadecimal; empty when it can not be read.
QString FileSha256(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file)) return {};
    return QString::fromLatin1(hash.result().toHex());
}

}  // namespace

QString TWebFileInfo::AvailableText() const {
    return QStringLiteral("Current version is %1.\rVersion %2 is available.")
        .arg(currentVersion_, page_.ProductVersion);
}

QString TWebFileInfo::FailureText(const QString& lead) const {
    if (lastError_.isEmpty()) return lead + QStringLiteral("\rError unknown.");
    return lead + QStringLiteral("\rError: \"%1.\"").arg(lastError_);
}

void TWebFileInfo::CheckForUpdate() {
    if (!Retrieve()) {
        Prompter().Warning(FailureText(QStringLiteral(
                               "Could not retrieve version information from the Internet.")),
                           QStringLiteral("Connection Error"));
        return;
    }
    if (!IsNewer()) {
        ShowNoUpdateWindow();
        return;
    }
    if (options_ & wfioDisplayReadMe) ShowReadMe(true);
    if (!Confirmed(AvailableText() + QStringLiteral("\rDownload the update?"), kUpdateAvailable)) {
        return;
    }
    const QString path = ChooseDownloadPath();
    if (path.isEmpty()) return;
    if (!DownloadUpdate(path)) {
        Prompter().Warning(FailureText(QStringLiteral("Error occurred while downloading update.")),
                           QStringLiteral("Download Error"));
        return;
    }
    if (options_ & wfioRunUpdate) InstallUpdate();
}

// The command does not wait for the window; it closes itself.
void TWebFileInfo::ShowNoUpdateWindow() {
    if (noUpdateWindow_) noUpdateWindow_->close();
    noUpdateWindow_ = new TNoUpdateWindow(UIFont(), Owner());
    noUpdateWindow_->show();
}

QString TWebFileInfo::ChooseDownloadPath() {
    TFileDialogRequest request;
    request.Title = tr("Save As");
    request.Filter =
        QStringLiteral("Application (*.EXE)|*.EXE|Zipped File|*.ZIP|All Files (*.*)|*.*");
    request.FileName = downloadFileName_;
    request.ConfirmOverwrite = true;
    // A name typed without an extension gets ".EXE" or ".ZIP" from the filter selected.
    return FileDialogs().GetSaveFileName(request).FileName;
}

// Starts the downloaded file only when it is what the page announced.
void TWebFileInfo::InstallUpdate() {
    if (!VerifyDownload()) return;
    const bool exits = options_.testFlag(wfioExitDuringUpdate);
    QString question = QStringLiteral("Do you want to install the update now?");
    if (exits) {
        question +=
            QStringLiteral("\rThis will close %1.").arg(QGuiApplication::applicationDisplayName());
    }
    if (!Confirmed(question, QStringLiteral("Install Update"))) return;
    if (!FileOpener().Open(localFile_, SplitParameters(page_.RunParams))) {
        Prompter().Error(kCanNotStart, kErrorCaption);
        return;
    }
    if (exits) EndProgram();
}

bool TWebFileInfo::VerifyDownload() {
    const QString expected = page_.Sha256.trimmed().toLower();
    QString problem;
    if (expected.isEmpty()) {
        problem = QStringLiteral("The product page gives no SHA-256 digest for it.");
    } else if (FileSha256(localFile_) != expected) {
        problem = QStringLiteral("Its SHA-256 digest differs from the one the product page gives.");
    } else {
        return true;
    }
    Prompter().Warning(QStringLiteral("The downloaded file could not be verified and was not "
                                      "started.\r%1\rThe file was kept as %2.")
                           .arg(problem, QDir::toNativeSeparators(localFile_)),
                       QStringLiteral("Update Not Verified"));
    return false;
}

// The main window's close query offers to save the gradebook; only when it may close does
// the program end.
void TWebFileInfo::EndProgram() {
    QWidget* owner = Owner();
    if (owner && !owner->window()->close()) return;
    QCoreApplication::quit();
}

// ---- release notes

bool TWebFileInfo::ShowReadMe(bool ask) {
    if (!Retrieve()) return false;
    if (page_.ProductReadMe.isEmpty() && page_.ProductReadMeExt.isEmpty()) return false;
    if (ask &&
        !Confirmed(AvailableText() + QStringLiteral("\rWould you like to view the ReadMe file?"),
                   kUpdateAvailable)) {
        return false;
    }
    if (!page_.ProductReadMeExt.isEmpty()) {
        if (OpenReadMeDocument()) return true;
        Prompter().Error(kCanNotStart, kErrorCaption);
    }
    if (!page_.ProductReadMe.isEmpty()) ShowPlainReadMe();
    return true;
}

// Downloads the release-note file into the private scratch folder and opens it; only
// documents are opened, since nothing vouches for the file's content.
bool TWebFileInfo::OpenReadMeDocument() {
    const QString name = FileNameOfAddress(page_.ProductReadMeExt);
    const QString folder = PrivateTempFolder();
    if (!IsReleaseNoteDocument(name) || folder.isEmpty()) return false;
    const QString path = QDir(folder).filePath(name);
    return DownloadFile(page_.ProductReadMeExt, path, tr("Downloading ReadMe")) &&
           FileOpener().Open(path, {});
}

void TWebFileInfo::ShowPlainReadMe() {
    QByteArray data;
    const TTransferResult result = FetchIntoMemory(page_.ProductReadMe, tr("Retrieving ReadMe..."),
                                                   QStringLiteral("The ReadMe is too large"), data);
    if (!result.Ok) {
        lastError_ = result.Reason;
        return;
    }
    TReadMeWindow window(QString::fromUtf8(data), UIFont(), Owner());
    window.exec();
}

}  // namespace tq
