// Generated books, the committed sample class and the shipped letter files: the same seed
// gives the same bytes, the promised features are there, and the committed files are exactly
// what the code makes.

#include <QtTest>

#include "book_generator.h"
#include "gradebook.h"
#include "letter_tables.h"
#include "reallist.h"
#include "sample_book.h"

using namespace tq;

namespace {

// This saves into a memory stream and returns the raw bytes, so comparisons are byte for byte with
// what a file would hold.
std::string Saved(const TGradebookData& book) {
    TMemoryStream stream;
    book.SaveToStream(stream);
    return stream.TakeBytes();
}

// Each call uses a new book, so nothing from an earlier generation can leak into the bytes.
std::string Generated(const TGeneratorOptions& options) {
    TGradebookData book;
    GenerateBook(book, options);
    return Saved(book);
}

// The result is empty when the file cannot be opened; callers check for that before comparing.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// How many entries of each kind the book holds.
std::array<int, 5> CountKinds(const TGradebookData& book) {
    // The counts are indexed by the parsed entry Kind. The five slots cover the five kinds checked
    // in this file.
    std::array<int, 5> counts{};
    for (const auto& student : book.Students)
        for (const std::string& entry : student->Entries) ++counts[book.ParseEntry(entry).Kind];
    return counts;
}

// The check is a plain function pointer; the captureless lambdas passed below convert to it.
bool AnyGrade(const TGradebookData& book, bool (*test)(const TGrade&)) {
    for (const auto& grade : book.Grades)
        if (test(*grade)) return true;
    return false;
}

QStringList Lines(const TRealList& list) {
    QStringList lines;
    for (int i = 0; i < list.Count(); ++i)
        lines << QString::fromStdString(list.Text(i) + "=" + list.ValueText(i));
    return lines;
}

}  // namespace

class TestBookGenerator : public QObject {
    Q_OBJECT

  private slots:
    void sameOptionsGiveTheSameBytes();
    void generatedBookHasTheRealisticMix();
    void emptyAndCategoryFreeBooks();
    void committedSampleIsWhatTheCodeMakes();
    void sampleHasThePromisedFeatures();
    void shippedLetterFiles_data();
    void shippedLetterFiles();
};

void TestBookGenerator::sameOptionsGiveTheSameBytes() {
    // The fields are students, grades and categories, then a fourth value, which is changed below
    // through Seed.
    const TGeneratorOptions options{60, 25, 4, 99};
    QCOMPARE(Generated(options), Generated(options));
    TGeneratorOptions otherSeed = options;
    otherSeed.Seed = 100;
    // Only the seed differs, yet the bytes must differ too.
    QVERIFY(Generated(otherSeed) != Generated(options));
}

void TestBookGenerator::generatedBookHasTheRealisticMix() {
    TGradebookData book;
    GenerateBook(book, {300, 40, 4, 5});
    QCOMPARE(book.Students.Count(), 300);
    QCOMPARE(book.Grades.Count(), 40);
    QCOMPARE(book.Categories.Count(), 4);
    QCOMPARE(book.Categories.PercentTotal(), 100.0);
    QVERIFY(book.Categories[0].DropLowest > 0);
    QVERIFY(AnyGrade(book, [](const TGrade& g) { return g.Curve && g.CurveAmount > 0; }));
    QVERIFY(AnyGrade(book, [](const TGrade& g) { return g.ExtraCredit; }));
    QVERIFY(AnyGrade(book, [](const TGrade& g) { return !g.Notes.empty(); }));
    const auto counts = CountKinds(book);
    // 300 students times 40 grades is 12000 entries. Numbers must exceed 9000, and each other kind
    // must appear at least once but fewer than 1200 times.
    const int total = 300 * 40;
    QVERIFY2(counts[ekNumber] > total * 3 / 4, "mostly numbers");
    for (TEntryKind kind : {ekBlank, ekLetter, ekExcused, ekInvalid})
        QVERIFY2(counts[kind] > 0 && counts[kind] < total / 10, qPrintable(QString::number(kind)));
    for (const auto& student : book.Students) {
        QVERIFY(student->Name.find(' ') != std::string::npos);
        QCOMPARE(student->Entries.size(), std::size_t(40));
    }
    // Averages are computed only here, so the class average is checked after RecalcAll().
    book.RecalcAll();
    QVERIFY(book.StudentsClassAverageValid);
    QVERIFY2(book.StudentsClassAverage > 60 && book.StudentsClassAverage < 100,
             qPrintable(QString::number(book.StudentsClassAverage)));
}

