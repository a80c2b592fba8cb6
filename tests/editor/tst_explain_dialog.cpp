// The editor's Explain Average command and window: where the command is offered, what the
// window shows for the current row's student, the double-click on an average cell, and that
// explaining leaves the book unmodified.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>
#include <QtTest>
#include <memory>
#include <string>

#include "action_bars.h"
#include "editor_commands.h"
#include "editor_test_support.h"
#include "explain_dialog.h"
#include "grade_grid.h"
#include "gradebook.h"

using namespace tq;

namespace {

const QString kExplain = QStringLiteral("ExplainAverageAction");

// Three students with two quizzes each; Ben's average is 80.
void WriteBook(const QString& path) {
    TGradebookData book;
    for (const char* name : {"Quiz 1", "Quiz 2"}) {
        book.Grades.Add(std::make_unique<TGrade>()).Name = name;
    }
    const char* entries[][2] = {{"70", "90"}, {"75", "85"}, {"100", ""}};
    int index = 0;
    for (const char* name : {"Ann", "Ben", "Cid"}) {
        TStudent& student = book.Students.Add(std::make_unique<TStudent>());
        student.Name = name;
        for (const char* entry : entries[index]) student.Entries.push_back(entry);
        ++index;
    }
    book.SaveToFile(path.toStdString());
}

// A menu entry runs the command itself or stands in for it under the menu's own caption.
bool MenuHolds(const QMenu& menu, const QAction* action, const QString& caption) {
    for (const QAction* entry : menu.actions()) {
        if (entry == action || entry->text().section('\t', 0, 0) == caption) return true;
    }
    return false;
}

// What the Explain Average window showed while it was open.
struct TShown {
    QString Caption;
    QString Text;
};

TDialogHandler Record(TShown& shown) {
    return [&shown](QWidget* window) {
        auto* dialog = qobject_cast<TExplainAverageDlg*>(window);
        QVERIFY2(dialog, "the Explain Average window is open");
        shown = {dialog->windowTitle(), dialog->Text()};
    };
}

}  // namespace

class TestExplainDialog : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void commandIsInTheEditMenuAndThePopupMenu();
    void showsTheCurrentStudentsExplanation();
    void enabledOnlyOnAStudentsRow();
    void doubleClickOnAnAverageCellOpensIt();
    void copyPutsTheTextOnTheClipboard();

  private:
    // The editor on the three-student book, averages shown without letters, the book unmodified.
    std::unique_ptr<TGradebookForm> StartOnBook();

    std::unique_ptr<TTestHome> home_;
};

void TestExplainDialog::init() {
    home_ = std::make_unique<TTestHome>();
    QVERIFY(home_->IsValid());
}

std::unique_ptr<TGradebookForm> TestExplainDialog::StartOnBook() {
    const QString path = home_->Path(QStringLiteral("class.gbd"));
    WriteBook(path);
    auto form = StartEditor({path});
    form->GradeGrid1()->SetShowAverages(true);
    form->GradeGrid1()->SetShowLetters(false);
    return form;
}

void TestExplainDialog::commandIsInTheEditMenuAndThePopupMenu() {
    const auto form = StartOnBook();
    QAction* explain = form->Action(kExplain);
    QVERIFY(explain);
    QCOMPARE(explain->text().section('\t', 0, 0), QStringLiteral("Explain Average"));
    QCOMPARE(explain->statusTip(),
             QStringLiteral("Show how the selected student's average was computed"));

    QMenu* edit = nullptr;
    for (QAction* menu : form->menuBar()->actions()) {
        if (menu->text() == QStringLiteral("&Edit")) edit = menu->menu();
    }
    QVERIFY(edit);
    QVERIFY2(MenuHolds(*edit, explain, QStringLiteral("E&xplain Average")), "Edit menu");
    const std::unique_ptr<QMenu> popup(
        form->ActionBars().CreatePopupMenu(kPopupMenuTitle, form.get()));
    QVERIFY2(MenuHolds(*popup, explain, QStringLiteral("E&xplain Average")),
             "the table's popup menu");
}

