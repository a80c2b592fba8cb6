/*
 * Maps the editor's preferences, view state, window place and recent files to named rows of the
 * settings store. LoadEditorSettings runs the Load helpers in a fixed order, filling the structs
 * passed in TEditorSettingsParts. SaveEditorSettings runs the matching Save helpers and then
 * flushes the store. TRecentFiles keeps the recent-path list and copies it into the Reopen actions
 * given by SetReopenActions. A damaged letter-scale table does not stop loading; its message is
 * returned instead.
 */
#include "editor_settings.h"

#include <QAction>
#include <QFileInfo>

#include "gbglobals.h"
#include "gbutils.h"
#include "settings_store.h"

namespace tq {

namespace {

// Section names: "Startup" and "Start Up" are two different sections.
const QString kStartup = QStringLiteral("Startup");
// "Start Up" holds Darken Lines and Window State, while "Startup" holds With Last and Last
// Gradebook.
const QString kStartUp = QStringLiteral("Start Up");
const QString kDisplayOptions = QStringLiteral("Display Options");
const QString kViewMenu = QStringLiteral("View Menu");
const QString kDisplayFont = QStringLiteral("Display Font");
const QString kWindow = QStringLiteral("Window");
const QString kFileHistory = QStringLiteral("File History");

// "File Path 0" to "File Path 10" are read; as many as there are recent files are written.
constexpr int kStoredHistoryCount = 11;

// For example, index 3 gives "File Path 3".
QString FilePathValue(int index) { return QStringLiteral("File Path %1").arg(index); }

// A menu caption shows "&" only when it is doubled.
QString MenuCaption(const QString& path) {
    QString caption = path;
    // The caption is a copy, so the stored path keeps single ampersands. For example, "D:\A&B.gbk"
    // becomes "D:\A&&B.gbk" and shows "A&B" instead of underlining "B".
    return caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

void LoadStartup(const TSettingsStore& store, EditorSettings& editor) {
    editor.StartWithLast = store.ReadBool(kStartup, QStringLiteral("With Last"), false);
    editor.LastGradebook = store.ReadText(kStartup, QStringLiteral("Last Gradebook"));
}

void LoadDisplayOptions(const TSettingsStore& store, EditorSettings& editor, TViewSettings& view) {
    editor.NeverShowWizard =
        store.ReadBool(kDisplayOptions, QStringLiteral("Never Show Wizard"), false);
    view.CurveView = store.ReadBool(kDisplayOptions, QStringLiteral("Curve"), true);
    editor.ShowHints = store.ReadBool(kDisplayOptions, QStringLiteral("Show Hints"), true);
    editor.FlatToolbars = store.ReadBool(kDisplayOptions, QStringLiteral("Flat Toolbars"), true);
    editor.Tables2D = store.ReadBool(kDisplayOptions, QStringLiteral("2D Tables"), true);
}

void LoadView(const TSettingsStore& store, TViewSettings& view) {
    view.ShowToolbar = store.ReadBool(kViewMenu, QStringLiteral("Toolbar"), true);
    view.ShowStatusBar = store.ReadBool(kViewMenu, QStringLiteral("Statusbar"), true);
    view.ShowAverages = store.ReadBool(kViewMenu, QStringLiteral("Averages"), true);
    // Darken Lines is read from the "Start Up" section, not from "View Menu".
    view.DarkenLines = store.ReadBool(kStartUp, QStringLiteral("Darken Lines"), false);
    // The present values are the defaults here, so a missing row leaves the field unchanged.
    view.FontName = store.ReadText(kDisplayFont, QStringLiteral("Name"), view.FontName);
    view.FontSize = store.ReadInteger(kDisplayFont, QStringLiteral("Size"), view.FontSize);
    view.WindowState =
        store.ReadInteger(kStartUp, QStringLiteral("Window State"), view.WindowState);
}

void LoadHistory(const TSettingsStore& store, TRecentFiles& recent) {
    // Only paths of existing files are kept, in stored order, duplicates included. Trimming to six
    // is left to UpdateMenu.
    for (int index = 0; index < kStoredHistoryCount; ++index) {
        const QString path = store.ReadText(kFileHistory, FilePathValue(index));
        if (IsExistingFile(path)) recent.Append(path);
    }
}

void LoadBounds(const TSettingsStore& store, TViewSettings& view) {
    // Must run after LoadView, which sets WindowState. When the window is maximized, the stored
    // bounds are skipped and Bounds keeps its present value.
    if (view.WindowState == wsMaximized) return;
    QRect& bounds = view.Bounds;
    // QRect takes left, top, width and height; each missing row falls back to that part of the
    // present bounds.
    bounds = QRect(store.ReadInteger(kWindow, QStringLiteral("Left"), bounds.left()),
                   store.ReadInteger(kWindow, QStringLiteral("Top"), bounds.top()),
                   store.ReadInteger(kWindow, QStringLiteral("Width"), bounds.width()),
                   store.ReadInteger(kWindow, QStringLiteral("Height"), bounds.height()));
}

void SaveStartup(TSettingsStore& store, const EditorSettings& editor, const QString& fileName) {
    store.WriteBool(kStartup, QStringLiteral("With Last"), editor.StartWithLast);
    // An "Untitled" book has no file, so the previous last gradebook stays.
    if (IsExistingFile(fileName)) {
        store.WriteText(kStartup, QStringLiteral("Last Gradebook"), fileName);
    }
}

void SaveWindow(TSettingsStore& store, const TViewSettings& view) {
    store.WriteInteger(kStartUp, QStringLiteral("Window State"), view.WindowState);
    // A maximized window keeps the normal bounds it had before.
    if (view.WindowState == wsMaximized) return;
    store.WriteInteger(kWindow, QStringLiteral("Left"), view.Bounds.left());
    store.WriteInteger(kWindow, QStringLiteral("Top"), view.Bounds.top());
    store.WriteInteger(kWindow, QStringLiteral("Width"), view.Bounds.width());
    store.WriteInteger(kWindow, QStringLiteral("Height"), view.Bounds.height());
}

void SaveHistory(TSettingsStore& store, const TRecentFiles& recent) {
    // The section is cleared first because fewer rows may be written than before. With 8 rows
    // stored and 3 files now, rows 3 to 7 would otherwise stay and be read back at the next load.
    store.DeleteSection(kFileHistory);
    const QStringList& files = recent.Files();
    for (int index = 0; index < files.size(); ++index) {
        store.WriteText(kFileHistory, FilePathValue(index), files[index]);
    }
}

void SaveDisplayOptions(TSettingsStore& store, const EditorSettings& editor,
                        const TViewSettings& view) {
    store.WriteBool(kStartUp, QStringLiteral("Darken Lines"), view.DarkenLines);
    // Enter Names is written here but read back only at the end of LoadEditorSettings.
    store.WriteBool(kDisplayOptions, QStringLiteral("Enter Names"), view.EnterNames);
    store.WriteBool(kDisplayOptions, QStringLiteral("Curve"), view.CurveView);
    store.WriteBool(kDisplayOptions, QStringLiteral("Show Hints"), editor.ShowHints);
    store.WriteBool(kDisplayOptions, QStringLiteral("Flat Toolbars"), editor.FlatToolbars);
    store.WriteBool(kDisplayOptions, QStringLiteral("2D Tables"), editor.Tables2D);
    store.WriteBool(kDisplayOptions, QStringLiteral("Never Show Wizard"), editor.NeverShowWizard);
}

void SaveView(TSettingsStore& store, const TViewSettings& view) {
    store.WriteBool(kViewMenu, QStringLiteral("Toolbar"), view.ShowToolbar);
    store.WriteBool(kViewMenu, QStringLiteral("Statusbar"), view.ShowStatusBar);
    store.WriteBool(kViewMenu, QStringLiteral("Averages"), view.ShowAverages);
    store.WriteInteger(kDisplayFont, QStringLiteral("Size"), view.FontSize);
    store.WriteText(kDisplayFont, QStringLiteral("Name"), view.FontName);
}

}  // namespace

// The empty check comes first; a folder path gives false because only regular files count.
bool IsExistingFile(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

EditorSettings& ProgramEditorSettings() {
    static EditorSettings settings;
    return settings;
}

void TRecentFiles::UpdateFile(const QString& path) {
    // Walking backwards keeps removeAt from skipping entries. "C:\Book.gbk" and "c:\book.gbk"
    // count as one entry, and the new spelling is the one kept.
    for (qsizetype index = files_.size() - 1; index >= 0; --index) {
        if (files_[index].compare(path, Qt::CaseInsensitive) == 0) files_.removeAt(index);
    }
    files_.prepend(path);
    // UpdateMenu can drop the path just added if its file no longer exists.
    UpdateMenu();
}

void TRecentFiles::UpdateMenu() {
    // Missing files go first, so the six kept are the six most recent files that still exist.
    for (qsizetype index = files_.size() - 1; index >= 0; --index) {
        if (!IsExistingFile(files_[index])) files_.removeAt(index);
    }
    while (files_.size() > kMaxShown) files_.removeLast();
    // The loop runs over the actions, not the files. With 4 files, actions 0 to 3 are shown and 4
    // and 5 are hidden; with no actions set, nothing changes.
    for (qsizetype index = 0; index < actions_.size(); ++index) {
        const bool shown = index < files_.size();
        actions_[index]->setVisible(shown);
        if (shown) actions_[index]->setText(MenuCaption(files_[index]));
    }
}

QString LoadEditorSettings(const TSettingsStore& store, const QString& programFolder,
                           const TEditorSettingsParts& parts) {
    LoadDataSettings(store, parts.Data);
    LoadStartup(store, parts.Editor);
    LoadDisplayOptions(store, parts.Editor, parts.View);
    LoadView(store, parts.View);
    LoadHistory(store, parts.Recent);
    // Bounds are read last among the rows because they depend on the WindowState read by LoadView.
    LoadBounds(store, parts.View);
    QString letterError;
    // Only TGradebookError is caught; any other exception still leaves LoadEditorSettings.
    try {
        LoadLetterScales(store, programFolder, parts.Data);
    } catch (const TGradebookError& error) {
        letterError = QString::fromStdString(error.what());
    }
    // This is read even when the letter scales failed, so the editing mode is always loaded.
    parts.View.EnterNames = store.ReadBool(kDisplayOptions, QStringLiteral("Enter Names"), false);
    return letterError;
}

bool SaveEditorSettings(TSettingsStore& store, const TEditorSettingsParts& parts,
                        const TOpenBookState& book) {
    SaveStartup(store, parts.Editor, book.FileName);
    SaveWindow(store, parts.View);
    SaveHistory(store, parts.Recent);
    SaveDataSettings(store, parts.Data);
    SaveDisplayOptions(store, parts.Editor, parts.View);
    SaveView(store, parts.View);
    // The letter tables written are the open book's, given in TOpenBookState, not parts.Data.
    SaveLetterScales(store, book.LetterValues, book.LetterScale);
    // Returns the result of Sync, so a store that could not be written shows up as false.
    return store.Sync();
}

}  // namespace tq
