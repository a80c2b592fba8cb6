// The grade table, driven through its real widget: keystrokes into the cell editor, the mouse
// on the viewport, files in a temporary folder and message boxes through the scripted prompter.

#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <string>
#include <vector>

#include "fileio.h"
#include "gbglobals.h"
#include "grade_grid.h"
#include "gradebook.h"
#include "password.h"
#include "prompter.h"
#include "settings_store.h"

using namespace tq;

namespace {

// A small class: students "S1".."Sn", grades "G1".."Gm" of 100 points, entry of student j for
// grade i = 60 + 10 * ((i + j) % 4); letters A from 90 down to F.
void FillBook(TGradebookData& book, int students, int grades) {
    // Clearing first lets the helper refill a book that already holds data. The file name is set
    // because later tests expect a failed open or refused password to leave "class.gbd" in place.
    book.Clear();
    book.FileName = "class.gbd";
    // Each letter is paired with its lower bound. The rows run from 90 down to 0, so every
    // percentage falls under some letter.
    const std::pair<const char*, double> scale[] = {{"A", 90}, {"B", 80}, {"C", 70}, {"F", 0}};
    for (const auto& [letter, value] : scale) {
        book.LetterScale.Add(letter, value);
    }
    for (int i = 0; i < grades; ++i) {
        auto grade = std::make_unique<TGrade>();
        grade->Name = "G" + std::to_string(i + 1);
        grade->Points = 100;
        book.Grades.Add(std::move(grade));
    }
    for (int j = 0; j < students; ++j) {
        auto student = std::make_unique<TStudent>();
        student->Name = "S" + std::to_string(j + 1);
        // Example: student j = 2 (S3) for grade i = 1 (G2) gets 60 + 10 * ((1 + 2) % 4) = 90. The
        // layout test checks that cell.
        for (int i = 0; i < grades; ++i) {
            student->Entries.push_back(std::to_string(60 + 10 * ((i + j) % 4)));
        }
        book.Students.Add(std::move(student));
    }
}

// Counts the table's notifications, in order.
struct Notifications {
    // Each callback replaces any handler already set on the grid. Only one Notifications object
    // should be attached at a time.
    explicit Notifications(TGradeGrid& grid) {
        grid.OnEnterNamesModeChanged = [this](TGradeGrid&) { fired << "mode"; };
        grid.OnShowAveragesChanged = [this](TGradeGrid&) { fired << "averages"; };
        grid.OnFileChanged = [this](TGradeGrid&) { fired << "file"; };
        grid.OnDirtyChanged = [this](TGradeGrid&) { fired << "dirty"; };
    }
    QStringList fired;
};

// Collects the parts of the viewport that were repainted.
class PaintRecorder : public QObject {
  public:
    explicit PaintRecorder(QWidget* viewport) { viewport->installEventFilter(this); }
    QRegion painted;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent*>(event)->region();
        }
        // Returning false lets the paint event reach the viewport, so recording never changes what
        // is drawn.
        return false;
    }
};

// The texts of the four average cells of a cell, as a fully recomputed copy gives them.
QStringList ExpectedAverages(const TGradeGrid& grid, int col, int row) {
    // The copy is recalculated from scratch, so the table's incremental updates are checked
    // against an independent result.
    TGradebookData copy;
    copy.Assign(grid.Gradebook());
    copy.RecalcAll();
    const int j = grid.StudentIndexOfRow(row);
    const int i = grid.GradeIndexOfColumn(col);
    return {QString::fromStdString(copy.StudentAverageText(j)),
            QString::fromStdString(copy.StudentsClassAverageText()),
            QString::fromStdString(copy.GradeAverageText(i)),
            QString::fromStdString(copy.GradesClassAverageText())};
}

QStringList ShownAverages(const TGradeGrid& grid, int col, int row) {
    // The order matches ExpectedAverages: the student's average in column 0, the students' class
    // average at (0, 1), the grade's average in row 0, and the grades' class average at (1, 0).
    return {grid.CellText(0, row), grid.CellText(0, 1), grid.CellText(col, 0), grid.CellText(1, 0)};
}

