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

// Every grade gets 100 points and weight 1, so an average in the linked book is the plain mean of
// its non-empty entries: 90 and 70 give 80.
TGrade& AddGrade(TGradebookData& book, const std::string& name) {
    TGrade& added = fixtures::AddGrade(book, {.Name = name, .Points = 100, .Weight = 1});
    book.PadAllEntries();
    return added;
}

// Entries are given in grade order, one per grade; a student added with fewer, as in
// updateImportsCoversEveryGrade, is compared later as padded with empty entries.
TStudent& AddStudent(TGradebookData& book, const std::string& name, const std::string& id,
                     std::vector<std::string> entries = {}) {
    return fixtures::AddStudent(book, {name, id, std::move(entries)});
}

// A linked book of two 100-point grades whose scale gives A from 90 and B from 80.
void SaveLinkedBook(const QString& path, const std::vector<LinkedStudent>& students) {
    // The scale decides imported letters: 86.666 is at least 80 but below 90 and gives B, while 50
    // is below every cutoff and gives an empty entry.
    TGradebookData linked;
    linked.LetterScale.Add("A", 90);
    linked.LetterScale.Add("B", 80);
    AddGrade(linked, "Unit 1");
    AddGrade(linked, "Unit 2");
    for (const auto& student : students)
        AddStudent(linked, student.Name, student.ID, student.Entries);
    linked.SaveToFile(path.toStdString());
}

// QFile::setFileTime works only on an open file, so the file is opened read-write first; tests use
// this to make the linked book newer than the recorded import date.
void SetModified(const QString& path, const QDateTime& when) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
}

// The date starts at 0, so the result stays 0 if FileModificationDate does not set it.
double ModificationDate(const QString& path) {
    double date = 0;
    FileModificationDate(path.toStdString(), date);
    return date;
}

// Entry takes the grade index first and the student index second, so this collects grade `i` down
// the student list.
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
    void relativeLinkFromTheBooksFolder();
    void gradesSharingALinkedBook();
    void damagedLinkedBookIsReported_data();
    void damagedLinkedBookIsReported();
    void goesOnPastDamagedLinkedBooks();
    void bookImportingItself();

  private:
    // Each test's files live under a fresh temporary folder, so paths never collide between tests.
    QString Path(const QString& name) const { return dir_->filePath(name); }
    // The book under test: grade 0 typed, grade 1 imported from `linkPath`.
    void MakeBook(const QString& linkPath, bool asLetter = false);

    // Replaced in init before every test; the previous QTemporaryDir is destroyed then, which
    // removes its folder.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<TGradebookData> book_;
};

// ResetDataSettings runs before each test so defaults changed by one test, such as the teacher
// name, do not leak into the next.
void TestImports::init() {
    ResetDataSettings();
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    // "books" holds the importing book and "old" stands for a folder a linked book was once stored
    // in.
    QVERIFY(QDir().mkpath(Path(QStringLiteral("books"))));
    QVERIFY(QDir().mkpath(Path(QStringLiteral("old"))));
}

// FileName is set but the book is not saved, so only its folder matters for resolving links;
// ImportDate stays 0, which makes the linked grade stale at first.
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

// A linked path pointing into "old" resolves to the file of the same name beside the book when one
// exists; the stored path is used only when that file is missing.
void TestImports::resolvesBesideTheBookFirst() {
    const QString beside = Path(QStringLiteral("books/linked.gbd"));
    const QString stored = Path(QStringLiteral("old/linked.gbd"));
    SaveLinkedBook(beside, {});
    SaveLinkedBook(stored, {});
    MakeBook(stored);
    QCOMPARE(QString::fromStdString(book_->ResolveImportPath(stored.toStdString())), beside);
    // Even a path from another machine is matched by its file name alone against the book's
    // folder.
    QCOMPARE(QString::fromStdString(book_->ResolveImportPath("C:\\Users\\t\\linked.gbd")), beside);

    QVERIFY(QFile::remove(beside));
    QCOMPARE(QString::fromStdString(book_->ResolveImportPath(stored.toStdString())), stored);

    QVERIFY(QFile::remove(stored));
    QCOMPARE(book_->ResolveImportPath(stored.toStdString()), std::string());
    // With no file to read, the grade is not stale despite an import date of 0, and UpdateImports
    // changes nothing.
    QVERIFY(!book_->ImportIsStale(book_->Grades[1]));
    QVERIFY(!book_->UpdateImports());
}

