#pragma once
// The editor's preferences, window place and recent files as kept in the per-user settings
// store: read once when the main window is first shown, written at every close request.

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

class QAction;

namespace tq {

class TRealList;
class TSettingsStore;
struct TDataSettings;

// True when `path` names an existing file (not a folder).
bool IsExistingFile(const QString& path);

// The editor's own program-wide preferences.
struct EditorSettings {
    bool StartWithLast = false;
    QString LastGradebook;
    bool NeverShowWizard = false;
    bool ShowHints = true;
    bool FlatToolbars = true;
    bool Tables2D = true;
};

// The program's one copy.
EditorSettings& ProgramEditorSettings();

enum TWindowState { wsNormal = 0, wsMinimized = 1, wsMaximized = 2 };

// What the main window and its table show, as far as the settings keep it. Before loading,
// the font and window fields hold the present values, which are the defaults of their rows.
struct TViewSettings {
    bool CurveView = true;
    bool ShowToolbar = true;
    bool ShowStatusBar = true;
    bool ShowAverages = true;
    bool DarkenLines = false;
    QString FontName;
    int FontSize = 11;
    int WindowState = wsNormal;
    QRect Bounds{276, 149, 696, 480};
    // The editing mode to set once the first gradebook is chosen.
    bool EnterNames = false;
};

// The recent files: full paths, most recent first, shown by the six Reopen commands.
class TRecentFiles {
  public:
    static constexpr int kMaxShown = 6;

    const QStringList& Files() const { return files_; }
    // Adds a path read from the settings, duplicates and all.
    void Append(const QString& path) { files_.append(path); }
    // A path was opened or saved: it moves to the top, once, whatever its letter case was
    // before; then the menu is updated.
    void UpdateFile(const QString& path);
    // Drops the entries whose files are gone and all beyond six, then shows the rest in the
    // Reopen commands (their captions are the full paths) and hides the unused commands.
    void UpdateMenu();
    // The six Reopen commands, for recent entries 0 to 5.
    void SetReopenActions(const QList<QAction*>& actions) { actions_ = actions; }

  private:
    QStringList files_;
    QList<QAction*> actions_;
};

// Everything the settings rows feed.
struct TEditorSettingsParts {
    EditorSettings& Editor;
    TDataSettings& Data;
    TViewSettings& View;
    TRecentFiles& Recent;
};

// Reads every row of the editor's settings in order. Damaged default letter tables keep the
// previous ones; their message is returned (empty when all went well) after every other row
// was read.
QString LoadEditorSettings(const TSettingsStore& store, const QString& programFolder,
                           const TEditorSettingsParts& parts);

// What is written at a close besides the parts: the open gradebook's file and letter tables.
struct TOpenBookState {
    QString FileName;
    const TRealList& LetterValues;
    const TRealList& LetterScale;
};

// Writes every row of the editor's settings in order and flushes the store; false when the
// store could not be written.
bool SaveEditorSettings(TSettingsStore& store, const TEditorSettingsParts& parts,
                        const TOpenBookState& book);

}  // namespace tq
