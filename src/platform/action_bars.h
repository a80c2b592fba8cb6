#pragma once
// Commands as actions owned by a main window, and the action bars built from a layout: the
// menu bar (with menus kept out of sight, such as the table's "&Popup" menu), the toolbar and
// popup menus. Layouts are stored as JSON layout files and edited in a customization dialog.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <vector>

class QAction;
class QActionGroup;
class QIcon;
class QMainWindow;
class QMenu;
class QToolBar;
class QWidget;

namespace tq {

// One command of a program's command table.
struct TCommand {
    // The action's object name, e.g. "NewAction".
    QString Name;
    // With its access key, e.g. "E&xit".
    QString Caption;
    // Portable key text, e.g. "Ctrl+N", "Alt+S"; empty for none.
    QString Shortcut;
    // "tooltip|long hint"; a hint without "|" is both.
    QString Hint;
    // A name of the desktop's icon theme ("document-new"); a drawn icon stands in for it
    // where the theme has none.
    QString IconName;
    bool Checkable = false;
    bool Checked = false;
    // Commands of one group above 0 are radio items: one of them is checked.
    int Group = 0;
};

// The part of a hint before "|" (the whole hint when it has none).
QString ShortHint(const QString& hint);
// The part of a hint after "|" (the whole hint when it has none).
QString LongHint(const QString& hint);
// The icon of a theme name, else one drawn for the command from its caption.
QIcon CommandIcon(const QString& iconName, const QString& caption);

enum class TLayoutItemKind { likCommand, likSeparator, likMenu };

// An entry of a menu or of the toolbar.
struct TLayoutItem {
    TLayoutItemKind Kind = TLayoutItemKind::likSeparator;
    // Commands: the command's name.
    QString Command;
    // Commands: the caption in this place (empty: the command's own); menus: the title.
    QString Caption;
    // Top-level menus: kept out of the menu bar ("&Popup").
    bool Hidden = false;
    // Menus: their entries.
    std::vector<TLayoutItem> Items;

    static TLayoutItem CommandItem(const QString& command, const QString& caption = {});
    static TLayoutItem Separator();
    static TLayoutItem Menu(const QString& title, std::vector<TLayoutItem> items,
                            bool hidden = false);

    friend bool operator==(const TLayoutItem&, const TLayoutItem&) = default;
};

// The menus of the menu bar (each a likMenu item) and the toolbar's entries.
struct TActionLayout {
    std::vector<TLayoutItem> Menus;
    std::vector<TLayoutItem> ToolBar;
    // The commands the program had when the layout file was written (empty when the file does
    // not say). Commands of a later version that are not among them are new, not removed.
    QStringList Commands;

    // The top-level menu with this title, null when there is none.
    const TLayoutItem* FindMenu(const QString& title) const;

    friend bool operator==(const TActionLayout&, const TActionLayout&) = default;
};

// The layout as the text of a layout file.
QByteArray LayoutToJson(const TActionLayout& layout);
// Reads the text of a layout file; false with a reason in `error` when it is damaged.
bool LayoutFromJson(const QByteArray& json, TActionLayout& layout, QString& error);

enum class TLayoutFileState { lfsRead, lfsMissing, lfsDamaged };
// Reads a layout file; `error` tells why a file could not be read.
TLayoutFileState ReadLayoutFile(const QString& path, TActionLayout& layout, QString& error);
// Writes a layout file completely or not at all; false with a reason in `error`.
bool WriteLayoutFile(const QString& path, const TActionLayout& layout, QString& error);

// The layout shipped beside the program ("Default.cfg").
QString DefaultLayoutPath();
// The per-user layout file written at every close ("Customize.cfg" in the user's gradebook
// folder, which is per user and writable, unlike the program folder).
QString CustomizedLayoutPath();

class TActionBars : public QObject {
    Q_OBJECT
  public:
    // Makes one action per command, owned by `window` and active in all of it, and builds
    // the menu bar and the toolbar from `builtInLayout`.
    TActionBars(QMainWindow* window, const std::vector<TCommand>& commands,
                TActionLayout builtInLayout);

    // The action of a command; null for an unknown name.
    QAction* Action(const QString& name) const;
    // The actions in the order of the command table.
    QList<QAction*> Actions() const;
    const TActionLayout& Layout() const { return layout_; }
    const TActionLayout& BuiltInLayout() const { return builtInLayout_; }
    QToolBar* ToolBar() const { return toolBar_; }
    // The top-level menu of the menu bar with this title, null when there is none.
    QMenu* Menu(const QString& title) const;

    // Rebuilds the menu bar and the toolbar from `layout`; entries naming no command of the
    // table are left out.
    void SetLayout(const TActionLayout& layout);
    // Shows the hidden menus in the menu bar (while the layout is being customized).
    void SetHiddenMenusShown(bool shown);

    // A new popup menu, owned by the caller, with the entries of the layout's menu `title`.
    QMenu* CreatePopupMenu(const QString& title, QWidget* parent);
    // Refreshes the command states, then shows the popup menu of `title` at `globalPosition`
    // and runs the command chosen.
    void ShowPopupMenu(const QString& title, const QPoint& globalPosition);

    // Sets the check marks and enabled states of the commands; runs before every menu shows
    // and when the command states are refreshed.
    void SetStateUpdater(std::function<void()> updater);
    void RefreshStates();
    // Receives the long hint of the command under the mouse (empty when it leaves), in place
    // of the main window's status bar message.
    void SetHintHandler(std::function<void(const QString&)> handler);

    // Writes the layout; false (nothing changed) when the file cannot be written.
    bool SaveLayoutFile(const QString& path) const;
    // Uses the layout of a layout file, with the commands the file's program did not have yet
    // added where the built-in layout has them. A missing file changes nothing; a damaged one
    // is reported in a message box and the built-in layout is used.
    TLayoutFileState LoadLayoutFile(const QString& path);

    // The customization dialog, with the hidden menus shown in the menu bar while it is open;
    // true when it was closed with OK and its layout was applied.
    bool Customize();

    // Lets the command shortcuts act before `editor` takes the key for itself (Ctrl+C in a
    // line editor runs the command that has Ctrl+C, not Copy).
    void PreferCommandShortcuts(QWidget* editor);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QAction* MakeAction(const TCommand& command);
    void FillMenu(QMenu* menu, const std::vector<TLayoutItem>& items);
    void AddCommandEntry(QMenu* menu, const TLayoutItem& item);
    void RebuildMenuBar();
    void RebuildToolBar();
    bool IsCommandShortcut(QEvent* event) const;
    TActionLayout WithKnownCommands(const TActionLayout& layout) const;
    TActionLayout WithNewCommands(TActionLayout layout) const;

    QMainWindow* window_;
    QToolBar* toolBar_;
    std::vector<TCommand> commands_;
    std::map<QString, QAction*> actions_;
    std::map<int, QActionGroup*> groups_;
    TActionLayout builtInLayout_;
    TActionLayout layout_;
    std::vector<QPointer<QMenu>> menus_;
    bool hiddenMenusShown_ = false;
    std::function<void()> stateUpdater_;
    std::function<void(const QString&)> hintHandler_;
};

}  // namespace tq
