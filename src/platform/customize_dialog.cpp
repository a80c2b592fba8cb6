/*
 * Edits a private copy of a TActionLayout and hands it back through Layout(). Load stores the
 * commands, the layout and the reset layout, fills the command list (a separator entry first), and
 * then fills the combo of bars. bars_ lists every menu of the menu tree depth first, each by its
 * path of indices, followed by the toolbar. CurrentItems follows the current bar's path into
 * layout_ to reach the vector that the Add, Remove and Move buttons edit. Each edit changes that
 * vector and then refills the lists; the bar list is rebuilt whenever menu positions can shift,
 * because a path is only a chain of positions.
 */
#include "customize_dialog.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tq {

namespace {

// The mark after a submenu's entry in the list of entries, and the joint between the titles of
// nested menus in the combo box.
const QString kSubmenuMark = QStringLiteral(" \u25B8");
const QString kPathSeparator = QStringLiteral(" \u203A ");

// An escaped "&&" must survive as one literal "&", so the pairs are parked as \x01 before the
// single ampersands are removed. Example: "Save && E&xit" becomes "Save \x01 E&xit", then "Save
// \x01 Exit", then "Save & Exit".
QString WithoutAccessKeys(QString caption) {
    caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    caption.remove(QLatin1Char('&'));
    return caption.replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

// With auto-default off, pressing Enter while one of these buttons has focus does not press it;
// Enter goes to the dialog's default button instead.
QPushButton* MakeButton(const QString& text, const QString& name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

TCustomizeDialog::TCustomizeDialog(QWidget* parent)
    : QDialog(parent),
      barCombo_(new QComboBox(this)),
      barItems_(new QListWidget(this)),
      commandList_(new QListWidget(this)),
      addButton_(MakeButton(tr("< &Add"), QStringLiteral("AddBtn"), this)),
      removeButton_(MakeButton(tr("&Remove >"), QStringLiteral("RemoveBtn"), this)),
      upButton_(MakeButton(tr("Move &Up"), QStringLiteral("UpBtn"), this)),
      downButton_(MakeButton(tr("Move &Down"), QStringLiteral("DownBtn"), this)) {
    setObjectName(QStringLiteral("CustomizeDlg"));
    setWindowTitle(tr("Customize"));
    barCombo_->setObjectName(QStringLiteral("BarCombo"));
    barItems_->setObjectName(QStringLiteral("BarItemsList"));
    commandList_->setObjectName(QStringLiteral("CommandsList"));

    auto* barLabel = new QLabel(tr("&Menus and toolbar:"), this);
    barLabel->setBuddy(barCombo_);
    auto* commandLabel = new QLabel(tr("&Commands:"), this);
    commandLabel->setBuddy(commandList_);
    auto* moves = new QVBoxLayout;
    moves->addStretch();
    for (QPushButton* button : {addButton_, removeButton_, upButton_, downButton_}) {
        moves->addWidget(button);
    }
    moves->addStretch();

    auto* lists = new QGridLayout;
    lists->addWidget(barLabel, 0, 0);
    lists->addWidget(barCombo_, 1, 0);
    lists->addWidget(barItems_, 2, 0);
    lists->addLayout(moves, 2, 1);
    lists->addWidget(commandLabel, 0, 2);
    // The command list spans rows 1 and 2, so its top lines up with the combo box and its bottom
    // with the list of entries.
    lists->addWidget(commandList_, 1, 2, 2, 1);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("OKBtn"));
    buttons->addButton(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelBtn"));
    QPushButton* reset = buttons->addButton(tr("Re&set"), QDialogButtonBox::ResetRole);
    reset->setObjectName(QStringLiteral("ResetBtn"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addWidget(buttons);
    resize(560, 420);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(reset, &QPushButton::clicked, this, &TCustomizeDialog::ResetLayout);
    connect(addButton_, &QPushButton::clicked, this, &TCustomizeDialog::AddCommand);
    connect(removeButton_, &QPushButton::clicked, this, &TCustomizeDialog::RemoveItem);
    connect(upButton_, &QPushButton::clicked, this, [this] { MoveItem(-1); });
    connect(downButton_, &QPushButton::clicked, this, [this] { MoveItem(1); });
    connect(commandList_, &QListWidget::itemDoubleClicked, this, &TCustomizeDialog::AddCommand);
    // Choosing another bar shows that bar's entries with the first one selected.
    connect(barCombo_, &QComboBox::currentIndexChanged, this, [this] { FillBarItems(0); });
    connect(barItems_, &QListWidget::currentRowChanged, this, &TCustomizeDialog::UpdateButtons);
    connect(commandList_, &QListWidget::currentRowChanged, this, &TCustomizeDialog::UpdateButtons);
}

// The separator entry stores an empty name under Qt::UserRole, which AddCommand turns into a
// separator; every other entry stores its action's object name.
void TCustomizeDialog::Load(const QList<QAction*>& commands, const TActionLayout& layout,
                            const TActionLayout& resetLayout) {
    commands_ = commands;
    layout_ = layout;
    resetLayout_ = resetLayout;
    commandList_->clear();
    auto* separator = new QListWidgetItem(tr("(Separator)"), commandList_);
    separator->setData(Qt::UserRole, QString());
    for (QAction* command : commands_) {
        auto* item =
            new QListWidgetItem(command->icon(), WithoutAccessKeys(command->text()), commandList_);
        item->setData(Qt::UserRole, command->objectName());
        item->setToolTip(command->toolTip());
    }
    // Row 0 is the separator, so the first real command is preselected whenever there is one.
    commandList_->setCurrentRow(commandList_->count() > 1 ? 1 : 0);
    FillBars(0);
}

// Walks the tree depth first, so a menu is listed before its submenus, as in "File" then "File ›
// Recent". `path` holds the indices from layout_.Menus down to the item being visited; it is
// pushed and popped around the recursion. Items that are not menus are skipped, but they still
// count in `i`, because the path indexes the full vectors of items.
void TCustomizeDialog::AddBars(const std::vector<TLayoutItem>& items, const QString& prefix,
                               std::vector<int>& path) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        const TLayoutItem& item = items[i];
        if (item.Kind != TLayoutItemKind::likMenu) continue;
        QString title = prefix + WithoutAccessKeys(item.Caption);
        path.push_back(static_cast<int>(i));
        // Any menu item with Hidden set gets the "(hidden)" suffix in its combo title; the suffix
        // is not added to the prefix passed to its submenus.
        bars_.push_back({item.Hidden ? tr("%1 (hidden)").arg(title) : title, path, false});
        AddBars(item.Items, title + kPathSeparator, path);
        path.pop_back();
    }
}

// Rebuilds the bar list, with the toolbar always last, so the combo never has fewer than one entry
// and the clamp range stays valid. An index of -1 (for example from a failed findText) lands on 0.
// The blocker keeps clear() and addItem() from firing currentIndexChanged on a half-built list;
// FillBarItems runs once, explicitly, at the end.
void TCustomizeDialog::FillBars(int current) {
    bars_.clear();
    std::vector<int> path;
    AddBars(layout_.Menus, QString(), path);
    bars_.push_back({tr("Toolbar"), {}, true});
    const QSignalBlocker blocker(barCombo_);
    barCombo_->clear();
    for (const TBar& bar : bars_) barCombo_->addItem(bar.Title);
    barCombo_->setCurrentIndex(std::clamp(current, 0, barCombo_->count() - 1));
    FillBarItems(0);
}

// Row i of the entry list shows item i of CurrentItems(), and the edit methods depend on that
// match. The blocker silences currentRowChanged while the list is refilled, and UpdateButtons runs
// once at the end instead.
void TCustomizeDialog::FillBarItems(int current) {
    const QSignalBlocker blocker(barItems_);
    barItems_->clear();
    if (const std::vector<TLayoutItem>* items = CurrentItems()) {
        for (const TLayoutItem& item : *items) {
            barItems_->addItem(new QListWidgetItem(ItemIcon(item), ItemText(item)));
        }
    }
    if (barItems_->count() > 0) {
        barItems_->setCurrentRow(std::clamp(current, 0, barItems_->count() - 1));
    }
    UpdateButtons();
}

// Add needs both a chosen command and a bar; Up is off on the first entry; Down is off on the last
// entry.
void TCustomizeDialog::UpdateButtons() {
    const int row = barItems_->currentRow();
    const int count = barItems_->count();
    addButton_->setEnabled(commandList_->currentRow() >= 0 && CurrentItems());
    removeButton_->setEnabled(row >= 0);
    upButton_->setEnabled(row > 0);
    downButton_->setEnabled(row >= 0 && row + 1 < count);
}

// Returns a pointer into layout_. Any later change to the vectors above it invalidates the
// pointer, and the path is only valid while bars_ matches layout_. Null when the combo is empty or
// its index is out of range.
std::vector<TLayoutItem>* TCustomizeDialog::CurrentItems() {
    const int index = barCombo_->currentIndex();
    if (index < 0 || index >= static_cast<int>(bars_.size())) return nullptr;
    const TBar& bar = bars_[index];
    if (bar.IsToolBar) return &layout_.ToolBar;
    std::vector<TLayoutItem>* items = &layout_.Menus;
    for (int position : bar.MenuPath) items = &(*items)[position].Items;
    return items;
}

// A linear search by object name. Null for separators, for menus and for names that are not among
// the loaded commands.
QAction* TCustomizeDialog::CommandOf(const TLayoutItem& item) const {
    if (item.Kind != TLayoutItemKind::likCommand) return nullptr;
    for (QAction* command : commands_) {
        if (command->objectName() == item.Command) return command;
    }
    return nullptr;
}

QIcon TCustomizeDialog::ItemIcon(const TLayoutItem& item) const {
    const QAction* command = CommandOf(item);
    return command ? command->icon() : QIcon();
}

// A caption set in the layout wins over the command's own text. An entry naming an unknown command
// shows that bare name.
QString TCustomizeDialog::ItemText(const TLayoutItem& item) const {
    switch (item.Kind) {
        case TLayoutItemKind::likSeparator:
            return QStringLiteral("\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500");
        case TLayoutItemKind::likMenu:
            return WithoutAccessKeys(item.Caption) + kSubmenuMark;
        case TLayoutItemKind::likCommand:
            break;
    }
    if (!item.Caption.isEmpty()) return WithoutAccessKeys(item.Caption);
    const QAction* command = CommandOf(item);
    return command ? WithoutAccessKeys(command->text()) : item.Command;
}

// The chosen command goes after the selected entry (at the end when none is selected).
void TCustomizeDialog::AddCommand() {
    // Inserting into an item vector never adds a menu, so the bar paths stay valid and only the
    // entry list is refilled.
    std::vector<TLayoutItem>* items = CurrentItems();
    const QListWidgetItem* chosen = commandList_->currentItem();
    if (!items || !chosen) return;
    const QString name = chosen->data(Qt::UserRole).toString();
    const TLayoutItem item =
        name.isEmpty() ? TLayoutItem::Separator() : TLayoutItem::CommandItem(name);
    const int row = barItems_->currentRow();
    // With row 2 selected, the command goes in at 3. FillBarItems(position) then selects the new
    // entry, so repeated adds come out in order.
    const int position = row < 0 ? static_cast<int>(items->size()) : row + 1;
    items->insert(items->begin() + position, item);
    FillBarItems(position);
}

void TCustomizeDialog::RemoveItem() {
    std::vector<TLayoutItem>* items = CurrentItems();
    const int row = barItems_->currentRow();
    if (!items || row < 0 || row >= static_cast<int>(items->size())) return;
    // Removing a menu drops the bars of its submenus and shifts the positions of later sibling
    // menus, so their paths must be rebuilt.
    const bool wasMenu = (*items)[row].Kind == TLayoutItemKind::likMenu;
    items->erase(items->begin() + row);
    // A removed submenu takes its own entry in the list of menus with it.
    if (wasMenu) {
        // The current bar is found again by its title; with duplicate titles, findText returns the
        // first one.
        const QString bar = barCombo_->currentText();
        FillBars(barCombo_->findText(bar));
    }
    // This selects the entry that moved into the removed row; for the last row, the clamp falls
    // back to the new last entry.
    FillBarItems(row);
}

// Swaps the selected entry with its neighbour, for example row 3 with row 2 for Move Up. Swapping
// two submenus swaps their paths, so the bar list is always rebuilt before the selection follows
// the moved entry to `target`.
void TCustomizeDialog::MoveItem(int step) {
    std::vector<TLayoutItem>* items = CurrentItems();
    const int row = barItems_->currentRow();
    const int target = row + step;
    if (!items || row < 0 || target < 0 || target >= static_cast<int>(items->size())) return;
    std::swap((*items)[row], (*items)[target]);
    const QString bar = barCombo_->currentText();
    FillBars(barCombo_->findText(bar));
    FillBarItems(target);
}

// The whole copy is replaced. The combo keeps its index (clamped if the reset layout has fewer
// bars), so the index may now name a different menu.
void TCustomizeDialog::ResetLayout() {
    layout_ = resetLayout_;
    FillBars(barCombo_->currentIndex());
}

}  // namespace tq
