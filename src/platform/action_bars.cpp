/*
 * Builds a main window's actions, menu bar and toolbar from a list of commands and a layout tree
 * of commands, separators and menus, and reads and writes that tree as JSON files. TActionBars
 * makes one QAction per command when it is constructed. SetLayout then drops any entry that names
 * an unknown command and rebuilds the menus and the toolbar; loading a file and the customize
 * dialog both go through it. Icons come from the theme when it has them, otherwise from drawn
 * pictograms or badges of initials. Command states are refreshed through a caller-supplied updater
 * before a menu shows and after each command runs. An event filter sends status tips to a hint
 * handler and gives enabled command shortcuts priority over editors.
 */
#include "action_bars.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <memory>

#include "customize_dialog.h"
#include "paths.h"
#include "prompter.h"

namespace tq {

namespace {

// Splits a command hint into its tooltip part and its status-tip part.
const QChar kHintSeparator = QLatin1Char('|');
// LayoutToJson writes this name and the version into every layout file.
const QString kFormatName = QStringLiteral("Tallyquill menus and toolbar");
constexpr int kFormatVersion = 1;
// Layout files are small; these bounds keep a damaged one from costing much.
constexpr qint64 kMaxLayoutFileSize = 1024 * 1024;
// The top-level lists are read at depth 0 and each menu's entries one level deeper. A list deeper
// than this fails the whole file.
constexpr int kMaxMenuDepth = 8;
// One reader counts the entries of the menus and the toolbar together. The same cap also bounds
// the list of command names.
constexpr int kMaxLayoutItems = 5000;

// Drawn icons are designed on a 32 by 32 grid and painted at each size.
constexpr int kIconGrid = 32;
// The pen for every drawn icon is this colour at 1.2 grid units wide.
const QColor kOutline(60, 64, 72);

using TPictogram = void (*)(QPainter&);

// Coordinates are in grid units; DrawnIcon scales the painter to the pixmap size.
void DrawPage(QPainter& painter) {
    painter.setBrush(Qt::white);
    painter.drawPolygon(QPolygonF({{8, 3}, {20, 3}, {26, 9}, {26, 29}, {8, 29}}));
    painter.setBrush(QColor(210, 214, 222));
    painter.drawPolygon(QPolygonF({{20, 3}, {20, 9}, {26, 9}}));
}

void DrawFolder(QPainter& painter) {
    painter.setBrush(QColor(214, 165, 54));
    painter.drawPolygon(QPolygonF({{3, 7}, {12, 7}, {15, 10}, {27, 10}, {27, 27}, {3, 27}}));
    painter.setBrush(QColor(246, 205, 98));
    painter.drawPolygon(QPolygonF({{7, 14}, {30, 14}, {26, 27}, {3, 27}}));
}

void DrawDisk(QPainter& painter) {
    painter.setBrush(QColor(52, 101, 164));
    painter.drawRoundedRect(QRectF(4, 4, 24, 24), 3, 3);
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(9, 4, 14, 9));
    painter.drawRect(QRectF(8, 18, 16, 10));
}

void DrawPrinter(QPainter& painter) {
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(9, 3, 14, 10));
    painter.setBrush(QColor(136, 138, 133));
    painter.drawRoundedRect(QRectF(3, 11, 26, 12), 2, 2);
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(9, 19, 14, 10));
}

// Built once, on the first call. DrawnIcon and IconVisibleInMenu both look up icon names here.
const std::map<QString, TPictogram>& Pictograms() {
    static const std::map<QString, TPictogram> pictograms = {
        {QStringLiteral("document-new"), DrawPage},
        {QStringLiteral("document-open"), DrawFolder},
        {QStringLiteral("document-save"), DrawDisk},
        {QStringLiteral("document-print"), DrawPrinter},
    };
    return pictograms;
}

// Up to two initials of a caption: "&Grade Properties" gives "GP".
QString Initials(const QString& caption) {
    // The '&' mnemonic markers and any "..." are removed before the words are split.
    QString plain = caption;
    plain.remove(QLatin1Char('&')).remove(QStringLiteral("..."));
    QString initials;
    for (const QString& word : plain.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // Only the first two words that begin with a letter or digit count. An empty caption gives
        // no initials, and the badge is then drawn without text.
        if (initials.size() < 2 && word.front().isLetterOrNumber()) {
            initials += word.front().toUpper();
        }
    }
    return initials;
}

