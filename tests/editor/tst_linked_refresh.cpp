// Imported grades in the editor: when the window is activated again after a linked gradebook
// changed, the imported entries are read anew as one undo step and the book is modified.

#include <QDateTime>
#include <QFile>
#include <QtTest>

#include "editor_test_support.h"
#include "fileio.h"
#include "fixtures/book_builders.h"
#include "grade_grid.h"
#include "gradebook.h"
#include "main_window.h"
#include "undo_history.h"

using namespace tq;

namespace {

// A book of one grade out of 10 points; Ann and Bo have the entries given.
void WriteLinkedBook(const QString& path, const std::string& ann, const std::string& bo) {
    TGradebookData book;
    fixtures::AddGrade(book, {.Name = "Quiz", .Points = 10, .Weight = 1});
    fixtures::AddStudent(book, {"Ann", "1", {ann}});
    fixtures::AddStudent(book, {"Bo", "2", {bo}});
    book.SaveToFile(path.toStdString());
}

// Moves the file's modification time, so that a book linking it sees it changed even within
// the clock's resolution.
bool Touch(const QString& path, int hoursAhead) {
    QFile file(path);
    return file.open(QIODevice::ReadWrite) &&
           file.setFileTime(QDateTime::currentDateTime().addSecs(3600 * hoursAhead),
                            QFileDevice::FileModificationTime);
}

}  // namespace

class TestLinkedRefresh : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QApplication::setQuitOnLastWindowClosed(false);
    }
    void init() {
        home_ = std::make_unique<TTestHome>();
        QVERIFY(home_->IsValid());
    }
    void cleanup() { home_.reset(); }

    void staleLinkedBookIsReadAgainOnActivation();

  private:
    std::unique_ptr<TTestHome> home_;
};

void TestLinkedRefresh::staleLinkedBookIsReadAgainOnActivation() {
    const QString linked = home_->Path(QStringLiteral("linked.gbd"));
    WriteLinkedBook(linked, "9", "7");
    double linkedDate = 0;
    QVERIFY(FileModificationDate(linked.toStdString(), linkedDate));

    // The class imports the linked averages as they were when the linked book was last read.
    TGradebookData book;
    TGrade& imported = fixtures::AddGrade(book, {.Name = "Linked", .Points = 100, .Weight = 1});
    imported.Import = true;
    imported.ImportPath = linked.toStdString();
    imported.ImportDate = linkedDate;
    fixtures::AddStudent(book, {"Ann", "1", {"90"}});
    fixtures::AddStudent(book, {"Bo", "2", {"70"}});
    const QString path = home_->Path(QStringLiteral("class.gbd"));
    book.SaveToFile(path.toStdString());

    const auto form = StartEditor({path});
    TGradeGrid& grid = *form->GradeGrid1();
    TBookHistory& history = form->History();
    QCOMPARE(QString::fromStdString(grid.Gradebook().Entry(0, 0)), QStringLiteral("90"));
    QVERIFY(!grid.Modified());
    const int steps = history.Count();

    // Nothing changed: activating reads nothing and records nothing.
    form->ApplicationActivated();
    QCOMPARE(history.Count(), steps);
    QVERIFY(!grid.Modified());

    WriteLinkedBook(linked, "10", "7");
    QVERIFY(Touch(linked, 1));
    form->ApplicationActivated();
    const TGradebookData& refreshed = grid.Gradebook();
    QCOMPARE(QString::fromStdString(refreshed.Entry(0, 0)), QStringLiteral("100"));
    QCOMPARE(QString::fromStdString(refreshed.Entry(0, 1)), QStringLiteral("70"));
    QCOMPARE(refreshed.Students.Count(), 2);
    QCOMPARE(refreshed.Students[0].Average, 100.0);
    QVERIFY(grid.Modified());
    QCOMPARE(history.Count(), steps + 1);
    QVERIFY(!history.UndoName().isEmpty());

    // Read once: a further activation finds the book up to date.
    form->ApplicationActivated();
    QCOMPARE(history.Count(), steps + 1);

    // The whole refresh is one step.
    history.Undo();
    QCOMPARE(QString::fromStdString(grid.Gradebook().Entry(0, 0)), QStringLiteral("90"));
    QVERIFY(!grid.Modified());
    QCOMPARE(history.Index(), steps);
}

QTEST_MAIN(TestLinkedRefresh)
#include "tst_linked_refresh.moc"