QImage RenderViewport(TGradeGrid& grid) {
    // The image has the viewport's size, so pixel positions from CellRect can be read from it
    // directly.
    QImage image(grid.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    grid.viewport()->render(&image);
    return image;
}

// What a cell should look like inside its grid lines: `text` at (2, 2) on `background`.
QImage ExpectedCell(const TGradeGrid& grid, const QRect& cell, const QColor& background,
                    const QString& text) {
    QImage image(cell.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    QPainter painter(&image);
    painter.setFont(grid.viewport()->font());
    painter.setPen(grid.palette().color(QPalette::Text));
    // The cell is inset by 2 pixels on the left and top only, matching the text offset the table
    // is expected to use.
    painter.drawText(QRect(QPoint(0, 0), cell.size()).adjusted(2, 2, 0, 0),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    return image;
}

void Drag(QWidget* viewport, QPoint from, QPoint to) {
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    // The pointer goes through the midpoint before reaching the target, so the table receives
    // motion between press and release rather than a single jump.
    QTest::mouseMove(viewport, (from + to) / 2);
    QTest::mouseMove(viewport, to);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    // An unreadable or missing file yields an empty array. The save test relies on this to tell
    // that a first save wrote something.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class TestGradeGrid : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    // ---- Layout, texts and selection ----
    void newGradebookShowsLabelAndBlankCells();
    void layoutFollowsModeAndAverages_data();
    void layoutFollowsModeAndAverages();
    void selectionRuleRefusesLabelsAndBlankCells_data();
    void selectionRuleRefusesLabelsAndBlankCells();
    void cellHints_data();
    void cellHints();
    void locatingOutsideTheTableIsIgnored();

    // ---- Editing ----
    void typingIntoBlankRowCreatesStudent();
    void typingIntoBlankColumnCreatesGradeWithDefaults();
    void entriesAreStoredAsTyped();
    void averagesFollowEveryKeystrokeWhenShown();
    void averagesWaitWhenHidden();
    void enterAndTabMoves_data();
    void enterAndTabMoves();

    // ---- Modes and display ----
    void moveNamesModeNeedsStudentsAndGrades();
    void switchingModesMovesOffHeaders();
    void averagesOnAndOffKeepTheSameCell_data();
    void averagesOnAndOffKeepTheSameCell();
    void curvedCellsShowCurvedValueOnButtonFace();
    void darkenLinesBlackenEveryOtherLine();

    // ---- Structural operations ----
    void insertAndDeleteStudents();
    void insertGradeInTheMiddleShiftsEntries();
    void updateGradeTakesAllProperties();
    void deletingTheOnlyGradeReturnsToEnterNames();
    void sortingByAverageUsesFreshAverages();

    // ---- Dragging ----
    void draggingRowsAndColumnsChangesUserOrder();
    void refusedDragsLeaveTheGradebook();

    // ---- Files ----
    void openingReplacesTheGradebook();
    void openErrorLeavesTheTable();
    void refusedPasswordLeavesTheTable();
    void saveFailureLeavesTheTableAndFile();
    void saveMakesLetterTablesTheDefaults();
    void letterScalesRoundTripThroughTheSettings();

  private:
    void ShowWithBook(int students, int grades, bool enterNames, bool averages);
    void Type(const QString& text) { QTest::keyClicks(grid_->InplaceEditor(), text); }

    std::unique_ptr<TGradeGrid> grid_;
    std::unique_ptr<TScriptedPrompter> prompter_;
    std::unique_ptr<TScopedPrompter> prompterScope_;
    std::unique_ptr<QTemporaryDir> folder_;
};

void TestGradeGrid::init() {
    // DataSettings is process-wide, so it is reset before each test to keep defaults from one test
    // out of the next.
    ResetDataSettings();
    prompter_ = std::make_unique<TScriptedPrompter>();
    // The scope object keeps the scripted prompter active until cleanup resets it. Message boxes
    // then take queued answers instead of waiting for a user.
    prompterScope_ = std::make_unique<TScopedPrompter>(*prompter_);
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    grid_ = std::make_unique<TGradeGrid>();
    // 700 by 400 leaves room for every cell used in the mouse and rendering tests.
    grid_->resize(700, 400);
    grid_->show();
    // Clicks, drags and renders need a window that is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(grid_.get()));
    // Every test starts from a fresh, unmodified gradebook.
    grid_->NewGradebook();
}

void TestGradeGrid::cleanup() {
    // The grid is destroyed while the scripted prompter is still installed.
    grid_.reset();
    // The write fault hook is cleared even if a test stopped before doing so itself.
    SetWriteFaultHook({});
    prompterScope_.reset();
    // Any answer left in the queue means a message box that a test expected was never shown.
    QVERIFY2(prompter_->PendingAnswers() == 0, "every scripted answer was used");
}

void TestGradeGrid::ShowWithBook(int students, int grades, bool enterNames, bool averages) {
    TGradebookData book;
    FillBook(book, students, grades);
    grid_->AssignGradebook(book);
    grid_->SetEnterNamesMode(enterNames);
    grid_->SetShowAverages(averages);
    // Assigning the book and switching modes may set the modified flag. Clearing it lets tests
    // check that flag from a clean start.
    grid_->SetModified(false);
}

// ---- Layout, texts and selection -----------------------------------------------------------

void TestGradeGrid::newGradebookShowsLabelAndBlankCells() {
    QCOMPARE(grid_->FileName(), QString("Untitled"));
    QVERIFY(!grid_->Modified());
    QVERIFY(grid_->EnterNamesMode());
    QCOMPARE(grid_->ColCount(), 2);
    QCOMPARE(grid_->RowCount(), 2);
    QCOMPARE(grid_->FixedCols(), 0);
    QCOMPARE(grid_->CellText(0, 0), QString("Name"));
    QCOMPARE(grid_->CellText(1, 0), QString());
    QCOMPARE(grid_->CellText(0, 1), QString());
    // In a new gradebook both blank cells accept input. The Name label at (0, 0) and the entry
    // cell at (1, 1), which belongs to no student or grade, do not.
    QVERIFY2(grid_->CanSelectCell(1, 0), "blank grade-name cell");
    QVERIFY2(grid_->CanSelectCell(0, 1), "blank name cell");
    QVERIFY(!grid_->CanSelectCell(0, 0));
    QVERIFY(!grid_->CanSelectCell(1, 1));
    // The cursor starts on the blank name cell with the editor open, so typing at once creates a
    // student.
    QCOMPARE(grid_->Col(), 0);
    QCOMPARE(grid_->Row(), 1);
    QVERIFY(grid_->EditorMode());
}

void TestGradeGrid::layoutFollowsModeAndAverages_data() {
    QTest::addColumn<bool>("enterNames");
    QTest::addColumn<bool>("averages");
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("fixed");
    QTest::addColumn<QString>("corner");
    // 3 students, 2 grades.
    QTest::newRow("enter names") << true << false << 4 << 5 << 0 << "Name";
    QTest::newRow("enter names, averages") << true << true << 5 << 6 << 1 << "Averages";
    // In Move Names mode the names column is fixed and there is no blank row or column, which
    // gives 1 + 2 = 3 columns and 4 rows.
    QTest::newRow("move names") << false << false << 3 << 4 << 1 << "Name";
    QTest::newRow("move names, averages") << false << true << 4 << 5 << 2 << "Averages";
}

void TestGradeGrid::layoutFollowsModeAndAverages() {
    QFETCH(bool, enterNames);
    QFETCH(bool, averages);
    ShowWithBook(3, 2, enterNames, averages);
    QFETCH(int, cols);
    QFETCH(int, rows);
    QFETCH(int, fixed);
    QFETCH(QString, corner);
    QCOMPARE(grid_->ColCount(), cols);
    QCOMPARE(grid_->RowCount(), rows);
    QCOMPARE(grid_->FixedCols(), fixed);
    QCOMPARE(grid_->FixedRows(), fixed);
    // Dragging rows or columns is turned on exactly when there is at least one fixed row and
    // column.
    const bool dragging = grid_->Options().testFlag(goRowMoving);
    QCOMPARE(dragging, fixed > 0);
    QCOMPARE(grid_->CellText(0, 0), corner);
    // With averages, every label and entry moves one cell right and down.
    const int a = averages ? 1 : 0;
    QCOMPARE(grid_->CellText(a, a), QString("Name"));
    QCOMPARE(grid_->CellText(a + 2, a), QString("G2"));
    QCOMPARE(grid_->CellText(a, a + 3), QString("S3"));
    QCOMPARE(grid_->CellText(a + 2, a + 3), QString("90"));  // student 3, grade 2
    QCOMPARE(grid_->StudentIndexOfRow(a + 1), 0);
    QCOMPARE(grid_->GradeIndexOfColumn(a + 1), 0);
    // Row a + 4 is the blank row or lies past the students, so it maps to no student.
    QCOMPARE(grid_->StudentIndexOfRow(a + 4), -1);
    if (averages) {
        const TGradebookData& book = grid_->Gradebook();
        // Averages are computed when they are shown, so the grid's text equals the gradebook's
        // stored text.
        QCOMPARE(grid_->CellText(0, 2), QString::fromStdString(book.StudentAverageText(0)));
        QCOMPARE(grid_->CellText(2, 0), QString::fromStdString(book.GradeAverageText(0)));
        QCOMPARE(grid_->CellText(1, 0), QString::fromStdString(book.GradesClassAverageText()));
        QCOMPARE(grid_->CellText(0, 1), QString::fromStdString(book.StudentsClassAverageText()));
        QVERIFY2(!grid_->CellText(0, 2).isEmpty(), "student averages are computed");
    }
}

void TestGradeGrid::selectionRuleRefusesLabelsAndBlankCells_data() {
    QTest::addColumn<bool>("enterNames");
    QTest::addColumn<bool>("averages");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("selectable");
    // 2 students, 2 grades: without averages in Enter Names mode column 3 and row 3 are blank.
    QTest::newRow("Name label") << true << false << 0 << 0 << false;
    QTest::newRow("Name label with averages") << true << true << 1 << 1 << false;
    // A blank column accepts input only in its grade-name cell. The rest of the column has no
    // grade to hold entries.
    QTest::newRow("blank column, grade-name row") << true << false << 3 << 0 << true;
    QTest::newRow("blank column, student row") << true << false << 3 << 1 << false;
    QTest::newRow("blank row, names column") << true << false << 0 << 3 << true;
    QTest::newRow("blank row, grade column") << true << false << 1 << 3 << false;
    QTest::newRow("student name") << true << false << 0 << 2 << true;
    QTest::newRow("entry") << true << false << 2 << 2 << true;
    // With averages, column 0 holds student averages, and as a fixed column it cannot be selected.
    QTest::newRow("averages column is fixed") << true << true << 0 << 2 << false;
    QTest::newRow("move names: names are fixed") << false << false << 0 << 1 << false;
    QTest::newRow("move names: last entry") << false << false << 2 << 2 << true;
}

void TestGradeGrid::selectionRuleRefusesLabelsAndBlankCells() {
    QFETCH(bool, enterNames);
    QFETCH(bool, averages);
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(bool, selectable);
    ShowWithBook(2, 2, enterNames, averages);
    QCOMPARE(grid_->CanSelectCell(col, row), selectable);
    // The cursor starts on the first entry cell, so a click that is refused can be told apart from
    // one that moves the cursor.
    const int startCol = averages ? 2 : 1;
    const int startRow = startCol;
    // The call may return false when the cell is already current, so being there also counts as
    // success.
    QVERIFY(grid_->SetCurrentCell(startCol, startRow) || grid_->Col() == startCol);
    QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, grid_->CellRect(col, row).center());
    const bool moved = grid_->Col() == col && grid_->Row() == row;
    QCOMPARE(moved, selectable);
}

void TestGradeGrid::cellHints_data() {
    QTest::addColumn<bool>("enterNames");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("hint");
    // 2 students, 2 grades.
    const QString entryHint = "Enter \"G2\" grade for \"S1\", then press tab or enter";
    QTest::newRow("move names, entry") << false << 2 << 1 << entryHint;
    // Fixed name cells in Move Names mode have no hint.
    QTest::newRow("move names, name") << false << 0 << 1 << QString();
    QTest::newRow("enter names, entry") << true << 2 << 1 << entryHint;
    QTest::newRow("new student") << true << 0 << 3
                                 << "Enter a new student name, then press tab or enter";
    QTest::newRow("student name") << true << 0 << 1
                                  << "Edit the student name, if desired or select another cell";
    QTest::newRow("new grade") << true << 3 << 0
                               << "Enter a new grade name, then press tab or enter";
    QTest::newRow("grade name") << true << 1 << 0 << "Edit the grade name, if desired";
}

void TestGradeGrid::cellHints() {
    QFETCH(bool, enterNames);
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(QString, hint);
    ShowWithBook(2, 2, enterNames, false);
    QCOMPARE(grid_->CellHint(col, row), hint);
}

void TestGradeGrid::locatingOutsideTheTableIsIgnored() {
    ShowWithBook(3, 3, false, true);
    // With averages in Move Names mode, grade 2 is in column 4 (after averages, names, G1 and G2)
    // and student 1 is in row 3.
    QVERIFY(grid_->SetCurrentCell(grid_->ColumnOfGrade(2), grid_->RowOfStudent(1)));
    QCOMPARE(grid_->Col(), 4);
    QCOMPARE(grid_->Row(), 3);
    // Grade 3 and student -1 do not exist, and column 99 is past the table. None of these moves
    // the cursor.
    QVERIFY(!grid_->SetCurrentCell(grid_->ColumnOfGrade(3), grid_->RowOfStudent(0)));
    QVERIFY(!grid_->SetCurrentCell(grid_->ColumnOfGrade(0), grid_->RowOfStudent(-1)));
    QVERIFY(!grid_->SetCurrentCell(99, 2));
    QCOMPARE(grid_->Col(), 4);
    QCOMPARE(grid_->Row(), 3);
}

// ---- Editing -------------------------------------------------------------------------------

void TestGradeGrid::typingIntoBlankRowCreatesStudent() {
    Notifications notes(*grid_);
    // The first keystroke in the blank row creates the student and adds a new blank row, giving 3
    // rows. Only the modified flag is announced.
    Type("A");
    const TGradebookData& book = grid_->Gradebook();
    QCOMPARE(book.Students.Count(), 1);
    QCOMPARE(book.Students[0].Name, std::string("A"));
    QCOMPARE(grid_->RowCount(), 3);
    QVERIFY(grid_->CanSelectCell(0, 2));
    QVERIFY(grid_->Modified());
    QCOMPARE(notes.fired, QStringList{"dirty"});
    // Further keys edit the same student, and the cursor stays on its row.
    Type("nn");
    QCOMPARE(book.Students.Count(), 1);
    QCOMPARE(book.Students[0].Name, std::string("Ann"));
    QCOMPARE(grid_->Row(), 1);
    QVERIFY(grid_->EditorMode());

    // Clearing a name keeps the student.
    for (int k = 0; k < 3; ++k) {
        // Three backspaces remove "Ann" entirely, but the student and its row remain.
        QTest::keyClick(grid_->InplaceEditor(), Qt::Key_Backspace);
    }
    QCOMPARE(book.Students.Count(), 1);
    QCOMPARE(book.Students[0].Name, std::string());
    QCOMPARE(grid_->RowCount(), 3);
}

void TestGradeGrid::typingIntoBlankColumnCreatesGradeWithDefaults() {
    ShowWithBook(2, 0, true, false);
    // The defaults are read when the grade is created, so setting them after the book is assigned
    // but before typing is enough.
    DataSettings().DefaultPointsSetting = 50;
    DataSettings().DefaultWeightSetting = 2;
    QVERIFY(grid_->SetCurrentCell(1, 0));
    Type("Quiz");
    const TGradebookData& book = grid_->Gradebook();
    QCOMPARE(book.Grades.Count(), 1);
    QCOMPARE(book.Grades[0].Name, std::string("Quiz"));
    QCOMPARE(book.Grades[0].Points, 50.0);
    QCOMPARE(book.Grades[0].Weight, 2.0);
    for (const auto& student : book.Students) {
        // Creating a grade gives every existing student one entry for it.
        QCOMPARE(student->Entries.size(), std::size_t(1));
    }
    QCOMPARE(grid_->ColCount(), 3);
    // The new blank column at index 2 has an empty grade name.
    QCOMPARE(grid_->CellText(2, 0), QString());
    QVERIFY(grid_->Modified());
}

void TestGradeGrid::entriesAreStoredAsTyped() {
    ShowWithBook(2, 2, false, false);
    QVERIFY(grid_->SetCurrentCell(2, 2));
    Notifications notes(*grid_);
    // Entries are free text, and nothing checks them while typing.
    Type("/8x late");
    QCOMPARE(grid_->Gradebook().Entry(1, 1), std::string("/8x late"));
    QCOMPARE(notes.fired.size(), 8);  // one modified flag per keystroke
    // Escape puts the starting text back into the gradebook.
    QTest::keyClick(grid_->InplaceEditor(), Qt::Key_Escape);
    // 80 is FillBook's value for student 1, grade 1: 60 + 10 * ((1 + 1) % 4).
    QCOMPARE(grid_->Gradebook().Entry(1, 1), std::string("80"));
}

void TestGradeGrid::averagesFollowEveryKeystrokeWhenShown() {
    ShowWithBook(6, 4, false, true);
    // Both indexes count from zero. Column 4 follows averages, names, G1 and G2, and row 6 is the
    // fifth student row after the two fixed rows.
    const int col = 4;  // grade 2
    const int row = 6;  // student 4
    QVERIFY(grid_->SetCurrentCell(col, row));
    // Clearing the editor first makes the keys build the entry "42x" instead of replacing a
    // selection.
    grid_->InplaceEditor()->clear();
    PaintRecorder recorder(grid_->viewport());
    // Pending paints are handled before recording, so only repaints caused by typing are
    // collected.
    QApplication::processEvents();
    // After each key the shown averages must equal a full recalculation, and all four average
    // cells must be repainted.
    for (const QString key : {"4", "2", "x"}) {
        recorder.painted = QRegion();
        Type(key);
        QCOMPARE(ShownAverages(*grid_, col, row), ExpectedAverages(*grid_, col, row));
        // Repainting happens later through the event loop, so the check waits for it.
        QTRY_VERIFY(!recorder.painted.isEmpty());
        for (const auto& [c, r] : {std::pair{0, row}, {0, 1}, {col, 0}, {1, 0}}) {
            QVERIFY2(recorder.painted.contains(grid_->CellRect(c, r)),
                     qPrintable(QString("average cell (%1,%2) repainted").arg(c).arg(r)));
        }
        // Row 3 is student 1's average. An edit may repaint only the averages it affects.
        QVERIFY2(!recorder.painted.intersects(grid_->CellRect(0, 3)),
                 "another student's average is not repainted");
    }
    // Entry takes the grade index first and then the student index.
    QCOMPARE(grid_->Gradebook().Entry(2, 4), std::string("42x"));
    QVERIFY2(grid_->CellText(0, row).startsWith("*"), "an invalid entry marks the average");
}

void TestGradeGrid::averagesWaitWhenHidden() {
    ShowWithBook(3, 2, false, false);
    const double before = grid_->Gradebook().Students[0].Average;
    QVERIFY(grid_->SetCurrentCell(1, 1));
    // Cell (1, 1) is S1's G1 entry, and FillBook gave it 60.
    Type("5");  // replaces the selected 60
    QCOMPARE(grid_->Gradebook().Entry(0, 0), std::string("5"));
    // While averages are hidden, the stored average stays as it was before the edit.
    QCOMPARE(grid_->Gradebook().Students[0].Average, before);
    // Showing averages recomputes them. Replacing 60 by 5 lowers S1's average.
    grid_->SetShowAverages(true);
    QVERIFY(grid_->Gradebook().Students[0].Average < before);
    QCOMPARE(ShownAverages(*grid_, 2, 2), ExpectedAverages(*grid_, 2, 2));
}

void TestGradeGrid::enterAndTabMoves_data() {
    QTest::addColumn<bool>("enterNames");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    // 2 students, 2 grades; Enter Names mode without averages: blank column 3 and row 3.
    QTest::newRow("grade names go right")
        << true << int(Qt::Key_Return) << 0 << QPoint(1, 0) << QPoint(2, 0);
    QTest::newRow("into the blank column")
        << true << int(Qt::Key_Tab) << 0 << QPoint(2, 0) << QPoint(3, 0);
    // Enter on a student name moves down the names column.
    QTest::newRow("student names go down")
        << true << int(Qt::Key_Enter) << 0 << QPoint(0, 1) << QPoint(0, 2);
    QTest::newRow("into the blank row")
        << true << int(Qt::Key_Return) << 0 << QPoint(0, 2) << QPoint(0, 3);
    // In an entry, Tab moves down the column like Enter does.
    QTest::newRow("entries go down")
        << true << int(Qt::Key_Tab) << 0 << QPoint(1, 1) << QPoint(1, 2);
    // With 2 students, row 2 is the last student. Enter stays put, because the blank row below has
    // no entry cells.
    QTest::newRow("not into the blank row")
        << true << int(Qt::Key_Return) << 0 << QPoint(2, 2) << QPoint(2, 2);
    QTest::newRow("last row in move names")
        << false << int(Qt::Key_Return) << 0 << QPoint(1, 2) << QPoint(1, 2);
    // On the last row Tab wraps along the row to the next column, where Enter stays put.
    QTest::newRow("last row tab goes on along the row")
        << false << int(Qt::Key_Tab) << 0 << QPoint(1, 2) << QPoint(2, 2);
    // Ctrl+Tab always moves right along the row, not down.
    QTest::newRow("ctrl+tab goes along the row")
        << false << int(Qt::Key_Tab) << int(Qt::ControlModifier) << QPoint(1, 1) << QPoint(2, 1);
}

void TestGradeGrid::enterAndTabMoves() {
    QFETCH(bool, enterNames);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    ShowWithBook(2, 2, enterNames, false);
    QVERIFY(grid_->SetCurrentCell(from.x(), from.y()));
    QTest::keyClick(grid_->InplaceEditor(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(QPoint(grid_->Col(), grid_->Row()), to);
}

// ---- Modes and display ---------------------------------------------------------------------

void TestGradeGrid::moveNamesModeNeedsStudentsAndGrades() {
    ShowWithBook(2, 0, true, false);
    Notifications notes(*grid_);
    // Move Names mode needs at least one grade. With none, the switch is refused silently.
    QVERIFY(!grid_->CanMoveNames());
    grid_->SetEnterNamesMode(false);
    QVERIFY(grid_->EnterNamesMode());
    QCOMPARE(notes.fired, QStringList());

    ShowWithBook(2, 1, true, false);
    notes.fired.clear();
    // Setting the mode the table is already in fires no notification.
    grid_->SetEnterNamesMode(true);
    QCOMPARE(notes.fired, QStringList());
    grid_->SetEnterNamesMode(false);
    QVERIFY(!grid_->EnterNamesMode());
    QCOMPARE(notes.fired, QStringList{"mode"});
    // Every mode switch leaves the cell editor open.
    QVERIFY(grid_->EditorMode());
}

void TestGradeGrid::switchingModesMovesOffHeaders() {
    ShowWithBook(3, 3, true, false);
    QVERIFY(grid_->SetCurrentCell(0, 2));  // name of student 2
    grid_->SetEnterNamesMode(false);
    // Names become fixed in Move Names mode, so the cursor moves right from the name cell onto
    // S2's first entry.
    QCOMPARE(QPoint(grid_->Col(), grid_->Row()), QPoint(1, 2));
    grid_->SetEnterNamesMode(true);
    QVERIFY(grid_->SetCurrentCell(4, 0));  // the blank grade-name cell
    grid_->SetEnterNamesMode(false);
    // The blank grade-name cell at (4, 0) disappears, so the cursor lands on the last grade column
    // and the first student row.
    QCOMPARE(QPoint(grid_->Col(), grid_->Row()), QPoint(3, 1));
}

void TestGradeGrid::averagesOnAndOffKeepTheSameCell_data() {
    QTest::addColumn<bool>("enterNames");
    QTest::newRow("enter names") << true;
    QTest::newRow("move names") << false;
}

void TestGradeGrid::averagesOnAndOffKeepTheSameCell() {
    QFETCH(bool, enterNames);
    ShowWithBook(4, 4, enterNames, false);
    Notifications notes(*grid_);
    QVERIFY(grid_->SetCurrentCell(3, 2));
    // The student and grade behind the cell are recorded, because turning averages on shifts every
    // row and column by one.
    const TStudent* student = grid_->StudentAtRow(2);
    const TGrade* grade = grid_->GradeAtColumn(3);
    grid_->SetShowAverages(true);
    QCOMPARE(grid_->StudentAtRow(grid_->Row()), student);
    QCOMPARE(grid_->GradeAtColumn(grid_->Col()), grade);
    // Turning averages on a second time fires nothing. That is why only two notifications are
    // expected.
    grid_->SetShowAverages(true);
    grid_->SetShowAverages(false);
    QCOMPARE(QPoint(grid_->Col(), grid_->Row()), QPoint(3, 2));
    QCOMPARE(notes.fired, (QStringList{"averages", "averages"}));
    QVERIFY(grid_->EditorMode());
}

void TestGradeGrid::curvedCellsShowCurvedValueOnButtonFace() {
    ShowWithBook(3, 2, false, false);
    TGradebookData& book = grid_->Gradebook();
    // With 50 points and a curve of 5, the shown value is the typed number plus 5. So "39 late" is
    // drawn as "44 late" on the button colour.
    book.Grades[0].Points = 50;
    book.Grades[0].Curve = true;
    book.Grades[0].CurveAmount = 5;
    book.Students[0].SetEntry(0, "39 late");
    // "/39" is drawn as typed on the base colour in the rendered image.
    book.Students[1].SetEntry(0, "/39");
    grid_->RecalcAndRefresh();
    // The cursor is moved to an unrelated cell so its highlight does not change the pixels being
    // compared.
    QVERIFY(grid_->SetCurrentCell(2, 3));  // away from the cells looked at

    const QColor face = grid_->palette().color(QPalette::Button);
    const QColor base = grid_->palette().color(QPalette::Base);
    const QImage shown = RenderViewport(*grid_);
    const QRect curved = grid_->CellRect(1, 1);
    const QRect asTyped = grid_->CellRect(1, 2);
    QCOMPARE(shown.copy(curved), ExpectedCell(*grid_, curved, face, "44 late"));
    QCOMPARE(shown.copy(asTyped), ExpectedCell(*grid_, asTyped, base, "/39"));
    // The stored text stays as typed. The curve changes only what is drawn.
    QCOMPARE(grid_->CellText(1, 1), QString("39 late"));

    grid_->SetCurveView(false);
    QVERIFY(!grid_->CurveView());
    // With curve view off, the curved cell shows its typed text on the normal background.
    QCOMPARE(RenderViewport(*grid_).copy(curved), ExpectedCell(*grid_, curved, base, "39 late"));
}

void TestGradeGrid::darkenLinesBlackenEveryOtherLine() {
    ShowWithBook(4, 4, false, false);
    QVERIFY(grid_->SetCurrentCell(4, 4));
    // The pixel just right of a cell on row 2 lies on the vertical grid line after that column.
    const auto lineRightOf = [this](const QImage& image, int col) {
        const QRect cell = grid_->CellRect(col, 2);
        return QColor(image.pixel(cell.right() + 1, cell.center().y()));
    };
    // The pixel just below a cell in column 2 lies on the horizontal grid line under that row.
    const auto lineBelow = [this](const QImage& image, int row) {
        const QRect cell = grid_->CellRect(2, row);
        return QColor(image.pixel(cell.center().x(), cell.bottom() + 1));
    };
    // Before darkening, the line after column 1 is not black, which shows that the later black
    // comes from the setting.
    QVERIFY(lineRightOf(RenderViewport(*grid_), 1) != QColor(Qt::black));
    grid_->SetDarkenLines(true);
    const QImage image = RenderViewport(*grid_);
    // With darkened lines, the lines after columns 1 and 3 are black and the line after column 2
    // is not. Below the rows, row 1's line is black and row 2's is not.
    QCOMPARE(lineRightOf(image, 1), QColor(Qt::black));
    QCOMPARE(lineRightOf(image, 3), QColor(Qt::black));
    QVERIFY(lineRightOf(image, 2) != QColor(Qt::black));
    QCOMPARE(lineBelow(image, 1), QColor(Qt::black));
    QVERIFY(lineBelow(image, 2) != QColor(Qt::black));
}

// ---- Structural operations -----------------------------------------------------------------

void TestGradeGrid::insertAndDeleteStudents() {
    ShowWithBook(2, 3, false, true);
    TStudent newcomer;
    newcomer.Name = "New";
    // With averages in Move Names mode, student 1 is in row 3. Inserting there puts the newcomer
    // at index 1 and gives it one entry per grade.
    grid_->InsertStudent(newcomer, grid_->RowOfStudent(1));
    const TGradebookData& book = grid_->Gradebook();
    QCOMPARE(book.Students.Count(), 3);
    QCOMPARE(book.Students[1].Name, std::string("New"));
    QCOMPARE(book.Students[1].Entries.size(), std::size_t(3));
    QCOMPARE(grid_->RowCount(), 5);
    QVERIFY(grid_->Modified());

    grid_->InsertStudent(newcomer, 0);  // a header row inserts at the front
    QCOMPARE(book.Students[0].Name, std::string("New"));

    TStudent renamed;
    // The students are now New, S1, New, S2, so row 3 (after averages and grade names) is S1.
    renamed.Assign(*grid_->StudentAtRow(3));
    renamed.Name = "A much longer student name than the column had";
    // The names column is measured before the rename so its growth can be checked.
    const int narrow = grid_->ColWidth(1);
    grid_->UpdateStudent(renamed, 3);
    QCOMPARE(book.Students[1].Name, renamed.Name);
    QVERIFY2(grid_->ColWidth(1) > narrow, "the names column is sized again");

    grid_->SetModified(false);
    // Row 1 and row 99 hold no student. Deleting or updating there changes nothing, and the
    // modified flag stays clear.
    grid_->DeleteStudent(1);  // the grade-name row holds no student
    grid_->UpdateStudent(renamed, 99);
    QVERIFY(!grid_->Modified());
    // Row 2 is index 0. Afterwards the students are the renamed S1, New and S2, and there are 5
    // rows.
    grid_->DeleteStudent(2);  // the first "New"
    QCOMPARE(book.Students.Count(), 3);
    QCOMPARE(book.Students[0].Name, renamed.Name);
    QCOMPARE(book.Students[1].Name, std::string("New"));
    QCOMPARE(grid_->RowCount(), 5);
    QVERIFY(grid_->Modified());
}

void TestGradeGrid::insertGradeInTheMiddleShiftsEntries() {
    ShowWithBook(2, 2, false, false);
    TGrade quiz;
    quiz.Name = "Quiz";
    quiz.Points = 10;
    // In Move Names mode without averages, grade 1 is in column 2. The quiz takes index 1, and
    // each student gets an empty entry there.
    grid_->InsertGrade(quiz, grid_->ColumnOfGrade(1));
    const TGradebookData& book = grid_->Gradebook();
    QCOMPARE(book.Grades.Count(), 3);
    QCOMPARE(book.Grades[1].Name, std::string("Quiz"));
    QCOMPARE(book.Students[0].Entries, (std::vector<std::string>{"60", "", "70"}));
    // G2's entry for S1 (70) has moved from column 2 to column 3.
    QCOMPARE(grid_->CellText(3, 1), QString("70"));

    // Column 99 is past the last grade, so the quiz is appended. Names plus 4 grades make 5
    // columns.
    grid_->InsertGrade(quiz, 99);  // beyond the grades: appended
    QCOMPARE(book.Grades.Count(), 4);
    QCOMPARE(book.Students[1].Entries.size(), std::size_t(4));
    QCOMPARE(grid_->ColCount(), 5);
}

void TestGradeGrid::updateGradeTakesAllProperties() {
    ShowWithBook(2, 2, false, true);
    TGrade changed;
    changed.Assign(*grid_->GradeAtColumn(2));
    changed.Name = "Midterm";
    changed.Points = 200;
    const QString before = grid_->CellText(2, 0);
    // Column 2 is G1 here, after averages and names. Doubling its points halves every percentage,
    // so G1's shown average changes.
    grid_->UpdateGrade(changed, 2);
    const TGrade& grade = grid_->Gradebook().Grades[0];
    QCOMPARE(grade.Name, std::string("Midterm"));
    QCOMPARE(grade.Points, 200.0);
    QVERIFY2(grid_->CellText(2, 0) != before, "the class average is recomputed");
    QVERIFY(grid_->Modified());
}

void TestGradeGrid::deletingTheOnlyGradeReturnsToEnterNames() {
    ShowWithBook(2, 1, false, false);
    Notifications notes(*grid_);
    // Column 1 holds the only grade. Without grades, Move Names mode is not allowed, so the table
    // falls back to Enter Names mode.
    grid_->DeleteGrade(1);
    QVERIFY(grid_->EnterNamesMode());
    QCOMPARE(grid_->Gradebook().Grades.Count(), 0);
    QVERIFY(notes.fired.contains("mode"));
    // The modified flag is announced last, after the mode change.
    QCOMPARE(notes.fired.last(), QString("dirty"));
    QVERIFY(grid_->Modified());
    QVERIFY2(grid_->CanSelectCell(grid_->Col(), grid_->Row()), "the current cell stays valid");
    QVERIFY(grid_->EditorMode());
}

void TestGradeGrid::sortingByAverageUsesFreshAverages() {
    ShowWithBook(3, 1, false, false);
    QVERIFY(grid_->SetCurrentCell(1, 3));
    // S3's entry for G1 was 80, and the typed text replaces it. S1 has 60 and S2 has 70, so S3 can
    // come first only if sorting recalculates averages that were left stale while hidden.
    Type("100");  // S3 gets the best result while averages are hidden
    grid_->SetModified(false);
    grid_->SortStudents(soAverage);
    QCOMPARE(grid_->Gradebook().Students[0].Name, std::string("S3"));
    QCOMPARE(grid_->StudentSortKind(), int(soAverage));
    grid_->SortGrades(goName);
    QCOMPARE(grid_->GradeSortKind(), int(goName));
    // 17 is not a sort kind. The call is ignored and the last kind is kept.
    grid_->SortStudents(17);
    QCOMPARE(grid_->StudentSortKind(), int(soAverage));
    QVERIFY2(!grid_->Modified(), "sorting does not set the modified flag");
}

// ---- Dragging ------------------------------------------------------------------------------

void TestGradeGrid::draggingRowsAndColumnsChangesUserOrder() {
    ShowWithBook(4, 3, false, false);
    Notifications notes(*grid_);
    QWidget* viewport = grid_->viewport();
    // Dragging row 1 (S1) onto row 3 moves S1 to index 2 and moves S2 up to the front. The student
    // order becomes user order.
    Drag(viewport, grid_->CellRect(0, 1).center(), grid_->CellRect(0, 3).center());
    const TGradebookData& book = grid_->Gradebook();
    QCOMPARE(book.Students[2].Name, std::string("S1"));
    QCOMPARE(book.Students[0].Name, std::string("S2"));
    QCOMPARE(book.Students[2].UserOrder, 2);
    QCOMPARE(int(book.Students.Order), int(soUser));

    // Dragging column 3 (G3) onto column 1 makes G3 the first grade.
    Drag(viewport, grid_->CellRect(3, 0).center(), grid_->CellRect(1, 0).center());
    QCOMPARE(book.Grades[0].Name, std::string("G3"));
    QCOMPARE(book.Grades[0].UserOrder, 0);
    QCOMPARE(int(book.Grades.Order), int(goUser));
    // Entries travel with their grade and student. Column 1 is now G3, and row 3 is S1.
    QCOMPARE(grid_->CellText(1, 3), QString::fromStdString(book.Entry(0, 2)));
    QCOMPARE(book.Entry(0, 2), std::string("80"));  // S1's entry for G3 moved with the grade

    // Reordering by dragging neither sets the modified flag nor fires any notification.
    QVERIFY(!grid_->Modified());
    QCOMPARE(notes.fired, QStringList());
}

void TestGradeGrid::refusedDragsLeaveTheGradebook() {
    // Enter Names mode with averages: the averages row and column are the fixed ones.
    ShowWithBook(3, 3, true, true);
    QWidget* viewport = grid_->viewport();
    // The last row and column are the blank ones in Enter Names mode. They are used as drop
    // targets that must be refused.
    const int blankRow = grid_->RowCount() - 1;
    const int blankCol = grid_->ColCount() - 1;
    // Column widths are recorded so a refused drag can be shown to leave the layout untouched too.
    std::vector<int> widths;
    for (int col = 0; col < grid_->ColCount(); ++col) {
        widths.push_back(grid_->ColWidth(col));
    }
    Drag(viewport, grid_->CellRect(0, 2).center(), grid_->CellRect(0, blankRow).center());
    Drag(viewport, grid_->CellRect(2, 0).center(), grid_->CellRect(blankCol, 0).center());
    const TGradebookData& book = grid_->Gradebook();
    QCOMPARE(book.Students[0].Name, std::string("S1"));
    QCOMPARE(book.Grades[0].Name, std::string("G1"));
    for (int col = 0; col < grid_->ColCount(); ++col) {
        QCOMPARE(grid_->ColWidth(col), widths[col]);
    }
    QVERIFY(!grid_->Modified());
}

// ---- Files ---------------------------------------------------------------------------------

void TestGradeGrid::openingReplacesTheGradebook() {
    TGradebookData book;
    FillBook(book, 3, 2);
    book.Teacher = "Ms Reed";
    const QString path = folder_->filePath("class.gbd");
    // The file is written with the gradebook's own saver, outside the grid.
    book.SaveToFile(path.toStdString());

    ShowWithBook(1, 1, false, false);
    // Opening replaces the gradebook even when the table has unsaved changes. The flag is set so
    // it can be seen to clear.
    grid_->SetModified(true);
    Notifications notes(*grid_);
    QCOMPARE(grid_->OpenFile(path), TOpenResult::orOpened);
    QCOMPARE(grid_->FileName(), path);
    QCOMPARE(grid_->Gradebook().Students.Count(), 3);
    QVERIFY(!grid_->EnterNamesMode());
    // An opened gradebook with students and grades shows in Move Names mode, with the cursor on
    // the first entry.
    QCOMPARE(QPoint(grid_->Col(), grid_->Row()), QPoint(1, 1));
    QCOMPARE(notes.fired, (QStringList{"dirty", "mode", "file"}));
    QVERIFY(!grid_->Modified());
    // Opening copies the file's teacher into the default settings.
    QCOMPARE(DataSettings().DefaultTeacher, std::string("Ms Reed"));

    TGradebookData empty;
    empty.SaveToFile(folder_->filePath("empty.gbd").toStdString());
    QCOMPARE(grid_->OpenFile(folder_->filePath("empty.gbd")), TOpenResult::orOpened);
    QVERIFY2(grid_->EnterNamesMode(), "an empty gradebook opens in Enter Names mode");
    QCOMPARE(QPoint(grid_->Col(), grid_->Row()), QPoint(0, 1));
    // An empty gradebook puts the cursor on the blank name cell and scrolls to the top.
    QCOMPARE(grid_->TopRow(), 0);
}

void TestGradeGrid::openErrorLeavesTheTable() {
    ShowWithBook(2, 2, false, true);
    grid_->SetModified(true);
    QVERIFY(grid_->SetCurrentCell(3, 3));
    const QString path = folder_->filePath("old.gbd");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The length is given explicitly so the embedded zero byte and all 25 bytes are written.
    file.write(
        QByteArray("\x00\x03"
                   "1.0 and then some bytes",
                   25));
    file.close();

    Notifications notes(*grid_);
    // One OK is queued for the error box that the failed open shows.
    prompter_->Answer(TButton::btOK);
    QCOMPARE(grid_->OpenFile(path), TOpenResult::orReadError);
    QCOMPARE(prompter_->ShownTexts(), QStringList{"Version 1 files not supported"});
    QCOMPARE(prompter_->Shown().front().Kind, TMessageKind::mkError);
    // A failed open keeps the file name, gradebook, flags, mode and cursor exactly as they were.
    QCOMPARE(grid_->FileName(), QString("class.gbd"));
    QCOMPARE(grid_->Gradebook().Students.Count(), 2);
    QVERIFY(grid_->Modified());
    QVERIFY(grid_->ShowAverages());
    QVERIFY(!grid_->EnterNamesMode());
    QCOMPARE(QPoint(grid_->Col(), grid_->Row()), QPoint(3, 3));
    QCOMPARE(notes.fired, QStringList());
    QVERIFY(grid_->EditorMode());

    // A missing file also shows an error box, so another answer is queued.
    prompter_->Answer(TButton::btOK);
    QCOMPARE(grid_->OpenFile(folder_->filePath("missing.gbd")), TOpenResult::orReadError);
    QCOMPARE(grid_->Gradebook().Students.Count(), 2);
}

void TestGradeGrid::refusedPasswordLeavesTheTable() {
    TGradebookData locked;
    FillBook(locked, 3, 3);
    locked.Password = HashPassword("Secret");
    locked.Teacher = "Mr Locked";
    locked.SaveToFile(folder_->filePath("locked.gbd").toStdString());
    DataSettings().DefaultTeacher = "Ms Open";

    ShowWithBook(1, 1, false, false);
    Notifications notes(*grid_);
    // The callback counts its calls, so the test can show the password is asked exactly once per
    // open.
    int asked = 0;
    grid_->OnAskPassword = [&asked](const TGradebookData& book) {
        ++asked;
        // This check uses a different case from the hashed password, so verification fails and the
        // open is refused.
        return VerifyPassword(book.Password, "secret");
    };
    QCOMPARE(grid_->OpenFile(folder_->filePath("locked.gbd")), TOpenResult::orPasswordRefused);
    QCOMPARE(asked, 1);
    QCOMPARE(grid_->Gradebook().Students.Count(), 1);
    QCOMPARE(grid_->FileName(), QString("class.gbd"));
    QCOMPARE(notes.fired, QStringList());
    // A refused open does not copy the file's teacher into the defaults.
    QCOMPARE(DataSettings().DefaultTeacher, std::string("Ms Open"));
    QVERIFY(grid_->EditorMode());

    grid_->OnAskPassword = [](const TGradebookData& book) {
        return VerifyPassword(book.Password, "Secret");
    };
    QCOMPARE(grid_->OpenFile(folder_->filePath("locked.gbd")), TOpenResult::orOpened);
    QCOMPARE(grid_->Gradebook().Students.Count(), 3);

    // Without a password callback, a protected file is always refused.
    grid_->OnAskPassword = nullptr;
    QCOMPARE(grid_->OpenFile(folder_->filePath("locked.gbd")), TOpenResult::orPasswordRefused);
}

void TestGradeGrid::saveFailureLeavesTheTableAndFile() {
    ShowWithBook(2, 2, false, false);
    const QString path = folder_->filePath("class.gbd");
    // A first successful save gives a reference copy of the file on disk.
    grid_->SaveFile(path);
    const QByteArray saved = ReadFile(path);
    QVERIFY(!saved.isEmpty());

    QVERIFY(grid_->SetCurrentCell(1, 1));
    Type("99");
    // Clearing the gradebook's letter scale would replace the defaults if a save went through.
    grid_->Gradebook().LetterScale.Clear();
    Notifications notes(*grid_);
    // The hook rejects every write, so each save fails and throws.
    SetWriteFaultHook([](std::size_t) { return false; });
    const QString backup = folder_->filePath("class.Backup.gbd");
    // The second save targets the existing file with a backup path. Neither the file nor the
    // backup may change.
    QVERIFY_THROWS_EXCEPTION(TGradebookError,
                             grid_->SaveFile(folder_->filePath("other.gbd"), backup));
    QVERIFY_THROWS_EXCEPTION(TGradebookError, grid_->SaveFile(path, backup));
    // The hook is removed at once so later checks and cleanup can work with files again.
    SetWriteFaultHook({});
    QVERIFY(grid_->Modified());
    QCOMPARE(grid_->FileName(), path);
    QCOMPARE(notes.fired, QStringList());
    // The earlier file is byte for byte unchanged, and neither the new file nor the backup was
    // created.
    QCOMPARE(ReadFile(path), saved);
    QVERIFY(!QFile::exists(folder_->filePath("other.gbd")));
    QVERIFY(!QFile::exists(backup));
    QVERIFY2(!DataSettings().DefaultLetterScale.Lines().empty(),
             "the default letter tables are not replaced by a failed save");
}

void TestGradeGrid::saveMakesLetterTablesTheDefaults() {
    ShowWithBook(2, 2, false, false);
    TGradebookData& book = grid_->Gradebook();
    book.LetterScale.Clear();
    // The scale now has one line, so the defaults can be seen to take this scale after saving.
    book.LetterScale.Add("Pass", 50);
    grid_->SetModified(true);
    Notifications notes(*grid_);
    const QString path = folder_->filePath("saved.gbd");
    grid_->SaveFile(path, folder_->filePath("saved.Backup.gbd"));
    QVERIFY(!grid_->Modified());
    QCOMPARE(grid_->FileName(), path);
    // A save clears the modified flag and then announces the new file name.
    QCOMPARE(notes.fired, (QStringList{"dirty", "file"}));
    QCOMPARE(DataSettings().DefaultLetterScale.Count(), 1);
    QVERIFY(QFile::exists(path));
}

// The gradebook's own tables are written, and read back as the default tables.
void TestGradeGrid::letterScalesRoundTripThroughTheSettings() {
    ShowWithBook(1, 1, false, false);
    TGradebookData& book = grid_->Gradebook();
    // P is added to the gradebook's values and Z to the default scale. After the round trip the
    // defaults must equal the gradebook's tables, not keep Z.
    book.LetterValues.Add("P", 75);
    DataSettings().DefaultLetterScale.Add("Z", 1);
    // The settings file lives in the temporary folder and is removed with it.
    TSettingsStore store(folder_->filePath("settings.ini"));
    grid_->SaveLetterScales(store);
    // Defaults are reset between saving and loading, so the values compared afterwards must come
    // from the store.
    ResetDataSettings();
    grid_->LoadLetterScales(store);
    QCOMPARE(DataSettings().DefaultLetterValues, book.LetterValues);
    QCOMPARE(DataSettings().DefaultLetterScale, book.LetterScale);

    // The short, hand-written value under "Letters" is not a valid table. Loading it must throw.
    store.WriteRootBinary("Letters", QByteArray("\x05\x00\x00", 3));
    QVERIFY_THROWS_EXCEPTION(TGradebookError, grid_->LoadLetterScales(store));
    // A failed load leaves the default tables as the earlier successful load set them.
    QCOMPARE(DataSettings().DefaultLetterScale, book.LetterScale);
}

QTEST_MAIN(TestGradeGrid)
#include "tst_grade_grid.moc"