// A coloured badge with the caption's initials, the colour following the caption.
void DrawBadge(QPainter& painter, const QString& caption) {
    static const QColor colours[] = {{52, 101, 164}, {78, 154, 6},   {206, 92, 0}, {117, 80, 123},
                                     {164, 0, 0},    {32, 128, 128}, {143, 89, 2}, {85, 87, 83}};
    // The caption's hash picks one of eight colours, so equal captions share a colour.
    const QColor colour = colours[qHash(caption) % std::size(colours)];
    painter.setBrush(colour);
    painter.setPen(colour.darker(130));
    painter.drawRoundedRect(QRectF(2.5, 2.5, 27, 27), 6, 6);
    const QString initials = Initials(caption);
    QFont font = painter.font();
    font.setBold(true);
    // Two initials get a smaller font so that they fit inside the 27-unit badge.
    font.setPixelSize(initials.size() > 1 ? 13 : 17);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(0, 0, kIconGrid, kIconGrid), Qt::AlignCenter, initials);
}

// The pixmap starts transparent, so only the shapes show. The scale maps the 32-unit grid onto the
// pixmap: a 16-pixel icon is drawn at 0.5.
QPixmap DrawnIcon(const QString& iconName, const QString& caption, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(qreal(size) / kIconGrid, qreal(size) / kIconGrid);
    painter.setPen(QPen(kOutline, 1.2));
    const auto pictogram = Pictograms().find(iconName);
    if (pictogram != Pictograms().end()) {
        pictogram->second(painter);
    } else {
        DrawBadge(painter, caption);
    }
    return pixmap;
}

// Theme icons and pictograms show in menus too; a badge of initials only repeats the caption
// beside it, and a check mark needs the place of the icon.
bool IconVisibleInMenu(const TCommand& command) {
    // Checkable and grouped commands show no menu icon, so the check mark has room. A command
    // without an icon name would only get a badge.
    if (command.Checkable || command.Group > 0 || command.IconName.isEmpty()) return false;
    return QIcon::hasThemeIcon(command.IconName) || Pictograms().count(command.IconName) > 0;
}

// --- layout files ---

QJsonArray ItemsToJson(const std::vector<TLayoutItem>& items);

// A command's caption is written only when it has one of its own. A menu writes its entries
// recursively, and a separator is just a flag.
QJsonObject ItemToJson(const TLayoutItem& item) {
    QJsonObject object;
    switch (item.Kind) {
        case TLayoutItemKind::likCommand:
            object[QStringLiteral("Command")] = item.Command;
            if (!item.Caption.isEmpty()) object[QStringLiteral("Caption")] = item.Caption;
            break;
        case TLayoutItemKind::likSeparator:
            object[QStringLiteral("Separator")] = true;
            break;
        case TLayoutItemKind::likMenu:
            object[QStringLiteral("Menu")] = item.Caption;
            if (item.Hidden) object[QStringLiteral("Hidden")] = true;
            object[QStringLiteral("Items")] = ItemsToJson(item.Items);
            break;
    }
    return object;
}

QJsonArray ItemsToJson(const std::vector<TLayoutItem>& items) {
    QJsonArray array;
    for (const TLayoutItem& item : items) array.append(ItemToJson(item));
    return array;
}

