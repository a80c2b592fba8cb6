// Undo and redo in the editor: random sequences of typing, inserts, deletes, moves, sorts and
// property changes on generated books give back the exact saved bytes; the modified flag
// follows the saved state; typing in one cell is one step; the commands name their steps;
// memory stays bounded on a large book.

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QtTest>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "book_generator.h"
#include "chart_form.h"
#include "csv.h"
#include "editor_test_support.h"
#include "gbglobals.h"
#include "grade_grid.h"
#include "gradebook.h"
#include "main_window.h"
#include "platform/modal_handler.h"
#include "prompter.h"
#include "undo_history.h"

using namespace tq;

namespace {

// Saves the grid's book to an in-memory stream and returns the bytes. Two book states count as
// equal only when these bytes match exactly, so every comparison in these tests is byte for byte.
std::string SavedBytes(const TGradeGrid& grid) {
    TMemoryStream stream;
    grid.Gradebook().SaveToStream(stream);
    return stream.TakeBytes();
}

// Types `text` over the cell's present text, keystroke by keystroke.
void TypeInto(TGradeGrid& grid, int col, int row, const QString& text) {
    // Passes if the selection succeeds or if the grid already sits on that cell. Like every QTest
    // check, a failure here returns only from this helper; the test is still marked failed.
    QVERIFY2(grid.SetCurrentCell(col, row) || (grid.Col() == col && grid.Row() == row),
             "the cell can be selected");
    // Selecting all first makes the typed keys replace the cell's text rather than add to it.
    QLineEdit* editor = grid.InplaceEditor();
    editor->selectAll();
    QTest::keyClicks(editor, text);
}

// Presses the button, moves halfway, moves to the target, then releases, so the viewport gets two
// moves between press and release.
void Drag(QWidget* viewport, QPoint from, QPoint to) {
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    QTest::mouseMove(viewport, (from + to) / 2);
    QTest::mouseMove(viewport, to);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
}

// Finds the command by its action's object name. A missing action fails with the command's name as
// the message, and the check returns before the null pointer is triggered.
void Trigger(TGradebookForm& form, const char* command) {
    QAction* action = form.Action(QString::fromLatin1(command));
    QVERIFY2(action, command);
    action->trigger();
}

// Every step undone, one by one, gives back the states in reverse; every step redone gives
// them again. `states[k]` is the book after k steps.
void CheckUndoRedo(TBookHistory& history, const TGradeGrid& grid,
                   const std::vector<std::string>& states) {
    // `states` holds the opening state plus one entry per step, so the index must be its size
    // minus one. For example, three steps give four states and index 3.
    QCOMPARE(history.Index(), static_cast<int>(states.size()) - 1);
    // The step's name is read before undoing it, because afterwards UndoName names the step
    // before. Undoing step k must give back states[k-1]; for k = 3 that is states[2].
    for (int k = history.Index(); k > 0; --k) {
        const QString step = history.UndoName();
        history.Undo();
        QVERIFY2(SavedBytes(grid) == states[static_cast<std::size_t>(k - 1)],
                 qPrintable(QStringLiteral("undoing ") + step));
    }
    QVERIFY(!history.CanUndo());
    // Each redo moves the index forward by one, so states[Index()] is the state just reached.
    while (history.CanRedo()) {
        const QString step = history.RedoName();
        history.Redo();
        QVERIFY2(SavedBytes(grid) == states[static_cast<std::size_t>(history.Index())],
                 qPrintable(QStringLiteral("redoing ") + step));
    }
}

// A random edit of the book, each kind going the way the editor makes it.
class TRandomEditor {
  public:
    // The grid is the form's GradeGrid1, and the generator is seeded. The same seed therefore
    // gives the same sequence of edits on the same book.
    TRandomEditor(TGradebookForm& form, TScriptedPrompter& prompter, std::uint32_t seed)
        : form_(form), grid_(*form.GradeGrid1()), prompter_(prompter), random_(seed) {}

    void Run() {
        // Nine outcomes with equal odds: three of them type an entry, so a third of all edits are
        // typing, and outcome 8 changes properties.
        switch (Pick(9)) {
            case 0:
            case 1:
            case 2:
                return TypeEntry();
            case 3:
                return TypeName();
            case 4:
                return InsertStudentOrGrade();
            case 5:
                return DeleteStudentOrGrade();
            case 6:
                return DragRowOrColumn();
            case 7:
                return Sort();
            default:
                return ChangeProperties();
        }
    }

  private:
    // Uniform over 0 to count-1, both ends included. `count` must be at least one.
    int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }
    const TGradebookData& Book() const { return grid_.Gradebook(); }
    // Returns an index into Students, not a grid row; callers turn it into a row with
    // RowOfStudent.
    int AnyStudent() { return Pick(Book().Students.Count()); }
    int AnyGrade() { return Pick(Book().Grades.Count()); }

