/*
 * Declares the gradebook window's commands with their captions, shortcuts, hints, icons and
 * checked state, and separately the layout of the menus, popup menu and toolbar that refer to
 * these commands by name. GradebookCommands joins the File, Edit, View and Options/Help lists in
 * that order. GradebookLayout lists the five menus with the popup last, followed by the toolbar.
 * The two lists agree only through the name strings, so renaming a command means changing it in
 * both. The reopen entries of both come from ReopenCommandNames.
 */
#include "editor_commands.h"

#include <QStringList>

namespace tq {

namespace {

using Item = TLayoutItem;

// All strings are taken as Latin-1, and any left out stay empty. Hints are kept as given, for
// example "Open|Open an existing gradebook".
TCommand Command(const char* name, const char* caption, const char* shortcut = "",
                 const char* hint = "", const char* iconName = "") {
    TCommand command;
    command.Name = QString::fromLatin1(name);
    command.Caption = QString::fromLatin1(caption);
    command.Shortcut = QString::fromLatin1(shortcut);
    command.Hint = QString::fromLatin1(hint);
    command.IconName = QString::fromLatin1(iconName);
    return command;
}

// Marks the command checkable with the given starting state, unchecked by default.
TCommand Checkable(TCommand command, bool checked = false) {
    command.Checkable = true;
    command.Checked = checked;
    return command;
}

// Sets only the group and the starting check, leaving Checkable as Command set it.
TCommand InGroup(TCommand command, int group, bool checked) {
    command.Group = group;
    command.Checked = checked;
    return command;
}

// A layout item naming a command; the caption is passed empty when none is given, as with
// Cmd("SaveAction").
Item Cmd(const char* command, const char* caption = "") {
    return Item::CommandItem(QString::fromLatin1(command), QString::fromLatin1(caption));
}

std::vector<TCommand> FileCommands() {
    std::vector<TCommand> commands = {
        Command("NewAction", "New...", "Ctrl+N", "New|Create a new gradebook", "document-new"),
        Command("OpenAction", "Open...", "Ctrl+O", "Open|Open an existing gradebook",
                "document-open"),
    };
    // Reopen commands get an empty caption here, and they sit between Open and Import Students in
    // the list.
    for (const QString& name : ReopenCommandNames()) {
        commands.push_back(Command(name.toLatin1().constData(), ""));
    }
    const std::vector<TCommand> rest = {
        Command("ImportStudentsAction", "Import Students...", "",
                "Import Students|Add the students of a CSV or text file to the gradebook"),
        Command("ImportGradesAction", "Import Grades...", "",
                "Import Grades|Write the scores of a CSV file, such as an online quiz's, into a "
                "grade"),
        Command("ExportAction", "Export...", "",
                "Export|Save the averages or the grade table as a CSV file for a spreadsheet"),
        Command("SaveAction", "&Save", "Alt+S", "Save|Save the Tallyquill", "document-save"),
        Command("SaveAsAction", "Save As...", "",
                "Save As|Save the gradebook using a new file name", "document-save-as"),
        Command("Action1", "Password", "", "Password|Create or Edit a password for the gradebook",
                "dialog-password"),
        Command("PrintAction", "Print...", "Ctrl+P", "Print|Print or preview gradebook reports",
                "document-print"),
        Command("FileExit1", "E&xit", "", "Exit|Quits the Tallyquill application",
                "application-exit"),
    };
    // With six reopen names this gives 2 + 6 + 8 = 16 File commands.
    commands.insert(commands.end(), rest.begin(), rest.end());
    return commands;
}

// Enter Names and Move Names share kNamesModeGroup, and Enter Names starts checked.
std::vector<TCommand> EditCommands() {
    return {
        Command("UndoAction", "&Undo", "Ctrl+Z", "Undo|Undo the last change of the gradebook",
                "edit-undo"),
        Command("RedoAction", "&Redo", "Ctrl+Y", "Redo|Redo the last change undone", "edit-redo"),
        Command("NewGradeAction", "New Grade", "", "New grade"),
        Command("GradePropertiesAction", "Grade Properties", "Ctrl+G", "Grade properties",
                "document-properties"),
        Command("DeleteGradeAction", "Delete Grade", "", "Delete grade"),
        Command("NewStudentAction", "New Student", "", "New student"),
        Command("StudentPropertiesAction", "Student Properties", "Ctrl+S", "Student properties",
                "contact-new"),
        Command("DeleteStudentAction", "Delete Student", "", "Delete student"),
        InGroup(Command("EnterNamesAction", "Enter Names"), kNamesModeGroup, true),
        InGroup(Command("MoveNamesAction", "Move Names"), kNamesModeGroup, false),
        Command("ToggleAction", "Toggle Edit Mode", "Ctrl+T",
                "Toggle between Enter Names and Move Names edit modes", "view-refresh"),
        Command("CheckAction", "Check Gradebook", "Ctrl+C", "Check gradebook",
                "tools-check-spelling"),
        Command("ExplainAverageAction", "Explain Average", "",
                "Explain Average|Show how the selected student's average was computed"),
    };
}

// Toolbar, Status Bar and Curve start checked. The sort commands are each made checkable but given
// no group here.
std::vector<TCommand> ViewCommands() {
    return {
        Checkable(Command("ToolbarAction", "Toolbar"), true),
        Checkable(Command("StatusBarAction", "Status Bar"), true),
        Checkable(Command("ShowAveragesAction", "Show Averages", "Alt+A")),
        Checkable(Command("ShowLettersAction", "Show Letters")),
        Checkable(Command("CurveAction", "Curve"), true),
        Checkable(Command("HighlightMissingAction", "Highlight Missing Work", "",
                          "Highlight Missing Work|Shade the blank entries of grades dated "
                          "before today")),
        Checkable(Command("SortUserAction", "By User Input")),
        Checkable(Command("SortNameAction", "By Name")),
        Checkable(Command("SortAverageAction", "By Average")),
        Checkable(Command("SortIDAction", "By ID")),
        Checkable(Command("GradesbyNameAction", "by Name")),
        Checkable(Command("GradesbyCategoryAction", "by Category")),
        Checkable(Command("GradesbyDateAction", "by Date")),
        Checkable(Command("GradesbyUserInputAction", "by User Input")),
        Command("ChartsAction", "Charts and Statistics", "", "Charts and statistics",
                "x-office-spreadsheet"),
    };
}

std::vector<TCommand> OptionsAndHelpCommands() {
    return {
        Command("CategoryOptionsAction", "Categories", "Ctrl+5", "Categories"),
        Command("WeightsAction", "Weights", "Ctrl+W", "Weights"),
        Command("LettersAction", "Letters", "Ctrl+L", "Letters"),
        Command("DescriptionAction", "Description", "Ctrl+D", "Description"),
        Command("DisplayAction", "Display", "", "Display", "preferences-desktop-font"),
        Command("CustomizeActionBars1", "&Customize", "", "Customize", "configure-toolbars"),
        Command("RestoreAction", "Restore Default Menus and Toolbars"),
        Command("HelpContents1", "&Topics", "", "Help Contents", "help-contents"),
        Command("CheckUpdateAction", "Check for update", "", "", "system-software-update"),
    };
}

// The Reopen submenu is built from the same names as FileCommands, so each item finds its command.
// The menu lists Export before Import Grades, unlike the command list.
Item FileMenu() {
    std::vector<Item> reopen;
    for (const QString& name : ReopenCommandNames()) reopen.push_back(Item::CommandItem(name));
    return Item::Menu(QStringLiteral("&File"),
                      {Cmd("NewAction", "&New..."), Cmd("OpenAction", "&Open..."),
                       Item::Menu(kReopenMenuTitle, std::move(reopen)),
                       Cmd("ImportStudentsAction", "I&mport Students..."),
                       Cmd("ExportAction", "&Export..."),
                       Cmd("ImportGradesAction", "Import &Grades..."), Cmd("SaveAction"),
                       Cmd("SaveAsAction", "S&ave As..."), Cmd("Action1", "&Password"),
                       Cmd("PrintAction", "Pr&int..."), Cmd("FileExit1")});
}

Item EditMenu() {
    return Item::Menu(
        QStringLiteral("&Edit"),
        {Cmd("UndoAction"), Cmd("RedoAction"), Item::Separator(),
         Cmd("NewGradeAction", "N&ew Grade"), Cmd("GradePropertiesAction", "&Grade Properties"),
         Cmd("DeleteGradeAction", "De&lete Grade"), Item::Separator(),
         Cmd("NewStudentAction", "&New Student"),
         Cmd("StudentPropertiesAction", "&Student Properties"),
         Cmd("DeleteStudentAction", "&Delete Student"), Item::Separator(),
         Cmd("EnterNamesAction", "En&ter Names"), Cmd("MoveNamesAction", "&Move Names"),
         Item::Separator(), Cmd("CheckAction", "&Check Gradebook"),
         Cmd("ExplainAverageAction", "E&xplain Average")});
}

// The two sort submenus name the same commands that ViewCommands made checkable.
Item ViewMenu() {
    return Item::Menu(
        QStringLiteral("&View"),
        {Cmd("ToolbarAction", "Too&lbar"), Cmd("StatusBarAction", "S&tatus Bar"), Item::Separator(),
         Cmd("ShowAveragesAction", "&Show Averages"), Cmd("ShowLettersAction", "S&how Letters"),
         Cmd("CurveAction", "C&urve"), Cmd("HighlightMissingAction", "Highlight &Missing Work"),
         Item::Separator(),
         Item::Menu(QStringLiteral("S&ort Students"),
                    {Cmd("SortUserAction", "&By User Input"), Cmd("SortNameAction", "B&y Name"),
                     Cmd("SortAverageAction", "By &Average"), Cmd("SortIDAction", "By &ID")}),
         Item::Menu(
             QStringLiteral("So&rt Grades"),
             {Cmd("GradesbyNameAction", "&by Name"), Cmd("GradesbyCategoryAction", "b&y Category"),
              Cmd("GradesbyDateAction", "by &Date"),
              Cmd("GradesbyUserInputAction", "by &User Input")}),
         Item::Separator(), Cmd("ChartsAction", "&Charts and Statistics")});
}

Item OptionsMenu() {
    return Item::Menu(QStringLiteral("&Options"),
                      {Cmd("CategoryOptionsAction", "C&ategories"),
                       Cmd("WeightsAction", "&Weights"), Cmd("LettersAction", "&Letters"),
                       Cmd("DescriptionAction", "&Description"), Cmd("DisplayAction", "D&isplay")});
}

Item HelpMenu() {
    return Item::Menu(QStringLiteral("&Help"), {Cmd("HelpContents1", "&Topics"),
                                                Cmd("CheckUpdateAction", "C&heck for update")});
}

// The table's popup menu is built from this menu each time it opens.
Item PopupMenu() {
    // Reuses commands of the main menus under their own names, with different captions for some;
    // true is passed only here.
    return Item::Menu(kPopupMenuTitle,
                      {Cmd("NewAction", "&New..."),
                       Cmd("OpenAction", "&Open..."),
                       Cmd("SaveAction"),
                       Cmd("PrintAction", "&Print..."),
                       Item::Separator(),
                       Cmd("NewGradeAction", "N&ew Grade"),
                       Cmd("GradePropertiesAction", "&Grade Properties"),
                       Cmd("DeleteGradeAction", "&Delete Grade"),
                       Item::Separator(),
                       Cmd("NewStudentAction", "Ne&w Student"),
                       Cmd("StudentPropertiesAction", "St&udent Properties"),
                       Cmd("DeleteStudentAction", "De&lete Student"),
                       Item::Separator(),
                       Cmd("ToggleAction", "&Toggle Edit Mode"),
                       Cmd("CheckAction", "&Check Gradebook"),
                       Cmd("ChartsAction", "Ch&arts and Statistics"),
                       Cmd("ExplainAverageAction", "E&xplain Average"),
                       Item::Separator(),
                       Cmd("ShowLettersAction", "Show Lette&rs"),
                       Cmd("ShowAveragesAction", "S&how Averages"),
                       Cmd("CurveAction", "Cur&ve")},
                      true);
}

// Toolbar items pass no captions to Cmd.
std::vector<Item> ToolBar() {
    return {Cmd("NewAction"),
            Cmd("OpenAction"),
            Cmd("SaveAction"),
            Cmd("Action1"),
            Cmd("PrintAction"),
            Item::Separator(),
            Cmd("StudentPropertiesAction"),
            Cmd("GradePropertiesAction"),
            Cmd("ToggleAction"),
            Cmd("CheckAction"),
            Cmd("ChartsAction"),
            Item::Separator(),
            Cmd("CategoryOptionsAction"),
            Cmd("WeightsAction"),
            Cmd("LettersAction"),
            Cmd("DescriptionAction"),
            Cmd("DisplayAction")};
}

}  // namespace

// The six names decide how many reopen commands and Reopen menu items exist.
QStringList ReopenCommandNames() {
    return {QStringLiteral("Reopen1Action"), QStringLiteral("Reopen2Action"),
            QStringLiteral("Reopen3Action"), QStringLiteral("Reopen4Action"),
            QStringLiteral("Reopen5Action"), QStringLiteral("Reopen6action")};
}

std::vector<TCommand> GradebookCommands() {
    std::vector<TCommand> commands;
    // Each part is a whole vector built by its function, appended in File, Edit, View,
    // Options/Help order.
    for (auto&& part : {FileCommands(), EditCommands(), ViewCommands(), OptionsAndHelpCommands()}) {
        commands.insert(commands.end(), part.begin(), part.end());
    }
    return commands;
}

TActionLayout GradebookLayout() {
    TActionLayout layout;
    // The popup menu comes last, after the five main menus.
    layout.Menus = {FileMenu(), EditMenu(), ViewMenu(), OptionsMenu(), HelpMenu(), PopupMenu()};
    layout.ToolBar = ToolBar();
    return layout;
}

}  // namespace tq