// Reads the entries of layout files, trusting nothing in them.
class TLayoutReader {
  public:
    // `where` names the list for error messages, for example "entry 3 of the menu "File"". The
    // first error stops all reading, and `count_` keeps counting across every call on the same
    // reader.
    bool ReadItems(const QJsonValue& value, int depth, const QString& where,
                   std::vector<TLayoutItem>& items) {
        if (!value.isArray()) return Fail(where + QStringLiteral(" has no list of entries"));
        if (depth > kMaxMenuDepth) return Fail(where + QStringLiteral(" is nested too deeply"));
        const QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            if (++count_ > kMaxLayoutItems) return Fail(QStringLiteral("it has too many entries"));
            TLayoutItem item;
            const QString entry = QStringLiteral("entry %1 of %2").arg(i + 1).arg(where);
            if (!ReadItem(array[i], depth, entry, item)) return false;
            items.push_back(std::move(item));
        }
        return true;
    }

    const QString& Error() const { return error_; }

  private:
    bool ReadItem(const QJsonValue& value, int depth, const QString& where, TLayoutItem& item) {
        // A value that is not an object becomes an empty object and ends in Fail. The keys are
        // tried in order, so an object with both "Command" and "Menu" is read as a command.
        const QJsonObject object = value.toObject();
        if (object.value(QStringLiteral("Command")).isString()) {
            item = TLayoutItem::CommandItem(object.value(QStringLiteral("Command")).toString(),
                                            object.value(QStringLiteral("Caption")).toString());
            return true;
        }
        if (object.value(QStringLiteral("Separator")).toBool()) {
            item = TLayoutItem::Separator();
            return true;
        }
        if (object.value(QStringLiteral("Menu")).isString()) {
            const QString title = object.value(QStringLiteral("Menu")).toString();
            // The menu item is stored first and its entries are then read straight into it; if
            // that fails, the caller drops the item.
            item = TLayoutItem::Menu(title, {}, object.value(QStringLiteral("Hidden")).toBool());
            return ReadItems(object.value(QStringLiteral("Items")), depth + 1,
                             QStringLiteral("the menu \"%1\"").arg(title), item.Items);
        }
        return Fail(where + QStringLiteral(" is not a command, a separator or a menu"));
    }

    bool Fail(const QString& error) {
        error_ = error;
        return false;
    }

    int count_ = 0;
    QString error_;
};

// Every top-level entry of the menu bar must be a menu. The toolbar may hold any kind, but
// RebuildToolBar uses only its commands and separators.
bool AllMenus(const std::vector<TLayoutItem>& items) {
    return std::all_of(items.begin(), items.end(), [](const TLayoutItem& item) {
        return item.Kind == TLayoutItemKind::likMenu;
    });
}

}  // namespace

// "Save|Saves the report" gives "Save"; a hint without '|' is returned whole.
QString ShortHint(const QString& hint) { return hint.section(kHintSeparator, 0, 0); }

// For "Save|Saves the report" this gives "Saves the report", and a hint without '|' is returned
// whole, so both parts are then the same text.
QString LongHint(const QString& hint) {
    const qsizetype separator = hint.indexOf(kHintSeparator);
    return separator < 0 ? hint : hint.mid(separator + 1);
}

QIcon CommandIcon(const QString& iconName, const QString& caption) {
    // Without a theme icon, pixmaps are drawn at four sizes so that QIcon can pick the closest
    // one.
    if (!iconName.isEmpty() && QIcon::hasThemeIcon(iconName)) return QIcon::fromTheme(iconName);
    QIcon icon;
    for (int size : {16, 24, 32, 48}) icon.addPixmap(DrawnIcon(iconName, caption, size));
    return icon;
}

TLayoutItem TLayoutItem::CommandItem(const QString& command, const QString& caption) {
    TLayoutItem item;
    item.Kind = TLayoutItemKind::likCommand;
    item.Command = command;
    item.Caption = caption;
    return item;
}

TLayoutItem TLayoutItem::Separator() { return TLayoutItem(); }

TLayoutItem TLayoutItem::Menu(const QString& title, std::vector<TLayoutItem> items, bool hidden) {
    TLayoutItem item;
    item.Kind = TLayoutItemKind::likMenu;
    item.Caption = title;
    item.Hidden = hidden;
    item.Items = std::move(items);
    return item;
}

// When several menus share a title, the first one is returned.
const TLayoutItem* TActionLayout::FindMenu(const QString& title) const {
    for (const TLayoutItem& menu : Menus) {
        if (menu.Caption == title) return &menu;
    }
    return nullptr;
}

