// Imported grades: where the linked book is found, when it is read again, how its students
// are matched and appended, and what is written into the importing grade.

#include <QtTest>
#include <memory>

#include "fileio.h"
#include "fixtures/book_builders.h"
#include "gbglobals.h"
#include "gradebook.h"

using namespace tq;

namespace {

struct LinkedStudent {
    std::string Name;
    std::string ID;
    std::vector<std::string> Entries;
};

TGrade& AddGrade(TGradebookData& book, const std::string& name) {
    TGrade& added = fixtures::AddGrade(book, {.Name = name, .Points = 100, .Weight = 1});
    book.PadAllEntries();
    return added;
}

TStudent& AddStudent(TGradebookData& book, const std::string& name, const std::string& id,
                     std::vector<std::string> entries = {}) {
    return fixtures::AddStudent(book, {name, id, std::move(entries)});
}

// A linked book of two 100-point grades whose scale gives A from 90 and B from 80.
void SaveLinkedBook(const QString& path, const std::vector<LinkedStudent>& students) {
    TGradebookData linked;
    linked.LetterScale.Add("A", 90);
    linked.LetterScale.Add("B", 80);
    AddGrade(linked, "Unit 1");
    AddGrade(linked, "Unit 2");
    for (const auto& student : students)
        AddStudent(linked, student.Name, student.ID, student.Entries);
    linked.SaveToFile(path.toStdString());
}

void SetModified(const QString& path, const QDateTime& when) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
}

double ModificationDate(const QString& path) {
    double date = 0;
    FileModificationDate(path.toStdString(), date);
    return date;
}

QStringList EntriesOf(const TGradebookData& book, int i) {
    QStringList entries;
    for (int j = 0; j < book.Students.Count(); ++j)
        entries << QString::fromStdString(book.Entry(i, j));
    return entries;
}

}  // namespace

class TestImports : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void resolvesBesideTheBookFirst();
    void linkPathsThatNameNoFile();
    void staleWhenTheFileChanged();
    void matchesByNameAndIdLastMatchWins();
    void importedEntryText_data();
    void importedEntryText();
    void invalidLinkedAverageLeavesTheEntry();
    void linkedBookWithoutStudents();
    void updateImportsCoversEveryGrade();
    void keepsTheUsersDefaults();
    void damagedLinkedBookIsReported();
    void bookImportingItself();

  private:
    QString Path(const QString& name) const { return dir_->filePath(name); }
    // The book under test: grade 0 typed, grade 1 imported from `linkPath`.
    void MakeBook(const QString& linkPath, bool asLetter = false);

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<TGradebookData> book_;
};

void TestImports::init() {
    ResetDataSettings();
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    QVERIFY(QDir().mkpath(Path(QStringLiteral("books"))));
    QVERIFY(QDir().mkpath(Path(QStringLiteral("old"))));
}

void TestImports::MakeBook(const QString& linkPath, bool asLetter) {
    book_ = std::make_unique<TGradebookData>();
    book_->FileName = Path(QStringLiteral("books/class.gbd")).toStdString();
    book_->LetterScale.Add("Z", 0);  // never used for imported letters
    AddGrade(*book_, "Homework");
    TGrade& grade = AddGrade(*book_, "Linked");
    grade.Import = true;
    grade.ImportPath = linkPath.toStdString();
    grade.ImportAsLetter = asLetter;
}

void TestImports::resolvesBesideTheBookFirst() {
    const QString beside = Path(QStringLiteral("books/linked.gbd"));
    const QString stored = Path(QStringLiteral("old/linked.gbd"));
    SaveLinkedBook(beside, {});
    SaveLinkedBook(stored, {});
    MakeBook(stored);
    QCOMPARE(QString::fromStdString(book_->ResolveImportPath(stored.toStdString())), beside);
    QCOMPARE(QString::fromStdString(book_->ResolveImportPath("C:\\Users\\t\\linked.gbd")), beside);

    QVERIFY(QFile::remove(beside));
    QCOMPARE(QString::fromStdString(book_->ResolveImportPath(stored.toStdString())), stored);

    QVERIFY(QFile::remove(stored));
    QCOMPARE(book_->ResolveImportPath(stored.toStdString()), std::string());
    QVERIFY(!book_->ImportIsStale(book_->Grades[1]));
    QVERIFY(!book_->UpdateImports());
}

void TestImports::linkPathsThatNameNoFile() {
    MakeBook(QString());
    const std::string folder = Path(QStringLiteral("old")).toStdString();
    for (const std::string& link :
         {std::string(), folder, folder + "/..", std::string(".."), std::string("."), folder + "/"})
        QVERIFY2(book_->ResolveImportPath(link).empty(), link.c_str());
}

