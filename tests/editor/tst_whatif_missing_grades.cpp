// "What would it take?" in the Explain Average window (the choices offered, the answer
// following every change of grade or target, messages for what cannot be asked, the book left
// as it was, also when opened from the editor); View > Highlight Missing Work (the command in
// the View menu, the shading of exactly the blank entries of grades dated before today); and
// File > Import Grades (the preview of every row's match, loose and unmatched ones included,
// the choices changing it, and the import as one step to undo).

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QtTest>
#include <memory>

#include "csv.h"
#include "editor_test_support.h"
#include "explain_dialog.h"
#include "gbutils.h"
#include "grade_grid.h"
#include "grade_import_dialog.h"
#include "gradebook.h"
#include "help.h"

using namespace tq;

namespace {

// Quiz 1 and 2 of 10 points and a Final of 100, no categories; A from 90, B 80, C 70.
// Ann has 8 and 9 (85 %, a B) and no final; Ben has everything.
void BuildBook(TGradebookData& book) {
    for (const auto& [letter, cutoff] : std::initializer_list<std::pair<const char*, double>>{
             {"A", 90}, {"B", 80}, {"C", 70}})
        book.LetterScale.Add(letter, cutoff);
    for (const auto& [name, points] : std::initializer_list<std::pair<const char*, double>>{
             {"Quiz 1", 10}, {"Quiz 2", 10}, {"Final", 100}}) {
        TGrade& grade = book.Grades.Add(std::make_unique<TGrade>());
        grade.Name = name;
        grade.Points = points;
        grade.Weight = 1;
    }
    for (const auto& [name, entries] :
         std::initializer_list<std::pair<const char*, std::vector<std::string>>>{
             {"Ann", {"8", "9", ""}}, {"Ben", {"7", "8", "75"}}}) {
        TStudent& student = book.Students.Add(std::make_unique<TStudent>());
        student.Name = name;
        student.Entries = entries;
    }
    book.RecalcAll();
}

// The editor on the book `build` makes, saved in the test's home.
std::unique_ptr<TGradebookForm> StartOnBook(const TTestHome& home,
                                            void (*build)(TGradebookData&)) {
    const QString path = home.Path(QStringLiteral("class.gbd"));
    TGradebookData book;
    build(book);
    book.SaveToFile(path.toStdString());
    return StartEditor({path});
}

QStringList Items(const QComboBox& combo) {
    QStringList items;
    for (int k = 0; k < combo.count(); ++k) items << combo.itemText(k);
    return items;
}


const QString kHighlight = QStringLiteral("HighlightMissingAction");
const QColor kShade(0xFF, 0xE0, 0x8A);

// Homework dated last week and Project dated next week; Ann has no homework, Ben has it.
void BuildDatedBook(TGradebookData& book) {
    const double today = TodayAsDate();
    for (const auto& [name, date] : std::initializer_list<std::pair<const char*, double>>{
             {"Homework", today - 7}, {"Project", today + 7}}) {
        TGrade& grade = book.Grades.Add(std::make_unique<TGrade>());
        grade.Name = name;
        grade.Date = date;
    }
    for (const auto& [name, entries] :
         std::initializer_list<std::pair<const char*, std::vector<std::string>>>{
             {"Ann", {"", ""}}, {"Ben", {"90", ""}}}) {
        TStudent& student = book.Students.Add(std::make_unique<TStudent>());
        student.Name = name;
        student.Entries = entries;
    }
}

// The colour near the bottom-right corner of a cell, away from its text and grid lines.
QColor CellColour(const QImage& image, const QRect& cell) {
    return image.pixelColor(cell.right() - 4, cell.bottom() - 3);
}

}  // namespace

class TestWhatIfMissingGrades : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void answersFollowTheChoices();
    void openedFromTheEditor();
    void highlightsMissingWorkOnly();
    void importGradesPreview();
    void importGradesIsOneStepToUndo();
};