QByteArray LayoutToJson(const TActionLayout& layout) {
    QJsonObject root;
    root[QStringLiteral("Format")] = kFormatName;
    root[QStringLiteral("Version")] = kFormatVersion;
    root[QStringLiteral("Menus")] = ItemsToJson(layout.Menus);
    root[QStringLiteral("ToolBar")] = ItemsToJson(layout.ToolBar);
    // SaveLayoutFile fills this list with every command name. An empty list is left out of the
    // file.
    if (!layout.Commands.isEmpty())
        root[QStringLiteral("Commands")] = QJsonArray::fromStringList(layout.Commands);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool LayoutFromJson(const QByteArray& json, TActionLayout& layout, QString& error) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // The message gives the parser's reason and the character offset.
    if (parseError.error != QJsonParseError::NoError) {
        error = QStringLiteral("%1 at character %2")
                    .arg(parseError.errorString())
                    .arg(parseError.offset);
        return false;
    }
    // A document that is not an object gives an empty root, so reading fails on the missing
    // "Menus" list.
    const QJsonObject root = document.object();
    TActionLayout read;
    TLayoutReader reader;
    // The menus are read before the toolbar, and the error reported is the first one found.
    if (!reader.ReadItems(root.value(QStringLiteral("Menus")), 0, QStringLiteral("the menus"),
                          read.Menus) ||
        !reader.ReadItems(root.value(QStringLiteral("ToolBar")), 0, QStringLiteral("the toolbar"),
                          read.ToolBar)) {
        error = reader.Error();
        return false;
    }
    if (!AllMenus(read.Menus)) {
        error = QStringLiteral("the menu bar holds entries that are not menus");
        return false;
    }
    // Only a list of names says which commands the file's program had; anything else says
    // nothing, and every command missing from the menus then counts as new.
    for (const QJsonValue& name : root.value(QStringLiteral("Commands")).toArray()) {
        // Entries that are not strings are skipped, and at most kMaxLayoutItems names are kept.
        if (read.Commands.size() >= kMaxLayoutItems) break;
        if (name.isString()) read.Commands << name.toString();
    }
    // `layout` is replaced only when the whole file was read; on any failure it is left as it was.
    layout = std::move(read);
    return true;
}

TLayoutFileState ReadLayoutFile(const QString& path, TActionLayout& layout, QString& error) {
    QFile file(path);
    // A missing file is not an error, and `error` is left untouched.
    if (!file.exists()) return TLayoutFileState::lfsMissing;
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return TLayoutFileState::lfsDamaged;
    }
    // The size is checked after opening, and the read is also capped at the same limit.
    if (file.size() > kMaxLayoutFileSize) {
        error = QStringLiteral("the file is too large");
        return TLayoutFileState::lfsDamaged;
    }
    return LayoutFromJson(file.read(kMaxLayoutFileSize), layout, error)
               ? TLayoutFileState::lfsRead
               : TLayoutFileState::lfsDamaged;
}