    // Never in the cell typed in last, whose step would take the typing in.
    void TypeEntry() {
        // When the grid reports that names cannot be moved, a name is typed instead of an entry.
        if (!grid_.CanMoveNames()) return TypeName();
        // Seven texts, matching the Pick(7) below; adding a text means raising that count.
        static const char* const texts[] = {"87", "A-", "9.5", "/40", "ex", "12 late", "0"};
        const int col = grid_.ColumnOfGrade(AnyGrade());
        const int row = grid_.RowOfStudent(AnyStudent());
        // Typing in the current cell would join the previous typing step. Returning makes no step,
        // which the caller then checks as an unchanged index and unchanged bytes.
        if (col == grid_.Col() && row == grid_.Row()) return;
        TypeInto(grid_, col, row, QString::fromLatin1(texts[Pick(7)]));
    }

    // A name typed over an existing one, or into the blank row or column.
    void TypeName() {
        // Names run from "Name 0" to "Name 99", so the same name may be typed twice.
        const QString name = QStringLiteral("Name %1").arg(Pick(100));
        const bool student = Pick(2) == 0;
        // A grade-name column lies one to count+1 past the names column; the last of these is the
        // blank column. For example, with 7 grades the offset is 1 to 8, and 8 types into the
        // blank column. Rows work the same way: with 9 students, offset 10 is the blank row.
        const int col = student ? grid_.NamesColumn()
                                : grid_.NamesColumn() + 1 + Pick(Book().Grades.Count() + 1);
        const int row = student ? grid_.GradeNameRow() + 1 + Pick(Book().Students.Count() + 1)
                                : grid_.GradeNameRow();
        // The same guard as for entries: never the current cell.
        if (col == grid_.Col() && row == grid_.Row()) return;
        TypeInto(grid_, col, row, name);
    }

    void InsertStudentOrGrade() {
        // Either branch records the insert under a step name through the form's history, the way
        // the editor's commands do.
        if (Pick(2) == 0) {
            TStudent student;
            student.Name = "Inserted";
            student.ID = std::to_string(Pick(1000));
            // The row range includes the position after the last student, so a student can also be
            // appended.
            const int row = grid_.GradeNameRow() + 1 + Pick(Book().Students.Count() + 1);
            form_.History().Record(QStringLiteral("new student"),
                                   [&] { grid_.InsertStudent(student, row); });
        } else {
            TGrade grade;
            grade.Name = "Inserted";
            grade.Points = 10 + Pick(20);
            grade.Date = 46000;
            const int col = grid_.NamesColumn() + 1 + Pick(Book().Grades.Count() + 1);
            form_.History().Record(QStringLiteral("new grade"),
                                   [&] { grid_.InsertGrade(grade, col); });
        }
    }

    // Through the Delete commands, answering their question with Yes.
    void DeleteStudentOrGrade() {
        // Deletes only while students and grades together number at least six. The grid must also
        // allow names to be moved.
        if (!grid_.CanMoveNames() || Book().Students.Count() + Book().Grades.Count() < 6) return;
        // The Yes answer is queued before the command runs, so the confirmation the command asks
        // for gets it.
        prompter_.Answer(TButton::btYes);
        if (Pick(2) == 0) {
            // The Delete command acts on the current cell, so the student's name cell is selected
            // first.
            grid_.SetCurrentCell(grid_.NamesColumn(), grid_.RowOfStudent(AnyStudent()));
            Trigger(form_, "DeleteStudentAction");
        } else {
            grid_.SetCurrentCell(grid_.ColumnOfGrade(AnyGrade()), grid_.GradeNameRow());
            Trigger(form_, "DeleteGradeAction");
        }
    }

    // By the averages row and column, the table's fixed ones.
    void DragRowOrColumn() {
        // Dragging is skipped when the grid reports that names cannot be moved.
        if (!grid_.CanMoveNames()) return;
        QWidget* viewport = grid_.viewport();
        if (Pick(2) == 0) {
            // Column 0 is the averages column. From and to may be the same row, and such a drag
            // may make no step; the caller's no-step check covers that case.
            const QRect from = grid_.CellRect(0, grid_.RowOfStudent(AnyStudent()));
            const QRect to = grid_.CellRect(0, grid_.RowOfStudent(AnyStudent()));
            // An empty rectangle skips the drag, so no step is made.
            if (!from.isEmpty() && !to.isEmpty()) Drag(viewport, from.center(), to.center());
        } else {
            // Row 0 is the averages row, by which grade columns are grabbed.
            const QRect from = grid_.CellRect(grid_.ColumnOfGrade(AnyGrade()), 0);
            const QRect to = grid_.CellRect(grid_.ColumnOfGrade(AnyGrade()), 0);
            if (!from.isEmpty() && !to.isEmpty()) Drag(viewport, from.center(), to.center());
        }
    }

