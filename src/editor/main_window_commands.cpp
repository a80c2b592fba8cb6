// The main window's commands: what each action does, their check marks and enabled states,
// the table's popup menu and double clicks, and locating a problem.

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>
#include <exception>
#include <memory>

#include "action_bars.h"
#include "chart_form.h"
#include "check_form.h"
#include "checker.h"
#include "editor_commands.h"
#include "explain.h"
#include "explain_dialog.h"
#include "grade_dialog.h"
#include "grade_grid.h"
#include "gradebook.h"
#include "help.h"
#include "home_url_setting.h"
#include "main_window.h"
#include "options_dialog.h"
#include "prompter.h"
#include "student_dialog.h"
#include "undo_history.h"
#include "web_file_info.h"

namespace tq {

namespace {

// A name in the double quotes of a question.
QString Quoted(const std::string& name) {
    return QLatin1Char('"') + QString::fromStdString(name) + QLatin1Char('"');
}

struct TSortCommand {
    const char* Name;
    int Kind;
};

constexpr TSortCommand kStudentSorts[] = {{"SortNameAction", soName},
                                          {"SortUserAction", soUser},
                                          {"SortAverageAction", soAverage},
                                          {"SortIDAction", soID}};
constexpr TSortCommand kGradeSorts[] = {{"GradesbyNameAction", goName},
                                        {"GradesbyUserInputAction", goUser},
                                        {"GradesbyDateAction", goDate},
                                        {"GradesbyCategoryAction", goCategory}};

// The Options commands, each opening the dialog on its own page.
constexpr const char* kOptionsCommands[] = {"CategoryOptionsAction", "WeightsAction",
                                            "LettersAction", "DescriptionAction", "DisplayAction"};

}  // namespace

// Runs the handler when the command is chosen; an error it raises is shown in the error box
// and abandons the command, keeping the previous state.
void TGradebookForm::OnCommand(const QString& name, std::function<void()> handler) {
    connect(Action(name), &QAction::triggered, this,
            [handler = std::move(handler)] { RunReportingErrors(handler); });
}

void TGradebookForm::ConnectCommands() {
    OnCommand(QStringLiteral("NewAction"), [this] { NewCommand(); });
    OnCommand(QStringLiteral("OpenAction"), [this] { OpenCommand(); });
    const QStringList reopen = ReopenCommandNames();
    for (int index = 0; index < reopen.size(); ++index) {
        OnCommand(reopen[index], [this, index] { ReopenCommand(index); });
    }
    OnCommand(QStringLiteral("SaveAction"), [this] { Save(); });
    OnCommand(QStringLiteral("SaveAsAction"), [this] { SaveAs(); });
    OnCommand(QStringLiteral("Action1"), [this] { PasswordCommand(); });
    OnCommand(QStringLiteral("ImportStudentsAction"), [this] { ImportStudentsCommand(); });
    OnCommand(QStringLiteral("ImportGradesAction"), [this] { ImportGradesCommand(); });
    OnCommand(QStringLiteral("ExportAction"), [this] { ExportCommand(); });
    OnCommand(QStringLiteral("FileExit1"), [this] { close(); });

    OnCommand(QStringLiteral("NewGradeAction"), [this] { NewGradeCommand(); });
    OnCommand(QStringLiteral("GradePropertiesAction"), [this] { GradePropertiesCommand(); });
    OnCommand(QStringLiteral("NewStudentAction"), [this] { NewStudentCommand(); });
    OnCommand(QStringLiteral("StudentPropertiesAction"), [this] { StudentPropertiesCommand(); });
    OnCommand(QStringLiteral("DeleteGradeAction"), [this] { DeleteGradeCommand(); });
    OnCommand(QStringLiteral("DeleteStudentAction"), [this] { DeleteStudentCommand(); });
    OnCommand(QStringLiteral("EnterNamesAction"), [this] { SetNamesMode(true); });
    OnCommand(QStringLiteral("MoveNamesAction"), [this] { SetNamesMode(false); });
    OnCommand(QStringLiteral("ToggleAction"), [this] { ToggleEditMode(); });
    OnCommand(QStringLiteral("CheckAction"), [this] { CheckCommand(); });
    OnCommand(QStringLiteral("ExplainAverageAction"), [this] { ExplainAverageCommand(); });
    OnCommand(QStringLiteral("CheckUpdateAction"), [this] {
        if (ApplyHomeURLSetting(*WebFileInfo1_, *store_)) WebFileInfo1_->CheckForUpdate();
    });
    OnCommand(QStringLiteral("ChartsAction"), [this] {
        history_->Record(tr("curve change"), [this] {
            chartForm_->ShowCharts(grid_->Gradebook(), grid_->GradeIndexOfColumn(grid_->Col()),
                                   grid_->StudentIndexOfRow(grid_->Row()));
        });
    });
    OnCommand(QStringLiteral("UndoAction"), [this] { history_->Undo(); });
    OnCommand(QStringLiteral("RedoAction"), [this] { history_->Redo(); });
    for (int page = opCategories; page <= opDisplay; ++page) {
        OnCommand(QString::fromLatin1(kOptionsCommands[page]),
                  [this, page] { OptionsCommand(page); });
    }

    OnCommand(QStringLiteral("ToolbarAction"), [this] {
        bars_->ToolBar()->setVisible(Action(QStringLiteral("ToolbarAction"))->isChecked());
    });
    OnCommand(QStringLiteral("StatusBarAction"), [this] {
        statusBar()->setVisible(Action(QStringLiteral("StatusBarAction"))->isChecked());
    });
    OnCommand(QStringLiteral("ShowAveragesAction"),
              [this] { grid_->SetShowAverages(!grid_->ShowAverages()); });
    OnCommand(QStringLiteral("ShowLettersAction"),
              [this] { grid_->SetShowLetters(!grid_->ShowLetters()); });
    OnCommand(QStringLiteral("CurveAction"), [this] { grid_->SetCurveView(!grid_->CurveView()); });
    OnCommand(QStringLiteral("HighlightMissingAction"),
              [this] { grid_->SetHighlightMissing(!grid_->HighlightMissing()); });

    for (const TSortCommand& sort : kStudentSorts) {
        OnCommand(QString::fromLatin1(sort.Name), [this, sort] {
            history_->Record(
                tr("sorting students"), [this, sort] { grid_->SortStudents(sort.Kind); }, false);
        });
    }
    for (const TSortCommand& sort : kGradeSorts) {
        OnCommand(QString::fromLatin1(sort.Name), [this, sort] {
            history_->Record(
                tr("sorting grades"), [this, sort] { grid_->SortGrades(sort.Kind); }, false);
        });
    }

    OnCommand(QStringLiteral("CustomizeActionBars1"), [this] { bars_->Customize(); });
    OnCommand(QStringLiteral("RestoreAction"), [this] { RestoreDefaultLayout(); });
    OnCommand(QStringLiteral("HelpContents1"), [this] { help_->ShowContents(); });
    OnCommand(QStringLiteral("PrintAction"), [this] { PrintCommand(); });

    bars_->SetStateUpdater([this] { RefreshCommandStates(); });
    // Explain Average follows whether the current row holds a student.
    connect(grid_, &TDrawGrid::currentCellChanged, bars_, &TActionBars::RefreshStates);
    // Ctrl+C and the other command keys reach their commands while a cell is being edited.
    bars_->PreferCommandShortcuts(grid_->InplaceEditor());
}

void TGradebookForm::RefreshCommandStates() {
    for (const TSortCommand& sort : kStudentSorts) {
        Action(QString::fromLatin1(sort.Name))->setChecked(grid_->StudentSortKind() == sort.Kind);
    }
    for (const TSortCommand& sort : kGradeSorts) {
        Action(QString::fromLatin1(sort.Name))->setChecked(grid_->GradeSortKind() == sort.Kind);
    }
    Action(QStringLiteral("ShowLettersAction"))->setChecked(grid_->ShowLetters());
    Action(QStringLiteral("CurveAction"))->setChecked(grid_->CurveView());
    Action(QStringLiteral("HighlightMissingAction"))->setChecked(grid_->HighlightMissing());
    Action(QStringLiteral("StatusBarAction"))->setChecked(!statusBar()->isHidden());
    Action(QStringLiteral("ShowAveragesAction"))->setChecked(grid_->ShowAverages());
    Action(QStringLiteral("ExplainAverageAction"))
        ->setEnabled(grid_->StudentAtRow(grid_->Row()) != nullptr);
}

void TGradebookForm::ToggleEditMode() {
    if (!grid_->EnterNamesMode()) {
        grid_->SetEnterNamesMode(true);
    } else if (grid_->CanMoveNames()) {
        grid_->SetEnterNamesMode(false);
    }
}

// A refused switch fires no notification; the radio items then show the mode that stayed.
void TGradebookForm::SetNamesMode(bool enterNames) {
    grid_->SetEnterNamesMode(enterNames);
    Action(QStringLiteral("EnterNamesAction"))->setChecked(grid_->EnterNamesMode());
    Action(QStringLiteral("MoveNamesAction"))->setChecked(!grid_->EnterNamesMode());
}

void TGradebookForm::NewGradeCommand() {
    history_->Record(tr("new grade"), [this] {
        if (gradeDlg_->NewGrade(grid_->Gradebook())) {
            grid_->InsertGrade(gradeDlg_->Grade(), grid_->Col());
        }
    });
}

// The grade of the current column, else a new one.
void TGradebookForm::GradePropertiesCommand() {
    const int col = grid_->Col();
    const TGrade* grade = grid_->GradeAtColumn(col);
    if (!grade) return NewGradeCommand();
    history_->Record(tr("grade properties"), [&] {
        if (gradeDlg_->EditGrade(*grade, grid_->Gradebook())) {
            grid_->UpdateGrade(gradeDlg_->Grade(), col);
        }
    });
}

void TGradebookForm::NewStudentCommand() {
    history_->Record(tr("new student"), [this] {
        if (studentDlg_->NewStudent()) grid_->InsertStudent(studentDlg_->Student(), grid_->Row());
    });
}

// The student of the current row, else a new one.
void TGradebookForm::StudentPropertiesCommand() {
    const int row = grid_->Row();
    const TStudent* student = grid_->StudentAtRow(row);
    if (!student) return NewStudentCommand();
    history_->Record(tr("student properties"), [&] {
        if (studentDlg_->EditStudent(*student)) grid_->UpdateStudent(studentDlg_->Student(), row);
    });
}

// The Options dialog on `page` for the gradebook and the grade of the current column; after
// OK the gradebook counts as modified when the dialog changed it, and the display settings
// are applied (which also recomputes and repaints the table).
void TGradebookForm::OptionsCommand(int page) {
    optionsDlg_->SetDarkenLines(grid_->DarkenLines());
    const int grade = grid_->GradeIndexOfColumn(grid_->Col());
    bool accepted = false;
    history_->Record(tr("options change"), [&] {
        accepted = optionsDlg_->ShowOptions(page, grade, grid_->Gradebook());
        if (accepted && optionsDlg_->OptionsChanged()) grid_->SetModified(true);
    });
    if (accepted) ApplyDisplaySettings();
}

void TGradebookForm::DeleteGradeCommand() {
    const int col = grid_->Col();
    const TGrade* grade = grid_->GradeAtColumn(col);
    if (!grade) return;
    const QString question = tr("Delete grade ") + Quoted(grade->Name);
    if (Prompter().Question(question, TButtonSet::bsYesCancel) == TButton::btYes) {
        history_->Record(tr("deleting grade ") + Quoted(grade->Name),
                         [&] { grid_->DeleteGrade(col); });
    }
}

void TGradebookForm::DeleteStudentCommand() {
    const int row = grid_->Row();
    const TStudent* student = grid_->StudentAtRow(row);
    if (!student) return;
    const QString question = tr("Delete student ") + Quoted(student->Name);
    if (Prompter().Question(question, TButtonSet::bsYesCancel) == TButton::btYes) {
        history_->Record(tr("deleting student ") + Quoted(student->Name),
                         [&] { grid_->DeleteStudent(row); });
    }
}

// The Check Results window on the gradebook; the problem chosen there is located.
void TGradebookForm::CheckCommand() {
    // The checker puts category numbers outside the category list back to the first category.
    bool chosen = false;
    history_->Record(
        tr("checking the gradebook"), [&] { chosen = checkForm_->ShowCheck(grid_->Gradebook()); },
        false);
    if (chosen) LocateProblem(*checkForm_->ChosenFinder());
}

// How the average of the current row's student came about, and what it would take to reach a
// target. Both recompute only that student's working fields, as every average computation
// does: the book stays unmodified.
void TGradebookForm::ExplainAverageCommand() {
    const int student = grid_->StudentIndexOfRow(grid_->Row());
    if (student < 0) return;
    explainDlg_->LoadWhatIf(grid_->Gradebook(), student);
    explainDlg_->ShowExplanation(ExplainStudentAverage(grid_->Gradebook(), student));
}

void TGradebookForm::RestoreDefaultLayout() {
    const QString path = DefaultLayoutPath();
    if (QFile::exists(path)) bars_->LoadLayoutFile(path);
}

// In the names column: Student Properties; in a grade's column: Grade Properties; in the
// averages column Explain Average for the student of the clicked row. Each command falls back to
// New Student or New Grade itself.
void TGradebookForm::TableDoubleClicked(int col, int row) {
    if (grid_->ShowAverages() && col == 0) {
        ExplainAverageAt(row);
    } else if (col == grid_->NamesColumn()) {
        Action(QStringLiteral("StudentPropertiesAction"))->trigger();
    } else if (col > grid_->NamesColumn()) {
        Action(QStringLiteral("GradePropertiesAction"))->trigger();
    }
}

// The averages column is fixed and cannot hold the current cell: the clicked student's row is
// made current first (in the present column, else the names column), so the command explains
// that student. The averages row holds no student and explains nothing.
void TGradebookForm::ExplainAverageAt(int row) {
    if (grid_->StudentIndexOfRow(row) < 0) return;
    if (row != grid_->Row() && !grid_->SetCurrentCell(grid_->Col(), row) &&
        !grid_->SetCurrentCell(grid_->NamesColumn(), row)) {
        return;
    }
    bars_->RefreshStates();  // the row may have got its student since the cell was entered
    Action(QStringLiteral("ExplainAverageAction"))->trigger();
}

QMenu* TGradebookForm::createPopupMenu() {
    auto* menu = new QMenu(this);
    menu->addAction(Action(QStringLiteral("CustomizeActionBars1")));
    menu->addAction(Action(QStringLiteral("RestoreAction")));
    return menu;
}

void TGradebookForm::ShowTablePopup(const QPoint& globalPosition) {
    bars_->ShowPopupMenu(kPopupMenuTitle, globalPosition);
}

void TGradebookForm::LocateProblem(const TErrorFinder& finder) {
    switch (finder.Kind) {
        case fkEntry:
            grid_->SetCurrentCell(grid_->ColumnOfGrade(finder.SubIndex),
                                  grid_->RowOfStudent(finder.Index));
            break;
        case fkGrade: {
            // The present row, else the grade-name row where that row cannot hold the cell.
            const int col = grid_->ColumnOfGrade(finder.Index);
            if (grid_->SetCurrentCell(col, grid_->Row()) ||
                grid_->SetCurrentCell(col, grid_->GradeNameRow())) {
                Action(QStringLiteral("GradePropertiesAction"))->trigger();
            }
            break;
        }
        case fkStudent: {
            const int row = grid_->RowOfStudent(finder.Index);
            const bool located = grid_->SetCurrentCell(grid_->Col(), row) ||
                                 grid_->SetCurrentCell(grid_->NamesColumn(), row);
            if (located && finder.SubIndex == 0) {
                Action(QStringLiteral("StudentPropertiesAction"))->trigger();
            }
            break;
        }
        case fkCategoryTable:
            optionsDlg_->SetCategoryPreselection(finder.Index, finder.SubIndex);
            Action(QStringLiteral("CategoryOptionsAction"))->trigger();
            break;
        default:
            break;
    }
}

}  // namespace tq