// Empty paths, folders, dot paths and a trailing slash name no file, so each resolves to an empty
// string.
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

    // A successful import records the linked file's modification date as ImportDate, which clears
    // staleness.
    QVERIFY(book_->UpdateImportedGrade(1));
    QCOMPARE(grade.ImportDate, ModificationDate(linked));
    QVERIFY(!book_->ImportIsStale(grade));
    book_->Students[0].SetEntry(1, "typed over");
    // While the grade is not stale, a second import writes nothing, so a typed-over entry survives
    // and the call returns false.
    QVERIFY(!book_->UpdateImportedGrade(1));
    QCOMPARE(book_->Entry(1, 0), std::string("typed over"));

    // Moving the file's date an hour ahead makes it newer than ImportDate; the next import
    // overwrites the typed entry with the mean of 90 and 90.
    SetModified(linked, QDateTime::currentDateTime().addSecs(3600));
    QVERIFY(book_->ImportIsStale(grade));
    QVERIFY(book_->UpdateImportedGrade(1));
    QCOMPARE(book_->Entry(1, 0), std::string("90"));
    QCOMPARE(grade.ImportDate, ModificationDate(linked));
}

// Matching needs both name and ID, with case counted: Ann/7 keeps "old" against linked Ann/8, and
// linked bob/2 does not match Bob/2.
void TestImports::matchesByNameAndIdLastMatchWins() {
    const QString linked = Path(QStringLiteral("books/linked.gbd"));
    SaveLinkedBook(linked, {{"Ann", "8", {"90", "90"}},
                            {"Bob", "2", {"80", "80"}},
                            {"bob", "2", {"60", "60"}},
                            {"Cy", "3", {"70", "70"}}});
    {
        // Notes and ReservedInt are set by reloading and saving, since LinkedStudent carries
        // neither; Students[3] is Cy.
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

    // Of the two identical Bob/2 rows, only the later one takes 80 and the earlier keeps "b1".
    // Unmatched linked students are appended in linked order: Ann/8, bob, Cy.
    QCOMPARE(EntriesOf(*book_, 1), (QStringList{"old", "b1", "80", "90", "60", "70"}));
    QCOMPARE(book_->Students.Count(), 6);
    const TStudent& ann8 = book_->Students[3];
    QCOMPARE(ann8.Name + "/" + ann8.ID, std::string("Ann/8"));
    // An appended student gets only the imported grade filled; the typed Homework entry stays
    // empty.
    QCOMPARE(ann8.Entries, (std::vector<std::string>{"", "90"}));
    QCOMPARE(book_->Students[4].Name, std::string("bob"));
    const TStudent& cy = book_->Students[5];
    QCOMPARE(cy.ID, std::string("3"));
    QCOMPARE(cy.Notes, std::string("moved in"));
    QCOMPARE(cy.ReservedInt, 5);
}

// Number rows show rounding: 86.666 averaged alone becomes "86.7", while 90 and 70 give a whole
// "80" without a decimal. An unreadable entry such as "9x" is left out of the mean of 90, and "
// invalid entries" is appended to the text.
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

// The Homework entry "10" is checked as well, to show that only grade 1 is written.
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

// Ann's linked entries are both empty, so there is no average and "kept" stays. Dee has no entries
// at all but is still appended, with two empty entries.
void TestImports::invalidLinkedAverageLeavesTheEntry() {
    const QString linked = Path(QStringLiteral("books/linked.gbd"));
    SaveLinkedBook(linked, {{"Ann", "7", {"", ""}}, {"Dee", "9", {}}});
    MakeBook(linked);
    AddStudent(*book_, "Ann", "7", {"", "kept"});
    QVERIFY2(book_->UpdateImportedGrade(1), "an appended student changes the book");
    QCOMPARE(EntriesOf(*book_, 1), (QStringList{"kept", ""}));
    QCOMPARE(book_->Students[1].Name, std::string("Dee"));
    QCOMPARE(book_->Students[1].Entries.size(), std::size_t{2});
    // The date is recorded even though no entry was written.
    QCOMPARE(book_->Grades[1].ImportDate, ModificationDate(linked));

    SetModified(linked, QDateTime::currentDateTime().addSecs(60));
    // After the file changes again, Dee now matches and Ann still has no average, so the stale
    // import changes nothing and returns false.
    QVERIFY2(!book_->UpdateImportedGrade(1), "nothing written, nobody appended");
}

// An empty linked book appends nobody and writes nothing, yet its date is still recorded so it is
// not read again.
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

// Each imported grade reads its own linked book; once both dates are recorded, a second pass finds
// nothing stale and returns false.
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

// Loading a linked book that carries another teacher, school and defaults must leave the user's
// DataSettings as they were.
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

// A link stored relative to the book that moved with it is found from the book's folder.
void TestImports::relativeLinkFromTheBooksFolder() {
    QVERIFY(QDir().mkpath(Path(QStringLiteral("books/terms"))));
    const QString linked = Path(QStringLiteral("books/terms/linked.gbd"));
    SaveLinkedBook(linked, {{"Ann", "7", {"90", "70"}}});
    MakeBook(QStringLiteral("terms/linked.gbd"));
    QCOMPARE(QString::fromStdString(book_->ResolveImportPath("terms/linked.gbd")), linked);
    QVERIFY(book_->UpdateImports());
    // The linked Unit 1 and Unit 2 entries, 90 and 70, average to 80.
    QCOMPARE(book_->Entry(1, 0), std::string("80"));
    QVERIFY(book_->ResolveImportPath("terms/missing.gbd").empty());
}

// Grades linking the same book are done together; the result is that of importing grade by
// grade in order: students appended in the order the linked books bring them, and every
// grade written.
void TestImports::gradesSharingALinkedBook() {
    // Grades are 1 to first, 2 to second, and 3 to first as a letter. From first, Ann gets 90 and
    // A and Bob is appended with no average. From second, Cy is appended with 70 and Ann gets 60.
    // Bob comes before Cy because first is linked by the earlier grade.
    const QString first = Path(QStringLiteral("books/first.gbd"));
    const QString second = Path(QStringLiteral("books/second.gbd"));
    SaveLinkedBook(first, {{"Ann", "7", {"90", ""}}, {"Bob", "2", {"", ""}}});
    SaveLinkedBook(second, {{"Cy", "3", {"70", ""}}, {"Ann", "7", {"60", ""}}});
    MakeBook(first);
    for (const QString& link : {second, first}) {
        TGrade& grade = AddGrade(*book_, "More");
        grade.Import = true;
        grade.ImportPath = link.toStdString();
    }
    book_->Grades[3].ImportAsLetter = true;
    AddStudent(*book_, "Ann", "7", {"10"});
    QVERIFY(book_->UpdateImports());
    QCOMPARE(book_->Students.Count(), 3);
    QCOMPARE(book_->Students[1].Name, std::string("Bob"));
    QCOMPARE(book_->Students[2].Name, std::string("Cy"));
    QCOMPARE(book_->Students[0].Entries, (std::vector<std::string>{"10", "90", "60", "A"}));
    QCOMPARE(book_->Students[1].Entries, (std::vector<std::string>{"", "", "", ""}));
    QCOMPARE(book_->Students[2].Entries, (std::vector<std::string>{"", "", "70", ""}));
    for (int i : {1, 2, 3}) QVERIFY(!book_->ImportIsStale(book_->Grades[i]));
}

// Each row's bytes are written to the linked file as they are, with explicit lengths so embedded
// zero bytes are kept. The reason is the text expected after the grade name in the error message.
void TestImports::damagedLinkedBookIsReported_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");
    QTest::newRow("empty") << QByteArray() << "File Read Error";
    QTest::newRow("cut inside the version") << QByteArray("\x00\x03" "3.", 4) << "File Read Error";
    QTest::newRow("version 1") << QByteArray("\x00\x03" "1.0", 5)
                               << "Version 1 files not supported";
    QTest::newRow("cut after the header")
        << QByteArray("\x00\x03" "3.0\x00\x00\x00\x00", 9) << "File Read Error";
}