    void Sort() {
        // Seven commands, matching Pick(7): four sort students and three sort grades.
        static const char* const commands[] = {
            "SortNameAction",     "SortAverageAction",  "SortIDAction",          "SortUserAction",
            "GradesbyNameAction", "GradesbyDateAction", "GradesbyCategoryAction"};
        Trigger(form_, commands[Pick(7)]);
    }

    // A grade's properties, a student's override, or the book's description and categories,
    // as the dialogs hand them back.
    void ChangeProperties() {
        TBookHistory& history = form_.History();
        switch (Pick(3)) {
            case 0: {
                if (Book().Grades.Count() == 0) return;
                const int i = AnyGrade();
                TGrade grade;
                // The change is made on a copy and handed to UpdateGrade inside Record. The book's
                // own grade stays untouched until the step is recorded.
                grade.Assign(Book().Grades[i]);
                // Flipping Curve guarantees the copy differs from the book, even when CurveAmount
                // and Weight happen to equal their old values.
                grade.Curve = !grade.Curve;
                grade.CurveAmount = 5;
                grade.Weight = 1 + Pick(3);
                history.Record(QStringLiteral("grade properties"),
                               [&] { grid_.UpdateGrade(grade, grid_.ColumnOfGrade(i)); });
                return;
            }
            case 1: {
                if (Book().Students.Count() == 0) return;
                const int j = AnyStudent();
                TStudent student;
                student.Assign(Book().Students[j]);
                // Flipping the override guarantees a change, whatever the old override grade and
                // notes were.
                student.SetOverride(!student.HasOverride());
                student.OverrideGrade = "B+";
                student.Notes = "changed\nnotes";
                history.Record(QStringLiteral("student properties"),
                               [&] { grid_.UpdateStudent(student, grid_.RowOfStudent(j)); });
                return;
            }
            default:
                history.Record(QStringLiteral("options change"), [&] {
                    // This step edits the book directly, unlike the grade and student steps that
                    // go through the grid's update calls.
                    TGradebookData& book = grid_.Gradebook();
                    book.Teacher = "Teacher " + std::to_string(Pick(10));
                    // In a book with no categories, only the teacher changes.
                    if (book.Categories.Count() > 0) book.Categories[0].Percent += 5;
                    // Sets the modified flag and recalculates, so the flag and the shown averages
                    // follow the change.
                    grid_.SetModified(true);
                    grid_.RecalcAndRefresh();
                });
        }
    }

    // References into the form's objects: the form must outlive this editor.
    TGradebookForm& form_;
    TGradeGrid& grid_;
    TScriptedPrompter& prompter_;
    // Mersenne Twister seeded from the test row, making each run of a seed repeatable.
    std::mt19937 random_;
};

}  // namespace

// Each private slot runs as a test, with init before it and cleanup after it; the _data slots
// supply rows to the test of the same name.
class TestUndo : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void randomEditsUndoAndRedoExactly_data();
    void randomEditsUndoAndRedoExactly();
    void typingInOneCellIsOneStep();
    void typingIntoTheBlankRowAndColumnAddsAndUndoRemoves();
    void modifiedFlagFollowsTheSavedState();
    void commandsNameTheirSteps();
    void shortcutsUndoAndRedoWhileACellIsEdited();
    void dialogCommandsAreOneStepEach_data();
    void dialogCommandsAreOneStepEach();
    void passwordChangeIsUndone();
    void curveChangedInTheChartsWindowIsUndone();
    void importedStudentsAreOneStep();
    void openingAndNewForgetTheSteps();
    void undoKeepsWhatReadingAFileWouldChange();
    void oldestStepsGoFirst();
    void largeBookTypingKeepsLittle();

  private:
    QString WriteGeneratedBook(int students, int grades, std::uint32_t seed);
    std::unique_ptr<TGradebookForm> StartWith(const QString& path);

    std::unique_ptr<TTestHome> home_;
    std::unique_ptr<TScriptedPrompter> prompter_;
};

void TestUndo::initTestCase() {
    // Test mode points the standard locations at test-only folders, away from the user's real
    // ones.
    QStandardPaths::setTestModeEnabled(true);
    // Without this, closing a test's last window could quit the application in the middle of the
    // run.
    QApplication::setQuitOnLastWindowClosed(false);
}

void TestUndo::init() {
    // A fresh home per test, so saved books and settings never carry over between tests.
    home_ = std::make_unique<TTestHome>();
    QVERIFY(home_->IsValid());
    prompter_ = std::make_unique<TScriptedPrompter>();
    // Prompts go to the scripted prompter, which answers with whatever a test queued by Answer.
    SetPrompter(prompter_.get());
}

void TestUndo::cleanup() {
    // The prompter is unset before it is destroyed, so nothing is left pointing at a freed
    // prompter.
    SetPrompter(nullptr);
    prompter_.reset();
    home_.reset();
}

