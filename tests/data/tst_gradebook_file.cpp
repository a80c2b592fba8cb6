// The gradebook file: record layouts, versions 3.0 and 2.0, the settings a load hands over,
// texts cut on saving, damaged files, category files and saving to disk.

#include <QTemporaryDir>
#include <QtTest>
#include <climits>
#include <functional>
#include <tuple>

#include "fileio.h"
#include "fixtures/file_format_books.h"
#include "gradebook.h"

using namespace tq;
using namespace tq::fixtures;

namespace {

// Saves into an in-memory stream and returns the bytes, so tests compare whole files without
// touching disk.
std::string SavedBytes(const TGradebookData& book) {
    TMemoryStream s;
    book.SaveToStream(s);
    return s.TakeBytes();
}

void Load(TGradebookData& book, const std::string& bytes) {
    // A failed load surfaces as an exception from LoadFromStream, which this helper lets through.
    TMemoryStream s(bytes);
    book.LoadFromStream(s);
}

// The message a load fails with; empty when it succeeds.
QString LoadError(const std::string& bytes) {
    // Only TGradebookError is caught, so any other exception still aborts the test; the
    // damaged-file rows compare this message, with an empty string standing for success.
    TGradebookData book;
    try {
        Load(book, bytes);
    } catch (const TGradebookError& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

// The stored (scrambled) password field of a saved file.
std::string StoredPassword(const std::string& bytes) {
    // The first byte is the length of the password short string, so substr takes exactly that many
    // bytes after it; the result is what EncodeVersion2 receives as the password.
    return bytes.substr(1, static_cast<unsigned char>(bytes[0]));
}

QByteArray Build(const std::function<void(TMemoryStream&)>& write) {
    // Lets a data row build a file with the same Write helpers whose layout the reader expects.
    TMemoryStream s;
    write(s);
    return QByteArray::fromStdString(s.TakeBytes());
}

// A version 3.0 header without password and texts, up to the category list.
void WriteHeader(TMemoryStream& s) {
    // Empty password, version "3.0", an int32 and three zero bytes, then four empty texts, each
    // short string being one length byte plus its text.
    WriteShortString(s, "");
    WriteShortString(s, "3.0");
    WriteInt32(s, 0);
    WriteZeros(s, 3);
    for (int k = 0; k < 4; ++k) WriteShortString(s, "");
}

// Empty category list and letter tables, no defaults, no option flags, the reserved runs.
void WriteEmptyMiddle(TMemoryStream& s) {
    // A category count of 0 followed by the 12 bytes that close every category list, then two zero
    // letter-table counts.
    WriteInt16(s, 0);
    WriteZeros(s, 12);
    WriteInt16(s, 0);
    WriteInt16(s, 0);
    WriteZeros(s, 1 + 1 + 2 + 8);
}

// A version 3.0 file up to and including its grade count.
void WriteUpToGradeCount(TMemoryStream& s, std::int32_t gradeCount) {
    WriteHeader(s);
    WriteEmptyMiddle(s);
    // Every test that needs grade or student records builds on this prefix; the int32 grade count
    // follows straight after the middle block.
    WriteInt32(s, gradeCount);
}

// One grade whose notes announce `notesLength` bytes (all present), then no students.
void WriteGradeWithNotes(TMemoryStream& s, std::int32_t notesLength) {
    WriteUpToGradeCount(s, 1);
    // Weight, points, category, extra credit, curve, curve amount and user order, all zero: the
    // fixed fields before the notes.
    WriteZeros(s, 8 + 8 + 4 + 1 + 1 + 8 + 4);
    // The notes length is written as given, negative values included, while the bytes after it are
    // written only when the length is positive.
    WriteInt32(s, notesLength);
    WriteZeros(s, notesLength > 0 ? static_cast<std::size_t>(notesLength) : 0);
    WriteShortString(s, "name");
    // The import flag is 0, so no import fields follow; then come date, omit flag, flags and one
    // zero byte, and finally a student count of 0.
    WriteZeros(s, 1 + 8 + 1 + 1 + 1);
    WriteInt32(s, 0);
}

// A version 2.0 file up to and including the ignored byte after its counts.
void WriteVersion2Start(TMemoryStream& s, std::int32_t gradesPlusOne,
                        std::int32_t studentsPlusOne) {
    // Version 2.0 stores the category count, its 12 closing bytes and both letter-table counts
    // right after the version, before any texts.
    WriteShortString(s, "");
    WriteShortString(s, "2.0");
    WriteInt16(s, 0);
    WriteZeros(s, 12);
    WriteInt16(s, 0);
    WriteInt16(s, 0);
    // Both counts are stored one higher than the real number, so 1 means none; rows below probe
    // the reader with INT_MAX and negative values.
    WriteInt32(s, gradesPlusOne);
    WriteInt32(s, studentsPlusOne);
    WriteByte(s, 0);
}

void WriteVersion2Trailer(TMemoryStream& s) {
    // Version 2.0 keeps its four texts at the end, followed by four more bytes.
    for (int k = 0; k < 4; ++k) WriteShortString(s, "");
    WriteZeros(s, 4);
}

}  // namespace

class TestGradebookFile : public QObject {
    Q_OBJECT

  private slots:
    // Loads change DataSettings, so each test starts from reset settings.
    void init() { ResetDataSettings(); }
    // Removing the write-fault hook after each test keeps a failing hook from breaking later
    // saves.
    void cleanup() { SetWriteFaultHook({}); }

    void emptyBookIsHeaderListsAndTwoZeroCounts();
    void recordsFollowStoredLayout();
    void version3RoundTripKeepsEveryField();
    void importFieldsAreStoredOnlyForImportedGrades();
    void storedDefaultsBecomeSettings();
    void teacherAndSchoolAreExchangedWithDefaults_data();
    void teacherAndSchoolAreExchangedWithDefaults();
    void version2LoadsWithItsEntryQuirk();
    void unknownVersionClearsBook();
    void passwordIsStoredScrambled();
    void textsAreCutOnSavingWithoutSplittingCharacters();
    void damagedFileFails_data();
    void damagedFileFails();
    void fileCutAnywhereFails();
    void failedLoadLeavesSettingsAlone();
    void categoryFileRoundTrip();
    void saveToFileKeepsBackupAndSurvivesFailedWrite();
    void protectedBookIsForItsOwnerOnly();
    void loadFromFileSetsFileName();
};

void TestGradebookFile::emptyBookIsHeaderListsAndTwoZeroCounts() {
    // Teacher "T" and class "C" make two of the four texts non-empty, and zero default points and
    // weight leave the file without stored defaults.
    TGradebookData book;
    book.Teacher = "T";
    book.ClassName = "C";
    book.DefaultPoints = 0;
    book.DefaultWeight = 0;
    // Built by hand so the test fails if any byte of the empty layout moves.
    TMemoryStream expected;
    WriteShortString(expected, "");
    WriteShortString(expected, "3.0");
    WriteInt32(expected, 0);
    WriteByte(expected, 0);       // points are not weights
    WriteByte(expected, goNone);  // grade order
    WriteByte(expected, soUser);  // student order
    for (const char* text : {"T", "", "C", ""}) WriteShortString(expected, text);
    WriteEmptyMiddle(expected);
    // Grade count and student count, both zero, end the file.
    WriteInt32(expected, 0);
    WriteInt32(expected, 0);
    const std::string bytes = SavedBytes(book);
    QCOMPARE(bytes, expected.Bytes());

    // Without stored defaults the loaded book keeps those it was created with.
    DataSettings().DefaultPointsSetting = 40;
    DataSettings().DefaultWeightSetting = 3;
    TGradebookData loaded;
    Load(loaded, bytes);
    QCOMPARE(loaded.DefaultPoints, 40.0);
    QCOMPARE(loaded.DefaultWeight, 3.0);
    QCOMPARE(loaded.Grades.Count(), 0);
    QCOMPARE(loaded.Students.Count(), 0);
    // Only the first 20 bytes are compared: password (1), version (4), int32 (4), three bytes, the
    // texts "T", "", "C", "" (6) and the two-byte category count; the loaded book holds defaults
    // 40 and 3 instead of the zeros saved, so later bytes are left out.
    QCOMPARE(SavedBytes(loaded).substr(0, 20), bytes.substr(0, 20));
}

void TestGradebookFile::recordsFollowStoredLayout() {
    TGradebookData book;
    BuildEveryFieldBook(book);
    // Grade 1 is the imported one, so its record carries the import fields written below after a
    // true flag.
    const TGrade& grade = book.Grades[1];
    TMemoryStream expected;
    WriteReal(expected, grade.Weight);
    WriteReal(expected, grade.Points);
    WriteInt32(expected, grade.CategoryIndex);
    WriteFlag(expected, grade.ExtraCredit);
    WriteFlag(expected, grade.Curve);
    WriteReal(expected, grade.CurveAmount);
    WriteInt32(expected, grade.UserOrder);
    // Long strings carry a four-byte length and short strings one byte; notes and import path are
    // long, the name is short.
    WriteLongString(expected, grade.Notes);
    WriteShortString(expected, grade.Name);
    WriteFlag(expected, true);
    WriteReal(expected, grade.ImportDate);
    WriteFlag(expected, grade.ImportAsLetter);
    // Four zero bytes sit between the import-as-letter flag and the import path.
    WriteZeros(expected, 4);
    WriteLongString(expected, grade.ImportPath);
    WriteReal(expected, grade.Date);
    WriteFlag(expected, grade.OmitClassAverage);
    WriteByte(expected, grade.Flags);
    WriteZeros(expected, 1);
    TMemoryStream written;
    grade.SaveToStream(written);
    QCOMPARE(written.Bytes(), expected.Bytes());

    const TStudent& student = book.Students[1];
    TMemoryStream expectedStudent;
    WriteShortString(expectedStudent, student.Name);
    WriteShortString(expectedStudent, student.ID);
    WriteLongString(expectedStudent, student.Notes);
    WriteInt32(expectedStudent, student.UserOrder);
    WriteInt32(expectedStudent, student.ReservedInt);
    WriteByte(expectedStudent, student.Flags);
    WriteShortString(expectedStudent, student.OverrideGrade);
    // Six zero bytes close the student record; entries are not part of it, since the record
    // matches without them.
    WriteZeros(expectedStudent, 6);
    TMemoryStream writtenStudent;
    student.SaveToStream(writtenStudent);
    QCOMPARE(writtenStudent.Bytes(), expectedStudent.Bytes());

    TMemoryStream expectedCategories;
    // Two categories, each written as name, percent, drop count and 12 zero bytes, then 12 more
    // bytes closing the list.
    WriteInt16(expectedCategories, 2);
    for (const auto& category : book.Categories) {
        WriteShortString(expectedCategories, category->Name);
        WriteReal(expectedCategories, category->Percent);
        WriteByte(expectedCategories, static_cast<std::uint8_t>(category->DropLowest));
        WriteZeros(expectedCategories, 12);
    }
    WriteZeros(expectedCategories, 12);
    TMemoryStream writtenCategories;
    book.Categories.SaveToStream(writtenCategories);
    QCOMPARE(writtenCategories.Bytes(), expectedCategories.Bytes());
}

void TestGradebookFile::version3RoundTripKeepsEveryField() {
    TGradebookData original;
    BuildEveryFieldBook(original);
    const std::string bytes = SavedBytes(original);
    TGradebookData loaded;
    Load(loaded, bytes);
    // Saving the loaded book must give the same bytes, which covers every stored field at once;
    // the checks below name the fields easiest to lose.
    QCOMPARE(SavedBytes(loaded), bytes);

    QCOMPARE(loaded.Password, original.Password);
    QCOMPARE(loaded.ReservedInt, 7);
    QVERIFY(loaded.PointsAreWeights);
    QCOMPARE(loaded.Grades.Order, std::uint8_t{goDate});
    QCOMPARE(loaded.Students.Order, std::uint8_t{soName});
    QCOMPARE(loaded.School, std::string("Hillcrest High"));
    QCOMPARE(loaded.ClassNumber, std::string("B-2"));
    QCOMPARE(loaded.OptionFlags, std::uint8_t{1});
    QCOMPARE(loaded.Categories[1].Name, std::string("Tests"));
    QCOMPARE(loaded.Categories[1].DropLowest, std::int8_t{2});
    QCOMPARE(loaded.LetterValues, original.LetterValues);
    QCOMPARE(loaded.LetterScale, original.LetterScale);
    const TGrade& quiz = loaded.Grades[0];
    QCOMPARE(quiz.Weight, 1.5);
    QCOMPARE(quiz.CurveAmount, 2.5);
    QCOMPARE(quiz.Notes, std::string("first\r\nquiz"));
    const TGrade& linked = loaded.Grades[1];
    QVERIFY(linked.Import && linked.ImportAsLetter && linked.ExtraCredit);
    QCOMPARE(linked.ImportDate, 45001.5);
    QCOMPARE(linked.ImportPath, std::string("/books/other.gbd"));
    QVERIFY(loaded.Grades[2].IsExtraGrade());
    QCOMPARE(loaded.Students[0].Entries, original.Students[0].Entries);
    QCOMPARE(loaded.Students[1].Entries, (std::vector<std::string>{"I", "9.5"}));
    QCOMPARE(loaded.Students[0].ReservedInt, 9);
    QVERIFY(loaded.Students[1].HasOverride());

    // Averages are computed as part of the load: Bo's override A is worth 95.
    QVERIFY(loaded.Students[1].AverageValid);
    QCOMPARE(loaded.Students[1].Average, 95.0);
}

void TestGradebookFile::importFieldsAreStoredOnlyForImportedGrades() {
    TGradebookData book;
    // A plain grade, not marked for import.
    AddGrade(book, "Plain", 10);
    const std::string plain = SavedBytes(book);
    TGrade& grade = book.Grades[0];
    grade.ImportPath = "/somewhere/else.gbd";
    grade.ImportDate = 44000;
    grade.ImportAsLetter = true;
    // Filling the import fields of a grade that is not imported changes no byte, since they are
    // written only behind a true import flag.
    QCOMPARE(SavedBytes(book), plain);

    TGradebookData loaded;
    Load(loaded, plain);
    // Loading the plain bytes leaves all three import fields at their defaults.
    QCOMPARE(loaded.Grades[0].ImportPath, std::string());
    QCOMPARE(loaded.Grades[0].ImportDate, 0.0);
    QVERIFY(!loaded.Grades[0].ImportAsLetter);
}

void TestGradebookFile::storedDefaultsBecomeSettings() {
    TGradebookData book;
    // Unlike the empty-book test, the weight is 4, and loading sets both values, points 0
    // included, in the book and in the settings.
    book.DefaultPoints = 0;
    book.DefaultWeight = 4;
    const std::string bytes = SavedBytes(book);
    TGradebookData loaded;
    Load(loaded, bytes);
    QCOMPARE(loaded.DefaultPoints, 0.0);
    QCOMPARE(loaded.DefaultWeight, 4.0);
    QCOMPARE(DataSettings().DefaultPointsSetting, 0.0);
    QCOMPARE(DataSettings().DefaultWeightSetting, 4.0);
}

void TestGradebookFile::teacherAndSchoolAreExchangedWithDefaults_data() {
    QTest::addColumn<bool>("version2");
    QTest::addColumn<QString>("stored");  // the teacher stored in the file
    QTest::addColumn<QString>("expected");
    // Each case runs in both versions: an empty stored teacher is filled from the default, while a
    // stored one replaces the default.
    QTest::newRow("3.0 empty takes the default") << false << ""
                                                 << "Mr. Default";
    QTest::newRow("3.0 stored becomes the default") << false << "Ms. Stored"
                                                    << "Ms. Stored";
    QTest::newRow("2.0 empty takes the default") << true << ""
                                                 << "Mr. Default";
    QTest::newRow("2.0 stored becomes the default") << true << "Ms. Stored"
                                                    << "Ms. Stored";
}

void TestGradebookFile::teacherAndSchoolAreExchangedWithDefaults() {
    QFETCH(bool, version2);
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    // The school follows the teacher by appending " School", so one column checks both texts; an
    // empty teacher gives an empty school below.
    const auto schoolOf = [](const QString& teacher) {
        return (teacher + " School").toStdString();
    };
    TGradebookData book;
    book.Teacher = stored.toStdString();
    book.School = stored.isEmpty() ? "" : schoolOf(stored);
    const std::string bytes = SavedBytes(book);
    // Defaults are set only after saving, so they affect the load and not the saved bytes.
    DataSettings().DefaultTeacher = "Mr. Default";
    DataSettings().DefaultSchool = schoolOf("Mr. Default");

    TGradebookData loaded;
    // The 2.0 file is built from the same book and the password field as stored by the 3.0 save.
    Load(loaded, version2 ? EncodeVersion2(book, StoredPassword(bytes)) : bytes);
    QCOMPARE(loaded.Teacher, expected.toStdString());
    QCOMPARE(loaded.School, schoolOf(expected));
    // The exchange runs both ways: afterwards the settings hold whatever the loaded book holds.
    QCOMPARE(DataSettings().DefaultTeacher, expected.toStdString());
    QCOMPARE(DataSettings().DefaultSchool, schoolOf(expected));
}

void TestGradebookFile::version2LoadsWithItsEntryQuirk() {
    TGradebookData original;
    BuildEveryFieldBook(original);
    const std::string version3 = SavedBytes(original);
    TGradebookData loaded;
    // EncodeVersion2 takes the password in its stored form, read from the 3.0 save.
    Load(loaded, EncodeVersion2(original, StoredPassword(version3)));

    QCOMPARE(loaded.Password, original.Password);
    QCOMPARE(loaded.Teacher, original.Teacher);
    QCOMPARE(loaded.ClassName, original.ClassName);
    QCOMPARE(loaded.ClassNumber, original.ClassNumber);
    QCOMPARE(loaded.School, original.School);
    QVERIFY(loaded.PointsAreWeights);
    QCOMPARE(loaded.Grades.Order, std::uint8_t{goDate});
    QCOMPARE(loaded.Students.Order, std::uint8_t{soName});
    QCOMPARE(loaded.Categories.Count(), 2);
    QCOMPARE(loaded.LetterScale, original.LetterScale);
    QCOMPARE(loaded.Grades.Count(), 3);
    QCOMPARE(loaded.Grades[1].ImportPath, original.Grades[1].ImportPath);
    QCOMPARE(loaded.Students.Count(), 2);
    for (int j = 0; j < 2; ++j) {
        QCOMPARE(loaded.Students[j].Name, original.Students[j].Name);
        // Names and entries of both students must match the original.
        QCOMPARE(loaded.Students[j].Entries, original.Students[j].Entries);
    }
    // Fields version 2.0 does not store keep their defaults.
    QCOMPARE(loaded.ReservedInt, 0);
    QCOMPARE(loaded.OptionFlags, std::uint8_t{0});
}

void TestGradebookFile::unknownVersionClearsBook() {
    TGradebookData book;
    BuildEveryFieldBook(book);
    // A version 1.0 file with a password and 64 zero bytes after it, so the reader stops on the
    // version and not on running out of data.
    const QByteArray file = Build([](TMemoryStream& s) {
        WriteShortString(s, "secret");
        WriteShortString(s, "1.0");
        WriteZeros(s, 64);
    });
    try {
        Load(book, file.toStdString());
        // Reaching this line means the load did not throw.
        QFAIL("a version 1.0 file loaded");
    } catch (const TGradebookError& e) {
        QCOMPARE(std::string(e.what()), std::string(kVersion1NotSupported));
    }
    // The failed load still clears the grades, students and categories the book held before.
    QCOMPARE(book.Grades.Count(), 0);
    QCOMPARE(book.Students.Count(), 0);
    QCOMPARE(book.Categories.Count(), 0);
}

void TestGradebookFile::passwordIsStoredScrambled() {
    TGradebookData book;
    BuildEveryFieldBook(book);
    // The stored field keeps the length of the plain password: scrambling maps byte to byte.
    const std::string stored = StoredPassword(SavedBytes(book));
    QCOMPARE(stored.size(), book.Password.size());
    // Pieces of the plain password text must not appear as they are.
    QVERIFY(stored.find("pbkdf2") == std::string::npos);
    QVERIFY(stored.find("Hash") == std::string::npos);
    QCOMPARE(stored.back(), ' ');  // bytes outside the printable range are kept
    // Every byte but the last must differ from the plain password at the same position.
    for (std::size_t k = 0; k + 1 < stored.size(); ++k) QVERIFY(stored[k] != book.Password[k]);
}

void TestGradebookFile::textsAreCutOnSavingWithoutSplittingCharacters() {
    const std::string e2 = "\xC3\xA9";  // a two-byte character
    TGradebookData book;
    // A name of 300 bytes is beyond the 255 that a one-byte length can announce.
    TGrade& grade = AddGrade(book, std::string(300, 'g'), 10);
    grade.Import = true;
    grade.Notes = std::string(kMaxLongString + 1, 'n');
    // kMaxLongString - 1 bytes plus a two-byte character is one byte over the limit, so the whole
    // character is dropped rather than split.
    grade.ImportPath = std::string(kMaxLongString - 1, 'p') + e2;
    TStudent& student =
        AddStudent(book, {.Name = std::string(254, 's') + e2, .Entries = {std::string(300, 'e')}});
    // Notes of exactly kMaxLongString bytes fit and come back whole.
    student.Notes = std::string(kMaxLongString, 'm');

    TGradebookData loaded;
    Load(loaded, SavedBytes(book));
    // Single-byte texts are cut right at the limit: 300 g's to 255 and kMaxLongString + 1 n's to
    // kMaxLongString.
    QCOMPARE(loaded.Grades[0].Name, std::string(255, 'g'));
    QCOMPARE(loaded.Grades[0].Notes, std::string(kMaxLongString, 'n'));
    QCOMPARE(loaded.Grades[0].ImportPath, std::string(kMaxLongString - 1, 'p'));
    QCOMPARE(loaded.Students[0].Name, std::string(254, 's'));
    QCOMPARE(loaded.Students[0].Notes, student.Notes);
    QCOMPARE(loaded.Students[0].Entries[0], std::string(255, 'e'));
}

void TestGradebookFile::damagedFileFails_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message");  // empty: the file loads
    // Rows expect a read error when the data stops early and the corrupt message when the reader
    // rejects a count or length.
    const QString readError = kFileReadError;
    const QString corrupt = kCorruptFile;

    // Empty and password-only files fail before a version can be read.
    QTest::newRow("empty file") << QByteArray() << readError;
    QTest::newRow("password only")
        << Build([](auto& s) { WriteShortString(s, "pw"); }) << readError;
    // A version announced as three bytes with only two present.
    QTest::newRow("version cut off") << QByteArray(
                                            "\x00\x03"
                                            "3.",
                                            4)
                                     << readError;
    QTest::newRow("version 1.0") << Build([](auto& s) {
        WriteShortString(s, "");
        WriteShortString(s, "1.0");
    }) << QString(kVersion1NotSupported);
    // The version is complete, but only two bytes of the following int32 are present.
    QTest::newRow("header cut in its numbers") << QByteArray(
                                                      "\x00\x03"
                                                      "3.0\x00\x00",
                                                      7)
                                               << readError;
    // 1000 categories of at least 22 bytes each cannot fit in 40 bytes, so the count is rejected
    // as corrupt.
    QTest::newRow("category count beyond data") << Build([](auto& s) {
        WriteHeader(s);
        WriteInt16(s, 1000);
        WriteZeros(s, 40);
    }) << corrupt;
    // An empty category list with only 5 of its 12 closing bytes runs out of data: a read error,
    // not corruption.
    QTest::newRow("category list trailer cut") << Build([](auto& s) {
        WriteHeader(s);
        WriteInt16(s, 0);
        WriteZeros(s, 5);
    }) << readError;
    QTest::newRow("letter count beyond data") << Build([](auto& s) {
        WriteHeader(s);
        WriteInt16(s, 0);
        WriteZeros(s, 12);
        // SHRT_MAX letter entries against 100 bytes are rejected.
        WriteInt16(s, SHRT_MAX);
        WriteZeros(s, 100);
    }) << corrupt;
    QTest::newRow("grade count missing") << Build([](auto& s) {
        WriteHeader(s);
        WriteEmptyMiddle(s);
    }) << readError;
    // INT_MAX grades of at least 51 bytes each against 200 bytes are rejected.
    QTest::newRow("huge grade count") << Build([](auto& s) {
        WriteUpToGradeCount(s, INT_MAX);
        WriteZeros(s, 200);
    }) << corrupt;
    QTest::newRow("negative grade count") << Build([](auto& s) {
        // A negative grade count is corrupt in version 3.0, unlike the 2.0 row below, where
        // negative counts read nothing.
        WriteUpToGradeCount(s, -1);
        WriteInt32(s, 0);
    }) << corrupt;
    QTest::newRow("huge student count") << Build([](auto& s) {
        WriteUpToGradeCount(s, 0);
        // A million students, each needing 24 bytes even when empty, against 1000 bytes.
        WriteInt32(s, 1000000);
        WriteZeros(s, 1000);
    }) << corrupt;
    QTest::newRow("far more cells than bytes") << Build([](auto& s) {
        // 5000 grades and 5000 students, every record present in full (51 bytes per grade, 22 plus
        // a two-byte entry count per student), yet 25,000,000 cells are rejected.
        WriteUpToGradeCount(s, 5000);
        for (int i = 0; i < 5000; ++i) WriteZeros(s, 51);
        WriteInt32(s, 5000);
        WriteZeros(s, 5000 * (22 + 2));
    }) << corrupt;
    // Students without entries: 4,096 x 4,096 cells in 300 KB (an export once took 565 MB),
    // and a roster of a class just imported into a book with 1,000 grades.
    for (const auto& [grades, students, accepted] :
         {std::tuple{4096, 4096, false}, std::tuple{1000, 3000, true}}) {
        // 4096 x 4096 = 16,777,216 cells are rejected, while 1,000 grades and 3,000 students,
        // 3,000,000 cells in about 123 KB, load.
        QTest::addRow("%d students without entries in %d grades", students, grades)
            << Build([grades = grades, students = students](auto& s) {
                   WriteUpToGradeCount(s, grades);
                   WriteZeros(s, static_cast<std::size_t>(grades) * 51);
                   WriteInt32(s, students);
                   WriteZeros(s, static_cast<std::size_t>(students) * (22 + 2));
               })
            << (accepted ? QString() : corrupt);
    }
    for (const int categories : {100, 1000}) {
        // 100 empty categories of 22 bytes each with 10,000 students load; 1000 categories with
        // the same students are rejected.
        QTest::addRow("%d categories for 10000 students", categories) << Build([=](auto& s) {
            WriteHeader(s);
            // 1000 fits in an int16, so the cast keeps the value.
            WriteInt16(s, static_cast<std::int16_t>(categories));
            WriteZeros(s, static_cast<std::size_t>(categories) * 22 + 12);
            WriteInt16(s, 0);
            WriteInt16(s, 0);
            WriteZeros(s, 1 + 1 + 2 + 8);
            WriteInt32(s, 0);
            WriteInt32(s, 10000);
            WriteZeros(s, 10000 * (22 + 2));
        }) << (categories == 100 ? QString() : corrupt);
    }
    QTest::newRow("student count missing")
        << Build([](auto& s) { WriteUpToGradeCount(s, 0); }) << readError;
    // Notes of 10,000 bytes load; one byte more is rejected as corrupt.
    QTest::newRow("notes of 10000 bytes")
        << Build([](auto& s) { WriteGradeWithNotes(s, 10000); }) << QString();
    QTest::newRow("notes of 10001 bytes")
        << Build([](auto& s) { WriteGradeWithNotes(s, 10001); }) << corrupt;
    // A negative notes length with no bytes after it still loads.
    QTest::newRow("negative notes length")
        << Build([](auto& s) { WriteGradeWithNotes(s, -5); }) << QString();
    // One empty student record whose entry count of 30000 outruns the 3 bytes left fails as a read
    // error, not as corrupt.
    QTest::newRow("entry count beyond data") << Build([](auto& s) {
        WriteUpToGradeCount(s, 0);
        WriteInt32(s, 1);
        WriteZeros(s, 22);
        WriteInt16(s, 30000);
        WriteZeros(s, 3);
    }) << readError;
    QTest::newRow("2.0 huge student count") << Build([](auto& s) {
        // Version 2.0 counts are stored one higher, and INT_MAX in either count is rejected.
        WriteVersion2Start(s, 1, INT_MAX);
        WriteZeros(s, 100);
    }) << corrupt;
    QTest::newRow("2.0 huge grade count") << Build([](auto& s) {
        WriteVersion2Start(s, INT_MAX, 1);
        WriteZeros(s, 100);
    }) << corrupt;
    QTest::newRow("2.0 negative counts read nothing") << Build([](auto& s) {
        // Negative stored counts, -7 and INT_MIN, read no grades or students, and the file loads.
        WriteVersion2Start(s, -7, INT_MIN);
        WriteVersion2Trailer(s);
    }) << QString();
    QTest::newRow("2.0 no students, only the leading list") << Build([](auto& s) {
        // A stored student count of 1 means no students, yet one int16 list still precedes the
        // trailer.
        WriteVersion2Start(s, 0, 1);
        WriteInt16(s, 0);
        WriteVersion2Trailer(s);
    }) << QString();
    QTest::newRow("2.0 trailer cut") << Build([](auto& s) {
        WriteVersion2Start(s, 0, 1);
        WriteInt16(s, 0);
        for (int k = 0; k < 4; ++k) WriteShortString(s, "");
        // Only 2 of the 4 closing bytes follow the texts, so the load ends in a read error.
        WriteZeros(s, 2);
    }) << readError;
}

void TestGradebookFile::damagedFileFails() {
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    // An empty message means the load must succeed.
    QCOMPARE(LoadError(file.toStdString()), message);
}

void TestGradebookFile::fileCutAnywhereFails() {
    TGradebookData book;
    BuildEveryFieldBook(book);
    const std::string version3 = SavedBytes(book);
    const std::string version2 = EncodeVersion2(book, StoredPassword(version3));
    for (const std::string& file : {version3, version2}) {
        // The whole file must load, so every failure below comes from the cut alone.
        QCOMPARE(LoadError(file), QString());
        // Every shorter prefix, down to zero bytes, must fail with one of the two messages; any
        // other message or a success is reported with the cut position.
        for (std::size_t size = 0; size < file.size(); ++size) {
            const QString message = LoadError(file.substr(0, size));
            QVERIFY2(message == kFileReadError || message == kCorruptFile,
                     qPrintable(
                         QString("cut at %1 of %2: '%3'").arg(size).arg(file.size()).arg(message)));
        }
    }
}

void TestGradebookFile::failedLoadLeavesSettingsAlone() {
    TGradebookData book;
    BuildEveryFieldBook(book);
    const std::string bytes = SavedBytes(book);
    TGradebookData loaded;
    // Dropping the last byte makes the load fail, and the settings must keep their reset values,
    // empty teacher and school and 100 default points, so a partial read changes no setting.
    QVERIFY_THROWS_EXCEPTION(TGradebookError, Load(loaded, bytes.substr(0, bytes.size() - 1)));
    QCOMPARE(DataSettings().DefaultTeacher, std::string());
    QCOMPARE(DataSettings().DefaultSchool, std::string());
    QCOMPARE(DataSettings().DefaultPointsSetting, 100.0);
}

void TestGradebookFile::categoryFileRoundTrip() {
    QTemporaryDir dir;
    const std::string path = dir.filePath("terms.gca").toStdString();
    TGradebookData book;
    BuildEveryFieldBook(book);
    // The file lives in a temporary directory, which QTemporaryDir removes with its contents on
    // destruction.
    SaveCategoryFile(path, book.Categories);
    TCategoryList loaded;
    LoadCategoryFile(path, loaded);
    QCOMPARE(loaded.GetNames(), book.Categories.GetNames());
    QCOMPARE(loaded[0].Percent, 30.0);
    QCOMPARE(loaded[1].DropLowest, std::int8_t{2});

    // A damaged file leaves the list as it was.
    const std::string whole = ReadWholeFile(path);
    // Rewrites the file one byte short; the failing load must leave the two categories read
    // before.
    WriteFileAtomically(path, std::string_view(whole).substr(0, whole.size() - 1));
    QVERIFY_THROWS_EXCEPTION(TGradebookError, LoadCategoryFile(path, loaded));
    QCOMPARE(loaded.Count(), 2);

    // A count of 0 or less reads no categories.
    TMemoryStream negative(std::string("\xff\xff", 2) + std::string(12, '\0'));
    loaded.LoadFromStream(negative);
    QCOMPARE(loaded.Count(), 0);
    QCOMPARE(negative.Remaining(), std::size_t{0});
}

void TestGradebookFile::saveToFileKeepsBackupAndSurvivesFailedWrite() {
    QTemporaryDir dir;
    const std::string path = dir.filePath("class.gbd").toStdString();
    const std::string backup = dir.filePath("class.Backup.gbd").toStdString();
    TGradebookData book;
    BuildEveryFieldBook(book);
    // A save without a backup path writes the same bytes as SaveToStream.
    book.SaveToFile(path);
    const std::string first = ReadWholeFile(path);
    QCOMPARE(first, SavedBytes(book));

    book.Teacher = "Someone Else";
    // With a backup path, the previous file contents go to the backup and the new bytes replace
    // the file.
    book.SaveToFile(path, backup);
    QCOMPARE(ReadWholeFile(backup), first);
    const std::string second = ReadWholeFile(path);
    QCOMPARE(second, SavedBytes(book));

    // A hook returning false makes the write fail; the save must throw and leave the file holding
    // the second save.
    SetWriteFaultHook([](std::size_t) { return false; });
    book.Teacher = "Never Written";
    QVERIFY_THROWS_EXCEPTION(TGradebookError, book.SaveToFile(path));
    QCOMPARE(ReadWholeFile(path), second);
}

void TestGradebookFile::protectedBookIsForItsOwnerOnly() {
    QTemporaryDir dir;
    const QString path = dir.filePath("class.gbd");
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    TGradebookData book;
    book.SaveToFile(path.toStdString());
    // Permissions are widened by hand to check that a save without a password keeps them.
    const QFile::Permissions open = ownerOnly | QFile::ReadGroup | QFile::ReadOther;
    QVERIFY(QFile::setPermissions(path, open));
    book.SaveToFile(path.toStdString());
    // ReadUser and WriteUser describe the current user's access, so they are masked out and only
    // owner, group and other bits are compared.
    QCOMPARE(QFile::permissions(path) & ~QFile::Permissions(QFile::ReadUser | QFile::WriteUser),
             open);

    // With a password set, saving narrows the file to owner read and write.
    book.Password = "stored hash";
    book.SaveToFile(path.toStdString());
    QCOMPARE(QFile::permissions(path) & ~QFile::Permissions(QFile::ReadUser | QFile::WriteUser),
             ownerOnly);
}

void TestGradebookFile::loadFromFileSetsFileName() {
    QTemporaryDir dir;
    const std::string path = dir.filePath("class.gbd").toStdString();
    TGradebookData book;
    BuildEveryFieldBook(book);
    book.SaveToFile(path);

    TGradebookData loaded;
    loaded.FileName = "Untitled";
    // A missing file throws and leaves FileName as it was.
    QVERIFY_THROWS_EXCEPTION(TGradebookError,
                             loaded.LoadFromFile(dir.filePath("missing.gbd").toStdString()));
    QCOMPARE(loaded.FileName, std::string("Untitled"));
    // A successful load sets FileName to the path given.
    loaded.LoadFromFile(path);
    QCOMPARE(loaded.FileName, path);
    QCOMPARE(loaded.Students.Count(), 2);
}

QTEST_APPLESS_MAIN(TestGradebookFile)
#include "tst_gradebook_file.moc"