void TestBookGenerator::emptyAndCategoryFreeBooks() {
    TGradebookData book;
    // All counts are zero, and generation must still give an empty book.
    GenerateBook(book, {0, 0, 0, 1});
    QCOMPARE(book.Students.Count(), 0);
    QCOMPARE(book.Grades.Count(), 0);
    // The same book is generated into again. With no categories, every grade must have category
    // index 0.
    GenerateBook(book, {5, 12, 0, 1});
    QCOMPARE(book.Categories.Count(), 0);
    QCOMPARE(book.Grades.Count(), 12);
    for (const auto& grade : book.Grades) QCOMPARE(grade->CategoryIndex, 0);
}

// When this fails after a deliberate change of the sample, run
// `cmake --build build --target update_sample` and commit examples/sample.gbd.
void TestBookGenerator::committedSampleIsWhatTheCodeMakes() {
    TGradebookData book;
    BuildSampleBook(book);
    // TQ_SOURCE_DIR is given by the build, so the committed file is read from the source tree.
    const QByteArray committed = ReadFile(QStringLiteral(TQ_SOURCE_DIR "/examples/sample.gbd"));
    QVERIFY(!committed.isEmpty());
    // Comparing the exact bytes catches any change in generation or saving that was not written
    // back to the sample.
    QVERIFY2(committed.toStdString() == Saved(book), "examples/sample.gbd is out of date");
}

void TestBookGenerator::sampleHasThePromisedFeatures() {
    TGradebookData book;
    // This loads the committed file rather than building the book, so it checks what is actually
    // shipped in examples.
    book.LoadFromFile(TQ_SOURCE_DIR "/examples/sample.gbd");
    QCOMPARE(book.Students.Count(), 25);
    QCOMPARE(book.Grades.Count(), 12);
    QCOMPARE(book.Categories.Count(), 3);
    QCOMPARE(book.Categories.PercentTotal(), 100.0);
    int drops = 0;
    // Exactly one category drops its lowest grades.
    for (const auto& category : book.Categories) drops += category->DropLowest > 0 ? 1 : 0;
    QCOMPARE(drops, 1);
    QVERIFY(AnyGrade(book, [](const TGrade& g) { return g.Curve && g.CurveAmount > 0; }));
    QVERIFY(AnyGrade(book, [](const TGrade& g) { return g.ExtraCredit; }));
    const auto counts = CountKinds(book);
    QVERIFY(counts[ekLetter] > 0);
    QVERIFY(counts[ekExcused] > 0);
    // The sample may hold letters and excused entries but never an invalid entry.
    QCOMPARE(counts[ekInvalid], 0);
    for (const auto& student : book.Students) QVERIFY(!student->Name.empty());
    QVERIFY(book.StudentsClassAverageValid);
}

void TestBookGenerator::shippedLetterFiles_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("scale");
    // The default scale is spelled out literally, so a change in the shipped code table would also
    // show up here.
    QTest::newRow("default.ltd") << kDefaultLetterFileName << Lines(StandardLetterValues())
                                 << QStringList{"A=90", "B=80", "C=70", "D=60", "F=0"};
    QTest::newRow("TenPerLetter.gln")
        << kTenPerLetterFileName << Lines(PlusMinusLetterValues()) << Lines(PlusMinusLetterScale());
}

// The files in the program folder load back as the tables the code ships, each with the
// excused letter EX.
void TestBookGenerator::shippedLetterFiles() {
    QFETCH(QString, file);
    QFETCH(QStringList, values);
    QFETCH(QStringList, scale);
    TRealList letterValues;
    TRealList letterScale;
    // The files are read from beside the built program, where TQ_PROGRAM_DIR points.
    LoadLetterFile((QStringLiteral(TQ_PROGRAM_DIR "/") + file).toStdString(), letterValues,
                   letterScale);
    QCOMPARE(Lines(letterValues), values);
    QCOMPARE(Lines(letterScale), scale);
    QVERIFY(values.contains("EX=-1000"));
    QCOMPARE(letterScale.Text(0), std::string("A"));
    // A percent below every cutoff, even the lowest, gives no letter at all.
    QCOMPARE(letterScale.LetterFor(-1), std::string());
}

QTEST_APPLESS_MAIN(TestBookGenerator)
#include "tst_book_generator.moc"