QString TestUndo::WriteGeneratedBook(int students, int grades, std::uint32_t seed) {
    TGradebookData book;
    GenerateBook(book, {students, grades, 3, seed});
    // Every call in one test writes to the same file in that test's home.
    const QString path = home_->Path(QStringLiteral("class.gbd"));
    book.SaveToFile(path.toStdString());
    return path;
}

// The editor on the book in Enter Names mode with averages shown: every name can be typed and
// rows and columns are dragged by the averages column and row.
std::unique_ptr<TGradebookForm> TestUndo::StartWith(const QString& path) {
    auto form = StartEditor({path});
    // A large window keeps more cells on screen; a cell whose CellRect is empty is not dragged.
    form->resize(1500, 1000);
    form->GradeGrid1()->SetEnterNamesMode(true);
    form->GradeGrid1()->SetShowAverages(true);
    return form;
}

void TestUndo::randomEditsUndoAndRedoExactly_data() {
    QTest::addColumn<std::uint32_t>("seed");
    // Each seed drives both the generated book and the sequence of random edits.
    for (std::uint32_t seed : {1u, 2u, 3u, 4u}) {
        QTest::addRow("seed %u", seed) << seed;
    }
}

void TestUndo::randomEditsUndoAndRedoExactly() {
    QFETCH(std::uint32_t, seed);
    const auto form = StartWith(WriteGeneratedBook(9, 7, seed));
    TGradeGrid& grid = *form->GradeGrid1();
    TBookHistory& history = form->History();
    // states[0] is the book as opened, before any step.
    std::vector<std::string> states{SavedBytes(grid)};
    TRandomEditor editor(*form, *prompter_, seed);
    // Each of the 40 edits must either add exactly one step, whose bytes are kept, or none at all
    // with the bytes unchanged. Any other change of the index fails.
    for (int k = 0; k < 40; ++k) {
        const int before = history.Index();
        editor.Run();
        if (history.Index() == before + 1) {
            states.push_back(SavedBytes(grid));
        } else {
            QCOMPARE(history.Index(), before);
            QVERIFY2(SavedBytes(grid) == states.back(), "no change without a step");
        }
    }
    // More than 20 of the 40 edits must have made a step.
    QVERIFY2(history.Index() > 20, "most edits made a step");
    CheckUndoRedo(history, grid, states);
}

void TestUndo::typingInOneCellIsOneStep() {
    const auto form = StartWith(WriteGeneratedBook(5, 4, 7));
    TGradeGrid& grid = *form->GradeGrid1();
    TBookHistory& history = form->History();
    const std::string original = SavedBytes(grid);
    const int col = grid.ColumnOfGrade(2);
    const int row = grid.RowOfStudent(1);
    const QString gradeName = QString::fromStdString(grid.Gradebook().Grades[2].Name);

    // Typing 93, Backspace and 1 in one cell gives "91" as a single step named after the grade's
    // column.
    TypeInto(grid, col, row, QStringLiteral("93"));
    QTest::keyClick(grid.InplaceEditor(), Qt::Key_Backspace);
    QTest::keyClicks(grid.InplaceEditor(), QStringLiteral("1"));
    QCOMPARE(grid.Gradebook().Entry(2, 1), std::string("91"));
    QCOMPARE(history.Count(), 1);
    QCOMPARE(history.UndoName(), QStringLiteral("typing in ") + gradeName);
    // Column 0 holds the averages, so the row's shown average must already match the book.
    QCOMPARE(grid.CellText(0, row), QString::fromStdString(grid.Gradebook().StudentAverageText(1)));

    // A different cell starts a second step.
    TypeInto(grid, grid.ColumnOfGrade(3), row, QStringLiteral("77"));
    QCOMPARE(history.Count(), 2);
    // Back in the first cell: a new step.
    TypeInto(grid, col, row, QStringLiteral("5"));
    QCOMPARE(history.Count(), 3);

    // Two undos remove the third and second steps. The grid then returns to the second step's
    // cell, whose editor shows that entry's restored text.
    history.Undo();
    history.Undo();
    QCOMPARE(grid.Gradebook().Entry(2, 1), std::string("91"));
    QCOMPARE(grid.Col(), grid.ColumnOfGrade(3));
    QCOMPARE(grid.InplaceEditor()->text(), QString::fromStdString(grid.Gradebook().Entry(3, 1)));
    // The third undo gives back the opening bytes, and the book is no longer modified.
    history.Undo();
    QVERIFY(SavedBytes(grid) == original);
    QVERIFY(!grid.Modified());
    // The average shown follows, as after typing.
    QCOMPARE(grid.CellText(0, row), QString::fromStdString(grid.Gradebook().StudentAverageText(1)));

    // Escape brings the cell back and leaves no step.
    history.Redo();
    // After one redo the index is 1 of 3. Typing drops the two redoable steps and adds one, making
    // 2; Escape then removes that typing step, leaving one step at index 1.
    TypeInto(grid, grid.ColumnOfGrade(0), grid.RowOfStudent(0), QStringLiteral("12"));
    QCOMPARE(history.Count(), 2);
    QTest::keyClick(grid.InplaceEditor(), Qt::Key_Escape);
    QCOMPARE(history.Count(), 1);
    QCOMPARE(history.Index(), 1);
}