bool WriteLayoutFile(const QString& path, const TActionLayout& layout, QString& error) {
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(LayoutToJson(layout)) < 0 ||
        !file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

QString DefaultLayoutPath() {
    return QDir(ProgramFolder()).absoluteFilePath(QStringLiteral("Default.cfg"));
}

QString CustomizedLayoutPath() {
    return QDir(DocumentsFolder()).absoluteFilePath(QStringLiteral("Customize.cfg"));
}

// The actions must exist before SetLayout, because WithKnownCommands drops every entry whose
// command has no action.
TActionBars::TActionBars(QMainWindow* window, const std::vector<TCommand>& commands,
                         TActionLayout builtInLayout)
    : QObject(window),
      window_(window),
      toolBar_(new QToolBar(QStringLiteral("Toolbar"), window)),
      commands_(commands),
      builtInLayout_(std::move(builtInLayout)) {
    // QMainWindow::saveState and restoreState identify toolbars by their object name.
    toolBar_->setObjectName(QStringLiteral("ToolBar1"));
    toolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    window_->addToolBar(toolBar_);
    for (const TCommand& command : commands_) actions_[command.Name] = MakeAction(command);
    window_->installEventFilter(this);
    SetLayout(builtInLayout_);
}

QAction* TActionBars::Action(const QString& name) const {
    const auto action = actions_.find(name);
    return action == actions_.end() ? nullptr : action->second;
}

QList<QAction*> TActionBars::Actions() const {
    QList<QAction*> actions;
    for (const TCommand& command : commands_) actions << Action(command.Name);
    return actions;
}

// menus_ holds QPointers, so a menu deleted elsewhere reads as null and is skipped.
QMenu* TActionBars::Menu(const QString& title) const {
    for (const QPointer<QMenu>& menu : menus_) {
        if (menu && menu->title() == title) return menu;
    }
    return nullptr;
}

void TActionBars::SetLayout(const TActionLayout& layout) {
    layout_ = WithKnownCommands(layout);
    RebuildMenuBar();
    RebuildToolBar();
}

void TActionBars::SetHiddenMenusShown(bool shown) {
    hiddenMenusShown_ = shown;
    // menus_ is built in the order of layout_.Menus, so index i refers to the same menu in both.
    // The bound on both sizes guards against any mismatch.
    for (std::size_t i = 0; i < menus_.size() && i < layout_.Menus.size(); ++i) {
        if (menus_[i]) menus_[i]->menuAction()->setVisible(shown || !layout_.Menus[i].Hidden);
    }
}

QMenu* TActionBars::CreatePopupMenu(const QString& title, QWidget* parent) {
    auto* menu = new QMenu(title, parent);
    // A title that is not in the layout gives an empty menu. The caller owns the returned menu.
    if (const TLayoutItem* source = layout_.FindMenu(title)) FillMenu(menu, source->Items);
    return menu;
}

void TActionBars::ShowPopupMenu(const QString& title, const QPoint& globalPosition) {
    // The menu is deleted when exec returns and this function ends.
    const std::unique_ptr<QMenu> menu(CreatePopupMenu(title, window_));
    menu->exec(globalPosition);
}

void TActionBars::SetStateUpdater(std::function<void()> updater) {
    stateUpdater_ = std::move(updater);
}

void TActionBars::RefreshStates() {
    if (stateUpdater_) stateUpdater_();
}

void TActionBars::SetHintHandler(std::function<void(const QString&)> handler) {
    hintHandler_ = std::move(handler);
}

bool TActionBars::SaveLayoutFile(const QString& path) const {
    // Every current command name is recorded, so a later WithNewCommands can tell commands the
    // user removed from commands added since.
    TActionLayout saved = layout_;
    for (const TCommand& command : commands_) saved.Commands << command.Name;
    QString error;
    // The error text is discarded; only success or failure is reported.
    return WriteLayoutFile(path, saved, error);
}

TLayoutFileState TActionBars::LoadLayoutFile(const QString& path) {
    TActionLayout read;
    QString error;
    const TLayoutFileState state = ReadLayoutFile(path, read, error);
    if (state == TLayoutFileState::lfsRead) {
        // New commands are merged in first, and SetLayout then drops the commands this program
        // does not know.
        SetLayout(WithNewCommands(std::move(read)));
    } else if (state == TLayoutFileState::lfsDamaged) {
        // A damaged file falls back to the built-in layout with a warning. A missing file leaves
        // the current layout unchanged and shows no message.
        SetLayout(builtInLayout_);
        Prompter().Warning(tr("The menu and toolbar layout \"%1\" could not be read: %2.\r"
                              "The standard menus and toolbar are used.")
                               .arg(QDir::toNativeSeparators(path), error));
    }
    return state;
}

bool TActionBars::Customize() {
    TCustomizeDialog dialog(window_);
    dialog.Load(Actions(), layout_, builtInLayout_);
    // Hidden menus are shown while the dialog is open and hidden again afterwards, whether or not
    // it was accepted.
    SetHiddenMenusShown(true);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    SetHiddenMenusShown(false);
    if (accepted) SetLayout(dialog.Layout());
    return accepted;
}

void TActionBars::PreferCommandShortcuts(QWidget* editor) { editor->installEventFilter(this); }

bool TActionBars::eventFilter(QObject* watched, QEvent* event) {
    // Status tips that reach the window go to the hint handler, and returning true stops any
    // further handling.
    if (event->type() == QEvent::StatusTip && watched == window_ && hintHandler_) {
        hintHandler_(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    // Only widgets passed to PreferCommandShortcuts are watched besides the window, so this
    // applies to editors.
    if (event->type() == QEvent::ShortcutOverride && watched != window_ &&
        IsCommandShortcut(event)) {
        // Left unaccepted, the key goes to the window's shortcuts instead of the editor.
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

QAction* TActionBars::MakeAction(const TCommand& command) {
    // The action is parented to the window and added to it, so its shortcut works even when it is
    // in no visible menu or toolbar.
    auto* action = new QAction(command.Caption, window_);
    action->setObjectName(command.Name);
    if (!command.Shortcut.isEmpty()) {
        // PortableText reads shortcut strings such as "Ctrl+S" the same way in every locale.
        action->setShortcut(QKeySequence(command.Shortcut, QKeySequence::PortableText));
    }
    if (!command.Hint.isEmpty()) {
        action->setToolTip(ShortHint(command.Hint));
        action->setStatusTip(LongHint(command.Hint));
    }
    action->setIcon(CommandIcon(command.IconName, command.Caption));
    action->setIconVisibleInMenu(IconVisibleInMenu(command));
    // Commands with a Group above 0 share one QActionGroup per group number. A QActionGroup is
    // exclusive by default, so only one of them is checked at a time.
    action->setCheckable(command.Checkable || command.Group > 0);
    action->setChecked(command.Checked);
    if (command.Group > 0) {
        // The reference stores the new group in groups_ for the next command of the same number.
        QActionGroup*& group = groups_[command.Group];
        if (!group) group = new QActionGroup(this);
        group->addAction(action);
    }
    // A command may change what the check marks show.
    connect(action, &QAction::triggered, this,
            [this] { QTimer::singleShot(0, this, &TActionBars::RefreshStates); });
    window_->addAction(action);
    return action;
}

void TActionBars::FillMenu(QMenu* menu, const std::vector<TLayoutItem>& items) {
    // Every menu and submenu refreshes the command states just before it appears.
    connect(menu, &QMenu::aboutToShow, this, &TActionBars::RefreshStates);
    for (const TLayoutItem& item : items) {
        switch (item.Kind) {
            case TLayoutItemKind::likCommand:
                AddCommandEntry(menu, item);
                break;
            case TLayoutItemKind::likSeparator:
                menu->addSeparator();
                break;
            case TLayoutItemKind::likMenu:
                FillMenu(menu->addMenu(item.Caption), item.Items);
                break;
        }
    }
}

// An entry with a caption of its own is a stand-in that mirrors the command's state and runs
// it; the shortcut is shown after a tab, so it stays the command's alone.
void TActionBars::AddCommandEntry(QMenu* menu, const TLayoutItem& item) {
    QAction* action = Action(item.Command);
    // Action(item.Command) is not null here because SetLayout has already removed entries naming
    // unknown commands.
    if (item.Caption.isEmpty() || item.Caption == action->text()) {
        menu->addAction(action);
        return;
    }
    // The entry belongs to the menu and is deleted with it, which also ends its connections.
    auto* entry = new QAction(menu);
    const auto mirror = [entry, action, caption = item.Caption] {
        const QString keys = action->shortcut().toString(QKeySequence::NativeText);
        entry->setText(keys.isEmpty() ? caption : caption + QLatin1Char('\t') + keys);
        entry->setIcon(action->icon());
        entry->setIconVisibleInMenu(action->isIconVisibleInMenu());
        entry->setCheckable(action->isCheckable());
        entry->setChecked(action->isChecked());
        entry->setEnabled(action->isEnabled());
        entry->setVisible(action->isVisible());
        entry->setStatusTip(action->statusTip());
    };
    mirror();
    // With the entry as context, this connection ends when the entry is deleted.
    connect(action, &QAction::changed, entry, mirror);
    // The entry is mirrored again right after the command runs, so it shows the state the command
    // left.
    connect(entry, &QAction::triggered, action, [action, mirror] {
        action->trigger();
        mirror();
    });
    menu->addAction(entry);
}

// Old menus go later: the command that asked for the rebuild may be running from one of them.
void TActionBars::RebuildMenuBar() {
    QMenuBar* bar = window_->menuBar();
    for (const QPointer<QMenu>& menu : menus_) {
        if (!menu) continue;
        bar->removeAction(menu->menuAction());
        menu->deleteLater();
    }
    // The old menus are removed from the bar at once and deleted later; from here on menus_ lists
    // only the new ones.
    menus_.clear();
    for (const TLayoutItem& item : layout_.Menus) {
        auto* menu = new QMenu(item.Caption, bar);
        FillMenu(menu, item.Items);
        bar->addMenu(menu);
        menus_.emplace_back(menu);
    }
    // The new menus take the current hidden-menu setting.
    SetHiddenMenusShown(hiddenMenusShown_);
}

void TActionBars::RebuildToolBar() {
    // Menu entries in the toolbar layout are ignored; only commands and separators appear.
    toolBar_->clear();
    for (const TLayoutItem& item : layout_.ToolBar) {
        if (item.Kind == TLayoutItemKind::likCommand) toolBar_->addAction(Action(item.Command));
        if (item.Kind == TLayoutItemKind::likSeparator) toolBar_->addSeparator();
    }
}

bool TActionBars::IsCommandShortcut(QEvent* event) const {
    // The pressed keys are compared with every shortcut of every enabled action. Keys that belong
    // to disabled commands are left to the editor.
    const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
    for (const auto& [name, action] : actions_) {
        if (action->isEnabled() && action->shortcuts().contains(pressed)) return true;
    }
    return false;
}

// The lambda calls itself through the std::function it is stored in. The result keeps no Commands
// list, and a menu is kept even when all its commands are dropped.
TActionLayout TActionBars::WithKnownCommands(const TActionLayout& layout) const {
    const std::function<std::vector<TLayoutItem>(const std::vector<TLayoutItem>&)> known =
        [this, &known](const std::vector<TLayoutItem>& items) {
            std::vector<TLayoutItem> kept;
            for (const TLayoutItem& item : items) {
                if (item.Kind == TLayoutItemKind::likCommand && !Action(item.Command)) continue;
                kept.push_back(item);
                kept.back().Items = known(item.Items);
            }
            return kept;
        };
    TActionLayout result;
    result.Menus = known(layout.Menus);
    result.ToolBar = known(layout.ToolBar);
    return result;
}

namespace {

// Submenus are searched recursively.
bool MentionsCommand(const std::vector<TLayoutItem>& items, const QString& command) {
    return std::any_of(items.begin(), items.end(), [&command](const TLayoutItem& item) {
        return (item.Kind == TLayoutItemKind::likCommand && item.Command == command) ||
               MentionsCommand(item.Items, command);
    });
}

// The same command, or a submenu of the same title.
bool SameEntry(const TLayoutItem& a, const TLayoutItem& b) {
    if (a.Kind != b.Kind) return false;
    if (a.Kind == TLayoutItemKind::likCommand) return a.Command == b.Command;
    // Two separators never count as the same entry, so InsertionPoint passes over them.
    return a.Kind == TLayoutItemKind::likMenu && a.Caption == b.Caption;
}

// Where a command new to `menu` goes: after the nearest entry before it in the built-in menu
// that `menu` also has, else first.
std::size_t InsertionPoint(const std::vector<TLayoutItem>& menu,
                           const std::vector<TLayoutItem>& builtIn, std::size_t builtInIndex) {
    // `k` runs from builtInIndex - 1 down to 0. For example, with built-in [New, Open, Save,
    // Print], the user's menu [New, Print] and Save at index 2: Open is not found, New is found at
    // 0, so Save goes to index 1, giving [New, Save, Print].
    for (std::size_t k = builtInIndex; k-- > 0;) {
        for (std::size_t i = 0; i < menu.size(); ++i) {
            if (SameEntry(menu[i], builtIn[k])) return i + 1;
        }
    }
    return 0;
}

}  // namespace

// A layout file written by an earlier version lacks the commands added since: they join the
// menus where the built-in layout puts them. Commands the file's program had and the user took
// out stay out, and menus the user removed are not brought back.
TActionLayout TActionBars::WithNewCommands(TActionLayout layout) const {
    // A command is fresh only if the file neither lists it nor places it anywhere. When the file
    // has no Commands list, every command missing from its menus and toolbar is treated as fresh.
    QStringList fresh;
    for (const TCommand& command : commands_) {
        if (!layout.Commands.contains(command.Name) &&
            !MentionsCommand(layout.Menus, command.Name) &&
            !MentionsCommand(layout.ToolBar, command.Name))
            fresh << command.Name;
    }
    for (const TLayoutItem& builtInMenu : builtInLayout_.Menus) {
        const auto menu = std::find_if(layout.Menus.begin(), layout.Menus.end(),
                                       [&builtInMenu](const TLayoutItem& item) {
                                           return item.Caption == builtInMenu.Caption;
                                       });
        // Menus are matched by title. A menu the user removed gets nothing back, and commands
        // inside built-in submenus are not inserted.
        if (menu == layout.Menus.end()) continue;
        const std::vector<TLayoutItem>& builtIn = builtInMenu.Items;
        for (std::size_t k = 0; k < builtIn.size(); ++k) {
            if (builtIn[k].Kind != TLayoutItemKind::likCommand ||
                !fresh.contains(builtIn[k].Command))
                continue;
            const auto at = static_cast<std::ptrdiff_t>(InsertionPoint(menu->Items, builtIn, k));
            // Insertions follow the built-in order, and each new entry is seen by the next
            // InsertionPoint search.
            menu->Items.insert(menu->Items.begin() + at, builtIn[k]);
        }
    }
    return layout;
}

}  // namespace tq
