/*
 * Builds the editor's help from two fixed tables: a list that links context numbers to help page
 * names, and a set of popup texts for single controls. Each table is built once, on first use, as
 * a function-local static and then shared by every later caller. CreateGradebookHelp gives both
 * tables to a new THelpSystem together with the "Gradebook" help folder. Popup texts are stored
 * under shifted keys, so a control can have both a help page and a popup text.
 */
#include "editor_help.h"

namespace tq {

namespace {

// Makes one popup entry: the control's context number plus kPopupTextOffset is the key, and the
// text is decoded as UTF-8. For example, Popup(29, ...) is stored under 29 + kPopupTextOffset, not
// under 29.
THelpTexts::value_type Popup(int context, const char* text) {
    return {context + kPopupTextOffset, QString::fromUtf8(text)};
}

}  // namespace

// Returns the same vector on every call; the whole program shares one copy.
const std::vector<THelpTopic>& GradebookHelpTopics() {
    // The lambda runs only on the first call, and C++ makes that one-time start safe even if two
    // threads call at once. The table then lives until the program exits.
    static const std::vector<THelpTopic> topics = [] {
        // The rows are not sorted by context number; the numbers jump from 63 to 666 and later
        // back to 14 and 264. Keep this order when adding rows, because the table is returned
        // exactly as listed.
        const std::vector<std::pair<int, const char*>> rows = {
            {1, "MAINWINDOW"},
            {2, "NEW"},
            {3, "OPEN"},
            {4, "SAVE"},
            {5, "SAVEAS"},
            {6, "PASSWORD"},
            {7, "PRINT"},
            {8, "EXIT"},
            {11, "CHECKALL"},
            {15, "DELSTUDENT"},
            {16, "DELGRADE"},
            {17, "TOGGLE"},
            {19, "CATEGORIES"},
            {20, "WEIGHTS"},
            {21, "LETTERS"},
            {22, "DESCRIPTION"},
            {23, "newcategoriesbutton"},
            {25, "printreporttype"},
            {26, "occategorytable"},
            {27, "SettingupCategories"},
            {28, "DisplayOptions"},
            {29, "gbcategory"},
            {30, "gbextracredit"},
            {31, "gbweight"},
            {32, "gbpoints"},
            {33, "gbdontcompute"},
            {34, "gbcurveamount"},
            {35, "gbcurve"},
            {36, "l2ntable"},
            {37, "n2ltable"},
            {38, "pgradecombo"},
            {39, "peditteacher"},
            {40, "pclassname"},
            {41, "pclassnumber"},
            {42, "pflattoolbars"},
            {43, "p3dtables"},
            {44, "pshowhints"},
            {45, "pchartprintoption"},
            {46, "ppreviewbox"},
            {47, "pokbtn"},
            {48, "pcancelbtn"},
            {49, "phelpbtn"},
            {50, "CreatingCharts"},
            {51, "file"},
            {52, "ViewMenu"},
            {53, "help"},
            {54, "options"},
            {55, "edit"},
            {57, "NewStudentCommand"},
            {58, "NewGradeCommand"},
            {59, "studentcommand"},
            {60, "gradecommand"},
            {61, "poptionstab"},
            {63, "PrintingtheGradebook"},
            {666, "UsingthePrintPreview"},
            {667, "CheckingtheGradebook"},
            {668, "pgradename"},
            {669, "EditingGradeProperties"},
            {670, "EditingStudentProperties"},
            {671, "pstudentid"},
            {672, "pstudentnotes"},
            {673, "pstudentname"},
            {674, "pgradedate"},
            {675, "pdefaultweight"},
            {676, "pdefaultpoints"},
            {677, "pgradeomitzeros"},
            {678, "ppointsareweights"},
            {679, "pchangefont"},
            {680, "pfontdisplay"},
            {14, "scharts"},
            {18, "DisplayCommand"},
            {72, "saddgrade"},
            {73, "saddstudent"},
            {74, "sdisplayoptions"},
            {264, "porientation"},
            {265, "pomit"},
            {266, "pprintgrade"},
            {267, "pprintstudent"},
            {268, "pallstudents"},
            {269, "pselected"},
            {270, "pselectedlist"},
            {271, "psetupbtn"},
            {272, "pporeportselector"},
            {273, "ppoconfigure"},
            {274, "ppoprinter"},
            {275, "pposhadecurved"},
            {276, "ppodesign"},
            {277, "ppopreview"},
            {278, "ppoprint"},
            {279, "ppocancel"},
            {280, "ppohelp"},
            {281, "ppograderange"},
            {282, "ppogradelist"},
            {362, "ConfiguringReports"},
            {62, "pfilemenu"},
            {64, "Customizecommand"},
            {12, "RestoreDefaultMenusandToolbarscommand"},
            {710, "ImportStudents"},
            {711, "ExportGrades"},
            {712, "ImportGrades"},
        };
        // Reserving the row count up front means the push_back calls below never reallocate.
        std::vector<THelpTopic> table;
        table.reserve(rows.size());
        for (const auto& [context, topic] : rows) {
            // Topic names are decoded as Latin-1, while popup texts are decoded as UTF-8; this
            // matters if a non-ASCII name is ever added.
            table.push_back({context, QString::fromLatin1(topic)});
        }
        return table;
    }();
    return topics;
}

const THelpTexts& GradebookPopupTexts() {
    // Every context that has a popup here also has a row in the topic table, but not every topic
    // has a popup. For example, 45 and 46 have pages but no popup text.
    static const THelpTexts texts = {
        Popup(29,
              "The category this grade belongs to. Each category counts for its share of "
              "the final average."),
        Popup(30,
              "Extra credit: points earned on this grade are added without adding to the "
              "points possible."),
        Popup(31, "How much this grade counts compared with the other grades of its category."),
        Popup(32, "The points a student can earn on this grade."),
        Popup(33, "Leave this grade out of the class averages."),
        Popup(34, "The points added to every student's entry when the grade is curved."),
        Popup(35, "Curve this grade: every entry gets the curve amount added."),
        Popup(36, "Letters to Numbers: the number each letter entry stands for."),
        Popup(37, "Numbers to Letters: the lowest percent that earns each letter."),
        Popup(38, "Choose the grade whose averaging properties are shown below."),
        Popup(39, "The teacher's name, printed on reports."),
        Popup(40, "The name of the class, printed on reports."),
        Popup(41, "The number of the class, printed on reports."),
        Popup(42, "Show the toolbars of the Options dialog without button borders."),
        Popup(43, "Give the header cells of the tables a raised look."),
        Popup(44, "Show a short hint when the mouse rests on a button or command."),
        Popup(47, "Keep the changes and close the window."),
        Popup(48, "Close the window without keeping the changes."),
        Popup(49, "Show the help page of this window."),
        Popup(668, "The name of the grade, shown at the top of its column."),
        Popup(671,
              "The student's ID, for example a school number; students can be sorted by "
              "it."),
        Popup(672, "Notes of your own; they are kept with the gradebook."),
        Popup(673, "The student's name, shown in the first column of the grade table."),
        Popup(674, "The date of the grade; grades can be sorted by date."),
        Popup(675, "The weight a new grade starts with."),
        Popup(676, "The points possible a new grade starts with."),
        Popup(677, "Leave zero entries out of the class averages."),
        Popup(678, "Let each grade's points possible be its weight."),
        Popup(679, "Choose the font of the grade table and the windows."),
        Popup(680, "The font used by the grade table and the windows."),
    };
    return texts;
}

// The caller owns each new help system. Every call makes a fresh one, but all of them get the same
// static tables.
std::unique_ptr<THelpSystem> CreateGradebookHelp() {
    return std::make_unique<THelpSystem>(HelpFolderFor(QStringLiteral("Gradebook")),
                                         GradebookHelpTopics(), GradebookPopupTexts());
}

}  // namespace tq