void TestImports::staleWhenTheFileChanged() {
    const QString linked = Path(QStringLiteral("books/linked.gbd"));
    SaveLinkedBook(linked, {{"Ann", "7", {"90", "90"}}});
    MakeBook(linked);
    TGrade& grade = book_->Grades[1];
    grade.Import = false;
    QVERIFY2(!book_->ImportIsStale(grade), "only imported grades are ever stale");
    grade.Import = true;
    QVERIFY2(book_->ImportIsStale(grade), "an import date of 0 forces a new import");

    QVERIFY(book_->UpdateImportedGrade(1));
    QCOMPARE(grade.ImportDate, ModificationDate(linked));
    QVERIFY(!book_->ImportIsStale(grade));
    book_->Students[0].SetEntry(1, "typed over");
    QVERIFY(!book_->UpdateImportedGrade(1));
    QCOMPARE(book_->Entry(1, 0), std::string("typed over"));

    SetModified(linked, QDateTime::currentDateTime().addSecs(3600));
    QVERIFY(book_->ImportIsStale(grade));
    QVERIFY(book_->UpdateImportedGrade(1));
    QCOMPARE(book_->Entry(1, 0), std::string("90"));
    QCOMPARE(grade.ImportDate, ModificationDate(linked));
}

void TestImports::matchesByNameAndIdLastMatchWins() {
    const QString linked = Path(QStringLiteral("books/linked.gbd"));
    SaveLinkedBook(linked, {{"Ann", "8", {"90", "90"}},
                            {"Bob", "2", {"80", "80"}},
                            {"bob", "2", {"60", "60"}},
                            {"Cy", "3", {"70", "70"}}});
    {
        TGradebookData withNotes;
        withNotes.LoadFromFile(linked.toStdString());
        withNotes.Students[3].Notes = "moved in";
        withNotes.Students[3].ReservedInt = 5;
        withNotes.SaveToFile(linked.toStdString());
    }
    MakeBook(linked);
    AddStudent(*book_, "Ann", "7", {"", "old"});
    AddStudent(*book_, "Bob", "2", {"", "b1"});
    AddStudent(*book_, "Bob", "2", {"", "b2"});

    QVERIFY(book_->UpdateImports());

    QCOMPARE(EntriesOf(*book_, 1), (QStringList{"old", "b1", "80", "90", "60", "70"}));
    QCOMPARE(book_->Students.Count(), 6);
    const TStudent& ann8 = book_->Students[3];
    QCOMPARE(ann8.Name + "/" + ann8.ID, std::string("Ann/8"));
    QCOMPARE(ann8.Entries, (std::vector<std::string>{"", "90"}));
    QCOMPARE(book_->Students[4].Name, std::string("bob"));
    const TStudent& cy = book_->Students[5];
    QCOMPARE(cy.ID, std::string("3"));
    QCOMPARE(cy.Notes, std::string("moved in"));
    QCOMPARE(cy.ReservedInt, 5);
}

void TestImports::importedEntryText_data() {
    QTest::addColumn<QStringList>("linkedEntries");
    QTest::addColumn<bool>("asLetter");
    QTest::addColumn<QString>("entry");
    QTest::newRow("number") << QStringList{"86.666", ""} << false << "86.7";
    QTest::newRow("whole number") << QStringList{"90", "70"} << false << "80";
    QTest::newRow("letter of the linked scale") << QStringList{"86.666", ""} << true << "B";
    QTest::newRow("below every cutoff") << QStringList{"50", ""} << true << "";
    QTest::newRow("number, invalid entries")
        << QStringList{"90", "9x"} << false << "90 invalid entries";
    QTest::newRow("letter, invalid entries")
        << QStringList{"90", "9x"} << true << "A invalid entries";
}

void TestImports::importedEntryText() {
    QFETCH(QStringList, linkedEntries);
    QFETCH(bool, asLetter);
    QFETCH(QString, entry);
    std::vector<std::string> entries;
    for (const QString& text : linkedEntries) entries.push_back(text.toStdString());
    const QString linked = Path(QStringLiteral("books/linked.gbd"));
    SaveLinkedBook(linked, {{"Ann", "7", entries}});
    MakeBook(linked, asLetter);
    AddStudent(*book_, "Ann", "7", {"10", "old"});
    QVERIFY(book_->UpdateImports());
    QCOMPARE(QString::fromStdString(book_->Entry(1, 0)), entry);
    QCOMPARE(book_->Entry(0, 0), std::string("10"));
}

