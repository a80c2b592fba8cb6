#pragma once
// The editor's command table and its built-in menus and toolbar (the layout "Default.cfg" is
// written from).

#include <QString>
#include <vector>

#include "action_bars.h"

namespace tq {

// Radio group of Enter Names and Move Names.
constexpr int kNamesModeGroup = 1;

// Titles of the menus the main window refers to.
inline const QString kPopupMenuTitle = QStringLiteral("&Popup");
inline const QString kReopenMenuTitle = QStringLiteral("&Reopen");

// Every command of the editor with its caption, shortcut, hint and icon.
std::vector<TCommand> GradebookCommands();
// The menu bar (File, Edit, View, Options, Help and the hidden "&Popup") and the toolbar.
TActionLayout GradebookLayout();
// The names of the six Reopen commands, for recent entries 0 to 5.
QStringList ReopenCommandNames();

}  // namespace tq