void TestUndo::typingIntoTheBlankRowAndColumnAddsAndUndoRemoves() {
    const auto form = StartWith(WriteGeneratedBook(4, 3, 3));
    TGradeGrid& grid = *form->GradeGrid1();
    TBookHistory& history = form->History();
    const std::vector<std::string> states{SavedBytes(grid)};
    // A reference into the grid's book, so later reads see every edit and undo.
    const TGradebookData& book = grid.Gradebook();

    // Rows GradeNameRow+1 to +4 hold the four students, so +5 is the blank row; typing there adds
    // Zoe as the fifth student.
    TypeInto(grid, grid.NamesColumn(), grid.GradeNameRow() + 5, QStringLiteral("Zoe"));
    // Three grade columns follow the names column, so +4 is the blank column; typing adds the
    // grade Lab.
    TypeInto(grid, grid.NamesColumn() + 4, grid.GradeNameRow(), QStringLiteral("Lab"));
    // The entry for the new student under the new grade, which is the third step.
    TypeInto(grid, grid.ColumnOfGrade(3), grid.RowOfStudent(4), QStringLiteral("88"));
    QCOMPARE(book.Students.Count(), 5);
    QCOMPARE(book.Grades.Count(), 4);
    QCOMPARE(history.Count(), 3);
    // The last step is entry typing, named after the column's grade, Lab.
    QCOMPARE(history.UndoName(), QStringLiteral("typing in Lab"));
    const std::string typed = SavedBytes(grid);

    for (int k = 0; k < 3; ++k) history.Undo();
    QVERIFY(SavedBytes(grid) == states.front());
    // The name row, four students and one blank row: the rows the typing added are gone again.
    QCOMPARE(grid.RowCount(), grid.GradeNameRow() + 1 + 4 + 1);
    for (int k = 0; k < 3; ++k) history.Redo();
    QVERIFY(SavedBytes(grid) == typed);
    QCOMPARE(book.Students[4].Name, std::string("Zoe"));
    QCOMPARE(book.Grades[3].Name, std::string("Lab"));
}

// The flag is what it was when the state was last saved, also across undo and redo; sorting
// does not count as a modification.
void TestUndo::modifiedFlagFollowsTheSavedState() {
    const auto form = StartWith(WriteGeneratedBook(5, 4, 11));
    TGradeGrid& grid = *form->GradeGrid1();
    TBookHistory& history = form->History();
    QLabel* panel = form->ModifiedPanel();

    // Step 1 makes the book modified; saving then marks the state at index 1 as saved.
    TypeInto(grid, grid.ColumnOfGrade(0), grid.RowOfStudent(0), QStringLiteral("1"));
    QVERIFY(grid.Modified());
    QVERIFY(form->SaveToPath(grid.FileName()));
    QVERIFY(!grid.Modified());
    // Sorting is step 2 but leaves the book unmodified; typing makes step 3, which is modified.
    Trigger(*form, "SortNameAction");
    QVERIFY2(!grid.Modified(), "sorting is no modification");
    TypeInto(grid, grid.ColumnOfGrade(1), grid.RowOfStudent(0), QStringLiteral("2"));
    QCOMPARE(panel->text(), QStringLiteral("Modified"));

    // From index 3: the undos reach 2 (unmodified, sorted), 1 (saved) and 0 (the unsaved opening
    // state, modified). The redos go 1 and 2 unmodified, then 3 modified.
    const struct {
        bool undo;
        bool modified;
    } walk[] = {{true, false},  {true, false},  {true, true},
                {false, false}, {false, false}, {false, true}};
    for (const auto& move : walk) {
        move.undo ? history.Undo() : history.Redo();
        QCOMPARE(grid.Modified(), move.modified);
        QCOMPARE(panel->text(), move.modified ? QStringLiteral("Modified") : QString());
    }

    // A new change after undoing past the save can never come back to the saved state.
    history.Undo();
    // Three undos in all bring the index from 3 down to 0.
    history.Undo();
    history.Undo();
    // The new typing drops the redoable steps, and the saved state at index 1 goes with them.
    TypeInto(grid, grid.ColumnOfGrade(2), grid.RowOfStudent(1), QStringLiteral("3"));
    history.Undo();
    QVERIFY2(grid.Modified(), "the saved state was dropped with the steps redo had");
}

