/*
 * Implements the opening seam. TDesktopOpener chooses by file attributes between starting a
 * detached program and handing the file to the desktop association. FileOpener and SetFileOpener
 * route through a service slot whose default is TDesktopOpener.
 */
#include "file_opener.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace tq {

bool TDesktopOpener::Open(const QString& path, const QStringList& arguments) {
    const QFileInfo file(path);
    // A missing path or a folder is refused before anything is started.
    if (!file.isFile()) return false;
    if (file.isExecutable()) {
        // The program runs detached with its own folder as the working directory, and each
        // argument is passed as one entry.
        return QProcess::startDetached(file.absoluteFilePath(), arguments, file.absolutePath());
    }
    // For a document, `arguments` are not used.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
}

using TFileOpenerSlot = TServiceSlot<TFileOpener, TDesktopOpener>;

TFileOpener& FileOpener() { return TFileOpenerSlot::Current(); }

TFileOpener* SetFileOpener(TFileOpener* opener) { return TFileOpenerSlot::Install(opener); }

QStringList SplitParameters(const QString& parameters) {
    return QProcess::splitCommand(parameters);
}

bool IsReleaseNoteDocument(const QString& fileName) {
    static const QStringList documents = {QStringLiteral("txt"),  QStringLiteral("text"),
                                          QStringLiteral("md"),   QStringLiteral("htm"),
                                          QStringLiteral("html"), QStringLiteral("pdf"),
                                          QStringLiteral("rtf"),  QStringLiteral("doc"),
                                          QStringLiteral("docx"), QStringLiteral("odt")};
    // Only the text after the last dot counts, ignoring case: "NOTES.TXT" and "a.tar.md" qualify,
    // while "readme" with no suffix does not.
    return documents.contains(QFileInfo(fileName).suffix(), Qt::CaseInsensitive);
}

}  // namespace tq
