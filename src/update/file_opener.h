#pragma once
// Opening a downloaded file behind one seam: a program is started with its parameters as an
// argument list (never a command line for a shell), any other file is opened with the
// program the desktop associates with it. Tests install a recording opener.

#include <QString>
#include <QStringList>

#include "prompter.h"

namespace tq {

class TFileOpener {
  public:
    virtual ~TFileOpener() = default;
    // Starts the program at `path` with `arguments`, or opens the document at `path` (the
    // arguments are then unused); false when that failed.
    virtual bool Open(const QString& path, const QStringList& arguments) = 0;
};

// QProcess::startDetached for programs, QDesktopServices for documents.
class TDesktopOpener : public TFileOpener {
  public:
    bool Open(const QString& path, const QStringList& arguments) override;
};

// The program-wide opener: the desktop's unless a program or test installed another one.
TFileOpener& FileOpener();
// Installs `opener` (nullptr restores the desktop's); returns the previous one.
TFileOpener* SetFileOpener(TFileOpener* opener);

using TScopedFileOpener = TScopedService<TFileOpener, &SetFileOpener>;

// Parameters written as one text ("-s \"C:\\Program Files\"") as the argument list they
// stand for, quotes grouping words, without any shell.
QStringList SplitParameters(const QString& parameters);

// Whether a release-note file of this name is a document that may be opened without a
// check of its content: text, web pages, PDF and word-processor files, never programs or
// scripts.
bool IsReleaseNoteDocument(const QString& fileName);

}  // namespace tq