void TestUndo::commandsNameTheirSteps() {
    const auto form = StartWith(WriteGeneratedBook(5, 4, 5));
    TGradeGrid& grid = *form->GradeGrid1();
    QAction* undo = form->Action(QStringLiteral("UndoAction"));
    QAction* redo = form->Action(QStringLiteral("RedoAction"));
    // A fresh book has no steps, so both commands start disabled, and Undo carries no step name.
    QVERIFY(!undo->isEnabled());
    QVERIFY(!redo->isEnabled());
    QCOMPARE(undo->text(), QStringLiteral("&Undo"));

    const std::string student = grid.Gradebook().Students[2].Name;
    grid.SetCurrentCell(grid.NamesColumn(), grid.RowOfStudent(2));
    prompter_->Answer(TButton::btYes);
    Trigger(*form, "DeleteStudentAction");
    // The delete step names the student in quotes.
    QCOMPARE(undo->text(),
             QStringLiteral("&Undo deleting student \"%1\"").arg(QString::fromStdString(student)));
    Trigger(*form, "GradesbyDateAction");
    QCOMPARE(undo->text(), QStringLiteral("&Undo sorting grades"));
    // Typing into the grade-name row is named generically, without the typed text.
    TypeInto(grid, grid.NamesColumn() + 1, grid.GradeNameRow(), QStringLiteral("Q&A"));
    QCOMPARE(undo->text(), QStringLiteral("&Undo typing a grade name"));

    // Undo through its command; Redo's text now names the step it would redo.
    Trigger(*form, "UndoAction");
    QCOMPARE(redo->text(), QStringLiteral("&Redo typing a grade name"));
    QVERIFY(redo->isEnabled());
    // With all three steps undone, the deleted student is back in its place and Undo is disabled.
    Trigger(*form, "UndoAction");
    Trigger(*form, "UndoAction");
    QCOMPARE(grid.Gradebook().Students[2].Name, student);
    QVERIFY(!undo->isEnabled());
    QCOMPARE(redo->text(),
             QStringLiteral("&Redo deleting student \"%1\"").arg(QString::fromStdString(student)));
}