void TestWhatIfMissingGrades::answersFollowTheChoices() {
    TGradebookData book;
    BuildBook(book);
    TExplainAverageDlg dialog;
    dialog.LoadWhatIf(book, 0);
    auto* group = dialog.findChild<QGroupBox*>(QStringLiteral("WhatIfGroup"));
    auto* grade = dialog.findChild<QComboBox*>(QStringLiteral("WhatIfGradeCombo"));
    auto* target = dialog.findChild<QComboBox*>(QStringLiteral("WhatIfTargetCombo"));
    QVERIFY(group && grade && target);
    QCOMPARE(group->title(), QStringLiteral("What would it take?"));
    QVERIFY(!group->isHidden());
    QCOMPARE(Items(*grade), QStringList({"all blank grades", "Quiz 1 (10 points)",
                                         "Quiz 2 (10 points)", "Final (100 points)"}));
    QCOMPARE(Items(*target), QStringList({"A", "B", "C"}));
    // At first: the first blank grade and the letter above Ann's B.
    QCOMPARE(grade->currentText(), QStringLiteral("Final (100 points)"));
    QCOMPARE(dialog.WhatIfAnswer(),
             QStringLiteral("Ann needs 100 of 100 on Final (average 90=A)"));

    const std::vector<std::pair<QString, QString>> typed = {
        {"B", "Ann needs 70 of 100 on Final (average 80=B)"},
        {"95%", "Ann cannot reach 95: even 100 of 100 gives only 90=A"},
        {"Z", "\"Z\" is neither a percent nor a letter of the book's scale (A, B, C)"},
        {" ", "Choose a letter or type a percent."},
        {"80", "Ann needs 70 of 100 on Final (average 80=B)"}};
    for (const auto& [text, answer] : typed) {
        target->setEditText(text);
        QCOMPARE(dialog.WhatIfAnswer(), answer);
    }
    grade->setCurrentIndex(0);
    QCOMPARE(dialog.WhatIfAnswer(),
             QStringLiteral("Ann needs 70% on the blank grade Final (average 80=B)"));
    grade->setCurrentIndex(1);
    QCOMPARE(dialog.WhatIfAnswer(), QStringLiteral("Ann needs 7 of 10 on Quiz 1 (average 80=B)"));

    QCOMPARE(book.Students[0].Entries, std::vector<std::string>({"8", "9", ""}));
    QCOMPARE(book.Students[0].Average, 85.0);
    dialog.LoadWhatIf(book, 7);
    QVERIFY2(group->isHidden(), "no student, no question");
}

// Explain Average on Ben's row shows the section for Ben; the book stays unmodified.
void TestWhatIfMissingGrades::openedFromTheEditor() {
    TTestHome home;
    QVERIFY(home.IsValid());
    const auto form = StartOnBook(home, BuildBook);
    TGradeGrid* grid = form->GradeGrid1();
    QVERIFY(grid->SetCurrentCell(grid->ColumnOfGrade(0), grid->RowOfStudent(1)));
    QString answer;
    bool visible = false;
    const int handled = HandleDialogs(
        [&] { form->Action(QStringLiteral("ExplainAverageAction"))->trigger(); },
        {[&](QWidget* window) {
            auto* dialog = qobject_cast<TExplainAverageDlg*>(window);
            QVERIFY(dialog);
            answer = dialog->WhatIfAnswer();
            visible = dialog->findChild<QGroupBox*>(QStringLiteral("WhatIfGroup"))->isVisible();
        }});
    QCOMPARE(handled, 1);
    QVERIFY(visible);
    // Ben has no blank grade, so his first grade is offered; his 75 % reaches for a B.
    QCOMPARE(answer, QStringLiteral("Ben needs 8.5 of 10 on Quiz 1 (average 80=B)"));
    QVERIFY(!grid->Modified());
    QCOMPARE(grid->Gradebook().Students[1].Entries, std::vector<std::string>({"7", "8", "75"}));
}

void TestWhatIfMissingGrades::highlightsMissingWorkOnly() {
    TTestHome home;
    QVERIFY(home.IsValid());
    const auto form = StartOnBook(home, BuildDatedBook);
    QAction* highlight = form->Action(kHighlight);
    QVERIFY(highlight);
    QVERIFY(highlight->isCheckable());
    QMenu* view = nullptr;
    for (QAction* menu : form->menuBar()->actions())
        if (menu->text() == QStringLiteral("&View")) view = menu->menu();
    QVERIFY(view);
    bool inView = false;
    for (const QAction* entry : view->actions())
        inView = inView || entry == highlight ||
                 entry->text() == QStringLiteral("Highlight &Missing Work");
    QVERIFY2(inView, "in the View menu");

    TGradeGrid* grid = form->GradeGrid1();
    // The current cell elsewhere, so no cell under test is drawn as selected.
    QVERIFY(grid->SetCurrentCell(grid->ColumnOfGrade(1), grid->RowOfStudent(1)));
    const QRect annHomework = grid->CellRect(grid->ColumnOfGrade(0), grid->RowOfStudent(0));
    const QRect annProject = grid->CellRect(grid->ColumnOfGrade(1), grid->RowOfStudent(0));
    const QRect benHomework = grid->CellRect(grid->ColumnOfGrade(0), grid->RowOfStudent(1));
    QVERIFY(!annHomework.isEmpty());
    QVERIFY(CellColour(grid->grab().toImage(), annHomework) != kShade);

    highlight->trigger();
    QVERIFY(grid->HighlightMissing());
    QVERIFY(highlight->isChecked());
    const QImage shaded = grid->grab().toImage();
    QCOMPARE(CellColour(shaded, annHomework), kShade);
    QVERIFY2(CellColour(shaded, annProject) != kShade, "not due yet");
    QVERIFY2(CellColour(shaded, benHomework) != kShade, "handed in");
    QVERIFY2(!grid->Modified(), "a view of the book, no change");

    highlight->trigger();
    QVERIFY(!grid->HighlightMissing());
    QVERIFY(CellColour(grid->grab().toImage(), annHomework) != kShade);
}