// The window names Ben and shows the average the table shows; the book stays unmodified and
// its working fields describe Ben afterwards.
void TestExplainDialog::showsTheCurrentStudentsExplanation() {
    const auto form = StartOnBook();
    TGradeGrid* grid = form->GradeGrid1();
    const int row = grid->RowOfStudent(1);
    QVERIFY(grid->SetCurrentCell(grid->ColumnOfGrade(0), row));
    const QString tableAverage = grid->CellText(0, row);
    QCOMPARE(tableAverage, QStringLiteral("80"));

    TShown shown;
    const int handled = HandleDialogs([&] { form->Action(kExplain)->trigger(); }, {Record(shown)});
    QCOMPARE(handled, 1);
    QVERIFY2(shown.Caption.contains(QStringLiteral("Ben")), qPrintable(shown.Caption));
    QVERIFY2(shown.Text.contains(QStringLiteral("Ben")), qPrintable(shown.Text));
    QVERIFY2(!shown.Text.contains(QStringLiteral("Ann")), "only the selected student");
    QVERIFY2(shown.Text.contains(tableAverage), qPrintable(shown.Text));
    QVERIFY2(!grid->Modified(), "explaining is no change to the book");
    QVERIFY(form->ModifiedPanel()->text().isEmpty());
    QCOMPARE(grid->Gradebook().Grades[0].StudentPercent, 75.0);  // Ben's Quiz 1
    QCOMPARE(grid->CellText(0, row), tableAverage);
}

void TestExplainDialog::enabledOnlyOnAStudentsRow() {
    const auto form = StartOnBook();
    TGradeGrid* grid = form->GradeGrid1();
    QAction* explain = form->Action(kExplain);
    QVERIFY(grid->SetCurrentCell(grid->ColumnOfGrade(0), grid->RowOfStudent(0)));
    QVERIFY(explain->isEnabled());
    grid->SetEnterNamesMode(true);
    QVERIFY(grid->SetCurrentCell(grid->NamesColumn(), grid->RowCount() - 1));
    QVERIFY2(!explain->isEnabled(), "the blank row for a new student");
    // Triggered anyway (e.g. a stale state), the command shows nothing.
    explain->setEnabled(true);
    QCOMPARE(HandleDialogs([&] { explain->trigger(); }, {[](QWidget*) {}}), 0);
}

void TestExplainDialog::doubleClickOnAnAverageCellOpensIt() {
    const auto form = StartOnBook();
    TGradeGrid* grid = form->GradeGrid1();
    const int row = grid->RowOfStudent(2);
    // The current cell is in another student's row: the clicked row's student is explained.
    QVERIFY(grid->SetCurrentCell(grid->ColumnOfGrade(1), grid->RowOfStudent(0)));
    TShown shown;
    const int handled =
        HandleDialogs([&] { emit grid->cellDoubleClicked(0, row); }, {Record(shown)});
    QCOMPARE(handled, 1);
    QVERIFY2(shown.Caption.contains(QStringLiteral("Cid")), qPrintable(shown.Caption));
    QVERIFY(shown.Text.contains(grid->CellText(0, row)));
    QCOMPARE(grid->Row(), row);
    QVERIFY(!grid->Modified());
    // The averages row above the students explains nothing.
    QCOMPARE(HandleDialogs([&] { emit grid->cellDoubleClicked(0, 0); }, {[](QWidget*) {}}), 0);
}

void TestExplainDialog::copyPutsTheTextOnTheClipboard() {
    TGradebookData book;
    book.Grades.Add(std::make_unique<TGrade>()).Name = "Quiz 1";
    TStudent& student = book.Students.Add(std::make_unique<TStudent>());
    student.Name = "Dora";
    student.Entries.push_back("88");
    TExplainAverageDlg dialog;
    dialog.Load(ExplainStudentAverage(book, 0));
    QVERIFY(dialog.windowTitle().contains(QStringLiteral("Dora")));
    QCOMPARE(dialog.Text(),
             QString::fromStdString(ExplanationText(ExplainStudentAverage(book, 0))));
    dialog.CopyText();
    QCOMPARE(QApplication::clipboard()->text(), dialog.Text());
}

QTEST_MAIN(TestExplainDialog)
#include "tst_explain_dialog.moc"