void TestImports::damagedLinkedBookIsReported() {
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    DataSettings().DefaultTeacher = "Mine";
    const QString linked = Path(QStringLiteral("books/linked.gbd"));
    QFile file(linked);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    MakeBook(linked);
    const QString expected = "Could not read the linked gradebook " + linked +
                             " for grade \"Linked\": " + reason;
    // The first call shows UpdateImports throws. The second call shows that the failed read
    // recorded no date, so the grade is tried again and its full message can be checked.
    QVERIFY_THROWS_EXCEPTION(TGradebookError, book_->UpdateImports());
    try {
        book_->UpdateImportedGrade(1);
        QFAIL("a damaged linked book is an error");
    } catch (const TGradebookError& error) {
        QCOMPARE(QString::fromStdString(error.what()), expected);
    }
    // A failed read leaves no trace: the date stays 0, nobody is appended, and the user's default
    // teacher is unchanged.
    QCOMPARE(book_->Grades[1].ImportDate, 0.0);
    QCOMPARE(book_->Students.Count(), 0);
    QCOMPARE(DataSettings().DefaultTeacher, std::string("Mine"));
}

// Linked books that can be read are imported; each one that cannot is listed once, with the
// first grade linking it, and its grades keep their entries and stay stale.
void TestImports::goesOnPastDamagedLinkedBooks() {
    const QString damaged = Path(QStringLiteral("books/damaged.gbd"));
    const QString good = Path(QStringLiteral("books/good.gbd"));
    SaveLinkedBook(good, {{"Ann", "7", {"90", "70"}}});
    QFile file(damaged);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("\x00\x03" "1.0", 5);
    file.close();
    MakeBook(damaged);
    for (const QString& link : {good, damaged}) {
        // Grade 1 "Linked" and grade 3 "Again" both link the damaged book, with "Good" between
        // them, so the damaged book is met twice.
        TGrade& grade = AddGrade(*book_, link == good ? "Good" : "Again");
        grade.Import = true;
        grade.ImportPath = link.toStdString();
    }
    AddStudent(*book_, "Ann", "7", {"1", "kept", "", "kept too"});

    std::vector<TImportProblem> problems;
    // With a problem list, this overload collects failures instead of throwing. It returns true
    // because the good book filled grade 2 with the mean of 90 and 70, 80.
    QVERIFY(book_->UpdateImports(problems));
    QCOMPARE(book_->Students[0].Entries, (std::vector<std::string>{"1", "kept", "80", "kept too"}));
    QCOMPARE(problems.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(problems[0].Path), damaged);
    // The problem carries the damaged file's own modification date as well as its path.
    QCOMPARE(problems[0].Modified, ModificationDate(damaged));
    QCOMPARE(QString::fromStdString(problems[0].Message),
             "Could not read the linked gradebook " + damaged +
                 " for grade \"Linked\": Version 1 files not supported");
    QVERIFY(book_->ImportIsStale(book_->Grades[1]));
    QVERIFY(book_->ImportIsStale(book_->Grades[3]));

    problems.clear();
    // The damaged book stays stale and is reported again on every pass, while the good one is
    // already current.
    QVERIFY2(!book_->UpdateImports(problems), "the good book was read already");
    QCOMPARE(problems.size(), std::size_t{1});
}

// The linked book's own imports are never read, so a book linked to itself (or a cycle of
// books) imports once per change of the file and stops.
void TestImports::bookImportingItself() {
    // The importing book is saved to its own path and links itself. The linked copy holds Homework
    // 80 and an empty Linked entry, so its average is 80.
    const QString self = Path(QStringLiteral("books/class.gbd"));
    MakeBook(self);
    AddStudent(*book_, "Ann", "7", {"80", ""});
    book_->SaveToFile(self.toStdString());
    QVERIFY(book_->UpdateImports());
    QCOMPARE(book_->Entry(1, 0), std::string("80"));
    // The book is not saved after importing, so the file's date is unchanged and the second pass
    // has nothing stale.
    QVERIFY(!book_->UpdateImports());
}

// QTEST_APPLESS_MAIN runs the test slots without creating an application object.
QTEST_APPLESS_MAIN(TestImports)
#include "tst_imports.moc"