// The preview lists every row with its match; the choices change the plan and the summary.
void TestWhatIfMissingGrades::importGradesPreview() {
    TGradebookData book;
    BuildBook(book);
    THelpSystem help(QString(), {}, {});
    TImportGradesDlg dialog(help);
    dialog.Load(ReadCsv("Student,Score\n ANN ,9\nBen,95%\nNobody,5\n"), "quiz.csv", book,
                1);
    QTableWidget* table = dialog.Preview();
    QCOMPARE(table->rowCount(), 3);
    const auto cell = [table](int row, int column) { return table->item(row, column)->text(); };
    QCOMPARE(cell(0, 4), QStringLiteral("Ann"));
    QCOMPARE(cell(0, 5), QStringLiteral("loose name"));
    QCOMPARE(cell(0, 6), QStringLiteral("keeps \"9\""));
    QCOMPARE(cell(1, 5), QStringLiteral("name"));
    QCOMPARE(cell(1, 6), QStringLiteral("keeps \"8\""));
    QCOMPARE(cell(2, 5), QStringLiteral("no match"));
    QCOMPARE(cell(2, 6), QStringLiteral("matches no student"));
    QCOMPARE(dialog.SummaryText(),
             QStringLiteral("Writes 0 scores into \"Quiz 2\", keeps 2 entries already there, "
                            "skips 1 row."));
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("OKBtn"));
    QVERIFY2(!ok->isEnabled(), "nothing to write");

    dialog.findChild<QCheckBox*>(QStringLiteral("OverwriteBox"))->setChecked(true);
    dialog.findChild<QCheckBox*>(QStringLiteral("AddMissingBox"))->setChecked(true);
    QCOMPARE(dialog.SummaryText(),
             QStringLiteral("Writes 3 scores into \"Quiz 2\", adds 1 student."));
    QCOMPARE(cell(1, 6), QStringLiteral("writes 9.5"));
    QCOMPARE(cell(2, 4), QStringLiteral("Nobody (new)"));
    QVERIFY(ok->isEnabled());

    auto* grade = dialog.findChild<QComboBox*>(QStringLiteral("GradeCombo"));
    grade->setCurrentIndex(0);  // a new grade, named after the file
    QCOMPARE(dialog.SummaryText(),
             QStringLiteral("Writes 3 scores into \"quiz\", adds 1 student."));
    dialog.findChild<QLineEdit*>(QStringLiteral("NewGradeEdit"))->setText("Final");
    QCOMPARE(dialog.SummaryText(),
             QStringLiteral("There is already a grade named \"Final\"; import into it by its "
                            "name."));
    QVERIFY(!ok->isEnabled());
    QCOMPARE(book.Entry(1, 0), std::string("9"));  // the dialog changes nothing
}

void TestWhatIfMissingGrades::importGradesIsOneStepToUndo() {
    TTestHome home;
    QVERIFY(home.IsValid());
    const auto form = StartOnBook(home, BuildBook);
    TGradeGrid* grid = form->GradeGrid1();
    TGradebookData& book = grid->Gradebook();
    TGradeImportOptions options;
    options.Grade = 2;
    options.AddMissing = true;
    options.HasHeader = false;
    options.Columns = {0, -1, -1, -1, 1};
    const TGradeImportPlan plan = PlanGradeImport(book, ReadCsv("Ann,80\nDee,70\n"), options);
    form->ApplyGradeImportPlan(plan);
    QCOMPARE(grid->Gradebook().Students.Count(), 3);
    QCOMPARE(grid->Gradebook().Entry(2, 0), std::string("80"));
    QVERIFY(grid->Modified());
    form->Action(QStringLiteral("UndoAction"))->trigger();
    QCOMPARE(grid->Gradebook().Students.Count(), 2);
    QCOMPARE(grid->Gradebook().Entry(2, 0), std::string());
    QVERIFY(!grid->Modified());
}

QTEST_MAIN(TestWhatIfMissingGrades)
#include "tst_whatif_missing_grades.moc"