// The cell editor's own Ctrl+Z would only repeat what the book's undo does: the book's commands
// take Ctrl+Z and Ctrl+Y also while a cell is being edited.
void TestUndo::shortcutsUndoAndRedoWhileACellIsEdited() {
    const auto form = StartWith(WriteGeneratedBook(5, 4, 9));
    TGradeGrid& grid = *form->GradeGrid1();
    // Shortcuts reach the window only while it is active, hence the wait.
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    const std::string before = grid.Gradebook().Entry(1, 1);
    TypeInto(grid, grid.ColumnOfGrade(1), grid.RowOfStudent(1), QStringLiteral("64"));
    QLineEdit* editor = grid.InplaceEditor();
    // Ctrl+Z in the cell editor undoes the book's typing step; both the book entry and the editor
    // text go back to before.
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(grid.Gradebook().Entry(1, 1), before);
    QCOMPARE(editor->text(), QString::fromStdString(before));
    // Ctrl+Y redoes it, restoring "64" in the book and the editor.
    QTest::keyClick(editor, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(grid.Gradebook().Entry(1, 1), std::string("64"));
    QCOMPARE(editor->text(), QStringLiteral("64"));
}

void TestUndo::dialogCommandsAreOneStepEach_data() {
    // Each row gives the command, the object name of the line edit its dialog shows, and the step
    // name expected.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("step");
    QTest::newRow("options") << "DescriptionAction"
                             << "TeacherEdit"
                             << "options change";
    QTest::newRow("student properties") << "StudentPropertiesAction"
                                        << "NameEdit"
                                        << "student properties";
    QTest::newRow("new student") << "NewStudentAction"
                                 << "NameEdit"
                                 << "new student";
}

// The command runs its dialog; what OK hands back is one step, undone and redone exactly.
void TestUndo::dialogCommandsAreOneStepEach() {
    QFETCH(QString, command);
    QFETCH(QString, field);
    QFETCH(QString, step);
    const auto form = StartWith(WriteGeneratedBook(4, 3, 10));
    TGradeGrid& grid = *form->GradeGrid1();
    // A student row is current so Student Properties has a student to act on.
    grid.SetCurrentCell(grid.NamesColumn(), grid.RowOfStudent(1));
    const std::string original = SavedBytes(grid);
    {
        // The handler types "Lane" into the row's field and clicks OK on the modal dialog. Its
        // scope ends before the book is checked.
        const TModalHandler handler([&](QWidget* modal) {
            auto* edit = modal->findChild<QLineEdit*>(field);
            QVERIFY2(edit, qPrintable(field));
            QTest::keyClicks(edit, QStringLiteral("Lane"));
            QTest::mouseClick(modal->findChild<QWidget*>(QStringLiteral("OKBtn")), Qt::LeftButton);
        });
        // The Latin-1 bytes live until the end of this statement, long enough for Trigger.
        Trigger(*form, command.toLatin1().constData());
        QVERIFY2(handler.Ran(), "the dialog was shown");
    }
    const std::string changed = SavedBytes(grid);
    QVERIFY(changed != original);
    // Exactly one step, whatever the dialog changed.
    QCOMPARE(form->History().Count(), 1);
    QCOMPARE(form->History().UndoName(), step);
    form->History().Undo();
    QVERIFY(SavedBytes(grid) == original);
    QVERIFY(!grid.Modified());
    form->History().Redo();
    QVERIFY(SavedBytes(grid) == changed);
}

void TestUndo::passwordChangeIsUndone() {
    const auto form = StartWith(WriteGeneratedBook(3, 3, 2));
    TGradeGrid& grid = *form->GradeGrid1();
    {
        // The same text goes into both password fields before OK.
        const TModalHandler handler([](QWidget* modal) {
            for (const char* name : {"NewPasswordEdit", "ReenterPasswordEdit"}) {
                QTest::keyClicks(modal->findChild<QLineEdit*>(QString::fromLatin1(name)),
                                 QStringLiteral("Blue"));
            }
            QTest::mouseClick(modal->findChild<QWidget*>(QStringLiteral("OKBtn")), Qt::LeftButton);
        });
        // "Action1" opens the New Password dialog, as the failure message states.
        Trigger(*form, "Action1");
        QVERIFY2(handler.Ran(), "the New Password dialog was shown");
    }
    QVERIFY(!grid.Gradebook().Password.empty());
    QCOMPARE(form->History().UndoName(), QStringLiteral("password change"));
    Trigger(*form, "UndoAction");
    // Undo clears the password again and the book is no longer modified.
    QVERIFY(grid.Gradebook().Password.empty());
    QVERIFY(!grid.Modified());
}

// The charts window is modal and changes the book's own grade: act inside its event loop as
// its Change Curve does, then close it.
void TestUndo::curveChangedInTheChartsWindowIsUndone() {
    const auto form = StartWith(WriteGeneratedBook(4, 3, 13));
    TGradeGrid& grid = *form->GradeGrid1();
    const std::string original = SavedBytes(grid);
    // The zero-delay timer is queued before the modal window opens, so it runs inside that
    // window's event loop. It changes grade 1, reports the change and closes the window.
    QTimer::singleShot(0, form.get(), [&] {
        TGrade& grade = grid.Gradebook().Grades[1];
        grade.Curve = true;
        grade.CurveAmount = 7;
        form->ChartForm().OnBookChanged();
        form->ChartForm().reject();
    });
    // Trigger returns only once the charts window has closed, and by then the curve step is
    // recorded.
    Trigger(*form, "ChartsAction");
    QCOMPARE(form->History().UndoName(), QStringLiteral("curve change"));
    Trigger(*form, "UndoAction");
    QVERIFY(SavedBytes(grid) == original);
    QVERIFY(!grid.Modified());
    Trigger(*form, "RedoAction");
    // Redo restores the curve amount of 7 set in the charts window.
    QCOMPARE(grid.Gradebook().Grades[1].CurveAmount, 7.0);
}

void TestUndo::importedStudentsAreOneStep() {
    const auto form = StartWith(WriteGeneratedBook(3, 3, 5));
    TGradeGrid& grid = *form->GradeGrid1();
    const std::string original = SavedBytes(grid);
    // A header row and two students.
    const TCsvTable roster = ReadCsv("Name,ID\nAnna Berg,17\nBo Chen,18\n");
    // Both rows are added, taking the book from 3 to 5 students in a single step.
    QCOMPARE(form->ImportRosterRows(roster, {0, 1, -1}, true).Added.size(), std::size_t{2});
    QCOMPARE(grid.Gradebook().Students.Count(), 5);
    QCOMPARE(form->History().UndoName(), QStringLiteral("importing students"));
    form->History().Undo();
    QVERIFY(SavedBytes(grid) == original);
    QVERIFY(!grid.Modified());
}

void TestUndo::openingAndNewForgetTheSteps() {
    const QString path = WriteGeneratedBook(3, 3, 4);
    const auto form = StartWith(path);
    TGradeGrid& grid = *form->GradeGrid1();
    TBookHistory& history = form->History();
    TypeInto(grid, grid.ColumnOfGrade(0), grid.RowOfStudent(0), QStringLiteral("50"));
    QVERIFY(history.CanUndo());

    // Opening the same file again forgets every step and clears the modified flag.
    form->OpenPath(path);
    QVERIFY(!history.CanUndo());
    QVERIFY(!grid.Modified());
    TypeInto(grid, grid.ColumnOfGrade(0), grid.RowOfStudent(0), QStringLiteral("50"));
    // The wizard is turned off, and the question New asks about the unsaved typing just before is
    // answered No.
    ProgramEditorSettings().NeverShowWizard = true;
    prompter_->Answer(TButton::btNo);
    Trigger(*form, "NewAction");
    QVERIFY(!history.CanUndo());
    QVERIFY(!form->Action(QStringLiteral("UndoAction"))->isEnabled());
}

// A blank teacher and school would take the program's defaults when read from a file, and a
// student holding fewer entries than there are grades is padded by typing: undo gives back
// the book as it was, and the program's defaults stay.
void TestUndo::undoKeepsWhatReadingAFileWouldChange() {
    // Program defaults that a blank teacher and school would take when the book is read from a
    // file.
    DataSettings().DefaultTeacher = "Default Teacher";
    DataSettings().DefaultSchool = "Default School";
    TGradebookData book;
    GenerateBook(book, {4, 5, 2, 8});
    book.Teacher.clear();
    book.School.clear();
    // Student 1 keeps only 2 of the 5 grades' entries.
    book.Students[1].Entries.resize(2);
    // A bare grid without a form, with its own history.
    TGradeGrid grid;
    grid.show();
    grid.AssignGradebook(book);
    TBookHistory history(grid);
    const std::string original = SavedBytes(grid);

    // Typing in grade 4 pads student 1's entries up to that grade.
    TypeInto(grid, grid.ColumnOfGrade(4), grid.RowOfStudent(1), QStringLiteral("42"));
    history.Record(QStringLiteral("new grade"), [&] { grid.InsertGrade(TGrade(), 1); });
    while (history.CanUndo()) history.Undo();
    QVERIFY(SavedBytes(grid) == original);
    // Undo restores the two entries, not the padded list.
    QCOMPARE(grid.Gradebook().Students[1].Entries.size(), std::size_t{2});
    QCOMPARE(DataSettings().DefaultTeacher, std::string("Default Teacher"));
    QCOMPARE(DataSettings().DefaultSchool, std::string("Default School"));
}

void TestUndo::oldestStepsGoFirst() {
    const auto form = StartWith(WriteGeneratedBook(6, 5, 6));
    TGradeGrid& grid = *form->GradeGrid1();
    TBookHistory& history = form->History();
    std::vector<std::string> states{SavedBytes(grid)};
    // Five typing steps in distinct cells (k, k), giving six states.
    for (int k = 0; k < 5; ++k) {
        TypeInto(grid, grid.ColumnOfGrade(k), grid.RowOfStudent(k), QStringLiteral("%1.25").arg(k));
        states.push_back(SavedBytes(grid));
    }
    // A limit of three steps drops the two oldest, so undo can reach back only to states[2]. The
    // slice holds four states, and the index must be 3.
    history.SetLimits(3, TBookHistory::kDefaultMaxBytes);
    QCOMPARE(history.Count(), 3);
    CheckUndoRedo(history, grid, {states.begin() + 2, states.end()});
    QVERIFY2(grid.Modified(), "the saved state went with the oldest steps");

    // By size: room for one whole-book step keeps one.
    history.Clear();
    // A sort step stores the whole book; its stored size is measured as one step.
    Trigger(*form, "SortIDAction");
    const std::size_t oneStep = history.StoredBytes();
    // Room for one and a half such steps: a second sort of about the same size pushes out the
    // first.
    history.SetLimits(100, oneStep + oneStep / 2);
    Trigger(*form, "SortNameAction");
    QCOMPARE(history.Count(), 1);
    QCOMPARE(history.UndoName(), QStringLiteral("sorting students"));
}

// A 2,000 x 500 book: typing a thousand characters keeps only the typed texts, never the book.
void TestUndo::largeBookTypingKeepsLittle() {
    TGradebookData book;
    // 2,000 students and 500 grades.
    GenerateBook(book, {2000, 500, 4, 12});
    TGradeGrid grid;
    grid.resize(800, 600);
    grid.show();
    grid.AssignGradebook(book);
    TBookHistory history(grid);
    const std::string original = SavedBytes(grid);
    for (int cell = 0; cell < 250; ++cell) {
        // Cell n goes to grade 2n mod 500 and student 8n. For n from 0 to 249 that is columns 0 to
        // 498 and students 0 to 1992, all different cells, so every typing is its own step.
        TypeInto(grid, grid.ColumnOfGrade(cell * 2 % 500), grid.RowOfStudent(cell * 8),
                 QStringLiteral("99.5z"));
    }
    QCOMPARE(history.Count(), 250);
    // 250 typings of five characters each must keep less than 128 KiB in history.
    QVERIFY2(history.StoredBytes() < 128 * 1024,
             qPrintable(QStringLiteral("%1 bytes kept").arg(history.StoredBytes())));

    // A whole-book step keeps the book compressed, well below its saved size.
    history.Record(
        QStringLiteral("sorting students"), [&] { grid.SortStudents(soName); }, false);
    // The whole-book step must store fewer bytes than the book's saved size.
    QVERIFY(history.StoredBytes() < original.size());
    while (history.CanUndo()) history.Undo();
    QVERIFY(SavedBytes(grid) == original);
}

// Creates the application and runs every private slot of TestUndo.
QTEST_MAIN(TestUndo)
#include "tst_undo.moc"
