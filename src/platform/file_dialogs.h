#pragma once
// Open and save file dialogs and the folder browser behind one seam: the programs ask through
// the current TFileDialogs, which shows real dialogs while the program runs and hands out
// scripted file names in tests.

#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

#include "prompter.h"

namespace tq {

// One choice of a dialog's filter list, e.g. "Grade Book Files" with the pattern "*.gbd".
struct TFileFilter {
    QString Description;
    QStringList Patterns;
};

// Reads a filter text of description and pattern pairs separated by "|", patterns of one
// pair separated by ";": "Grade Book Files|*.gbd|All Files (*.*)|*.*". A description without
// patterns is dropped.
std::vector<TFileFilter> ParseFilter(const QString& filter);
// The same filter as the name filters of a Qt file dialog: "Grade Book Files (*.gbd *.GBD)",
// "All Files (*)". Patterns match either letter case, and "*.*" matches every file.
QStringList QtNameFilters(const QString& filter);
// The name with an extension when it has none: the default extension when the selected
// filter accepts it or has no fixed extension, else the selected filter's first fixed one
// ("*.ZIP" gives ".ZIP"). A name that already has an extension stays as it is.
QString WithDefaultExtension(const QString& fileName, const QString& filter, int filterIndex,
                             const QString& defaultExtension);

struct TFileDialogRequest {
    QString Title;
    QString Filter;
    // The filter chosen when the dialog opens (0 is the first).
    int FilterIndex = 0;
    // Without the dot, e.g. "gbd"; empty for none.
    QString DefaultExtension;
    QString InitialFolder;
    // The name proposed in the dialog.
    QString FileName;
    // Open dialogs: only existing files are accepted.
    bool MustExist = true;
    // Save dialogs: ask before replacing an existing file.
    bool ConfirmOverwrite = true;
};

struct TFileDialogResult {
    // The full path chosen; empty when the dialog was cancelled.
    QString FileName;
    // The filter selected when the dialog closed.
    int FilterIndex = 0;

    bool Accepted() const { return !FileName.isEmpty(); }
};

enum class TFileDialogKind { fdOpen, fdSave, fdFolder };

class TFileDialogs {
  public:
    virtual ~TFileDialogs() = default;

    TFileDialogResult GetOpenFileName(const TFileDialogRequest& request);
    // A chosen name without an extension gets one (WithDefaultExtension).
    TFileDialogResult GetSaveFileName(const TFileDialogRequest& request);
    // The folder chosen, empty when cancelled.
    QString BrowseForFolder(const QString& title, const QString& initialFolder);

  protected:
    // Shows the dialog of `kind` (a folder browser uses Title and InitialFolder only).
    virtual TFileDialogResult Run(TFileDialogKind kind, const TFileDialogRequest& request) = 0;
};

// Real dialogs (QFileDialog) over the active window.
class TQtFileDialogs : public TFileDialogs {
  protected:
    TFileDialogResult Run(TFileDialogKind kind, const TFileDialogRequest& request) override;
};

// Hands out queued answers, as if the user had typed them, and records every request. A
// dialog without a queued answer raises TUnscriptedPrompt.
class TScriptedFileDialogs : public TFileDialogs {
  public:
    struct TRequestRecord {
        TFileDialogKind Kind;
        TFileDialogRequest Request;
    };

    // Queues the answer to the next dialog: the name typed (empty means Cancel) and the
    // filter selected.
    void Answer(const QString& fileName, int filterIndex = 0);
    const std::vector<TRequestRecord>& Requests() const { return requests_; }
    std::size_t PendingAnswers() const { return answers_.size(); }

  protected:
    TFileDialogResult Run(TFileDialogKind kind, const TFileDialogRequest& request) override;

  private:
    std::deque<TFileDialogResult> answers_;
    std::vector<TRequestRecord> requests_;
};

// The program-wide file dialogs: real dialogs unless a program or test installed others.
TFileDialogs& FileDialogs();
// Installs `dialogs` (nullptr restores the real dialogs); returns the previous ones.
TFileDialogs* SetFileDialogs(TFileDialogs* dialogs);

using TScopedFileDialogs = TScopedService<TFileDialogs, &SetFileDialogs>;

}  // namespace tq