void TestImports::invalidLinkedAverageLeavesTheEntry() {
    const QString linked = Path(QStringLiteral("books/linked.gbd"));
    SaveLinkedBook(linked, {{"Ann", "7", {"", ""}}, {"Dee", "9", {}}});
    MakeBook(linked);
    AddStudent(*book_, "Ann", "7", {"", "kept"});
    QVERIFY2(book_->UpdateImportedGrade(1), "an appended student changes the book");
    QCOMPARE(EntriesOf(*book_, 1), (QStringList{"kept", ""}));
    QCOMPARE(book_->Students[1].Name, std::string("Dee"));
    QCOMPARE(book_->Students[1].Entries.size(), std::size_t{2});
    QCOMPARE(book_->Grades[1].ImportDate, ModificationDate(linked));

    SetModified(linked, QDateTime::currentDateTime().addSecs(60));
    QVERIFY2(!book_->UpdateImportedGrade(1), "nothing written, nobody appended");
}

void TestImports::linkedBookWithoutStudents() {
    const QString linked = Path(QStringLiteral("books/linked.gbd"));
    SaveLinkedBook(linked, {});
    MakeBook(linked);
    AddStudent(*book_, "Ann", "7", {"", "kept"});
    QVERIFY(!book_->UpdateImports());
    QCOMPARE(book_->Students.Count(), 1);
    QCOMPARE(book_->Entry(1, 0), std::string("kept"));
    QCOMPARE(book_->Grades[1].ImportDate, ModificationDate(linked));
}

void TestImports::updateImportsCoversEveryGrade() {
    const QString first = Path(QStringLiteral("books/first.gbd"));
    const QString second = Path(QStringLiteral("old/second.gbd"));
    SaveLinkedBook(first, {{"Ann", "7", {"90", ""}}});
    SaveLinkedBook(second, {{"Ann", "7", {"70", ""}}});
    MakeBook(first);
    TGrade& other = AddGrade(*book_, "Other");
    other.Import = true;
    other.ImportPath = second.toStdString();
    AddStudent(*book_, "Ann", "7");
    QVERIFY(book_->UpdateImports());
    QCOMPARE(book_->Students[0].Entries, (std::vector<std::string>{"", "90", "70"}));
    QVERIFY(!book_->UpdateImports());
}

void TestImports::keepsTheUsersDefaults() {
    TDataSettings& settings = DataSettings();
    settings.DefaultTeacher = "Mine";
    settings.DefaultSchool = "Our School";
    settings.DefaultPointsSetting = 20;
    settings.DefaultWeightSetting = 3;
    const QString linked = Path(QStringLiteral("books/linked.gbd"));
    {
        TGradebookData other;
        other.Teacher = "Theirs";
        other.School = "Other School";
        other.DefaultPoints = 50;
        other.DefaultWeight = 2;
        AddGrade(other, "Unit");
        AddStudent(other, "Ann", "7", {"90"});
        other.SaveToFile(linked.toStdString());
    }
    MakeBook(linked);
    QVERIFY(book_->UpdateImports());
    QCOMPARE(settings.DefaultTeacher, std::string("Mine"));
    QCOMPARE(settings.DefaultSchool, std::string("Our School"));
    QCOMPARE(settings.DefaultPointsSetting, 20.0);
    QCOMPARE(settings.DefaultWeightSetting, 3.0);
}

void TestImports::damagedLinkedBookIsReported() {
    DataSettings().DefaultTeacher = "Mine";
    const QString linked = Path(QStringLiteral("books/linked.gbd"));
    SaveLinkedBook(linked, {{"Ann", "7", {"90", ""}}});
    QFile file(linked);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.resize(3));  // cut inside the version text
    file.close();
    MakeBook(linked);
    QVERIFY_THROWS_EXCEPTION(TGradebookError, book_->UpdateImports());
    QCOMPARE(book_->Grades[1].ImportDate, 0.0);
    QCOMPARE(book_->Students.Count(), 0);
    QCOMPARE(DataSettings().DefaultTeacher, std::string("Mine"));
}

// The linked book's own imports are never read, so a book linked to itself (or a cycle of
// books) imports once per change of the file and stops.
void TestImports::bookImportingItself() {
    const QString self = Path(QStringLiteral("books/class.gbd"));
    MakeBook(self);
    AddStudent(*book_, "Ann", "7", {"80", ""});
    book_->SaveToFile(self.toStdString());
    QVERIFY(book_->UpdateImports());
    QCOMPARE(book_->Entry(1, 0), std::string("80"));
    QVERIFY(!book_->UpdateImports());
}

QTEST_APPLESS_MAIN(TestImports)
#include "tst_imports.moc"
