// Letter tables: lookups, sorting, the stored record, the options tables and letter files.

#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <utility>

#include "fileio.h"
#include "reallist.h"

using namespace tq;

namespace {

// Lines are added in the order listed and are not sorted, so each test sees the table exactly as
// written.
TRealList MakeTable(std::initializer_list<std::pair<const char*, double>> lines) {
    TRealList table;
    for (const auto& [text, value] : lines) table.Add(text, value);
    return table;
}

// Cutoffs run from high to low, with F at 0, so every value from 0 up finds a letter.
TRealList StandardScale() {
    return MakeTable({{"A", 90}, {"B", 80}, {"C", 70}, {"D", 60}, {"F", 0}});
}

// The lookups by their definitions, reading the lines in order.
int FirstLineNotAbove(const TRealList& table, double value) {
    // The first line whose value is at or below the input is returned, or Count() if there is
    // none. In StandardScale, 75 gives index 2 (C at 70). A NaN line never compares true, so it is
    // always passed over.
    for (int i = 0; i < table.Count(); ++i)
        if (table.Value(i) <= value) return i;
    return table.Count();
}

// The first matching line wins, as with duplicate letters. A miss writes -1000, which LookupLetter
// must also leave behind.
bool LookupLineByLine(const TRealList& table, const std::string& text, double& value) {
    for (int i = 0; i < table.Count(); ++i) {
        if (UpperTrimEquals(text, table.Text(i))) {
            value = table.Value(i);
            return true;
        }
    }
    value = -1000;
    return false;
}

// Every lookup of `table` agrees with its definition, for the values and texts given.
void CompareLookups(const TRealList& table, const std::vector<double>& values,
                    const std::vector<std::string>& texts) {
    for (const double value : values) {
        const int line = FirstLineNotAbove(table, value);
        // LetterFor expects an empty string when no line qualifies, while IndexFor expects 0 in
        // that case rather than Count().
        QCOMPARE(table.LetterFor(value), line < table.Count() ? table.Text(line) : std::string());
        QCOMPARE(table.IndexFor(value), line < table.Count() ? line : 0);
    }
    for (const std::string& text : texts) {
        double expected = 0;
        double found = 0;
        const bool present = LookupLineByLine(table, text, expected);
        // Both the found flag and the value written must agree, including the -1000 written on a
        // miss.
        QCOMPARE(table.LookupLetter(text, found), present);
        QCOMPARE(found, expected);
    }
}

std::string Texts(const TRealList& table) {
    std::string texts;
    // Texts joins the lines with commas so a whole table is compared in one string; an empty text
    // shows as an empty field, as in "A,B+,C,".
    for (int i = 0; i < table.Count(); ++i) texts += (i ? "," : "") + table.Text(i);
    return texts;
}

// A plain editable table, as the options dialog's grids are.
class TMemoryTable : public TStringTable {
  public:
    // Only the row count is stored. Cells outside it stay in cells_ and show again if the count
    // grows, which lets toTableFillsBothLayouts check that stale rows were overwritten.
    int RowCount() const override { return rows_; }
    void SetRowCount(int rows) override { rows_ = rows; }
    int ColCount() const override { return 2; }
    std::string Cell(int col, int row) const override {
        const auto found = cells_.find({col, row});
        // Rows at or beyond rows_ read as empty even when a value is stored for them.
        return found == cells_.end() || row >= rows_ ? std::string() : found->second;
    }
    void SetCell(int col, int row, const std::string& text) override { cells_[{col, row}] = text; }
    int CurrentRow() const override { return current_; }
    void SetCurrentRow(int row) override { current_ = row; }

    void SetRow(int row, const std::string& col0, const std::string& col1) {
        SetCell(0, row, col0);
        SetCell(1, row, col1);
    }

  private:
    // Cells are keyed by (column, row), so any cell can be set before the row count covers it.
    std::map<std::pair<int, int>, std::string> cells_;
    int rows_ = 0;
    int current_ = 0;
};

// Copies exactly Size() bytes from the start of the stream's buffer.
QByteArray Bytes(const TMemoryStream& s) {
    return QByteArray(s.Bytes().data(), static_cast<qsizetype>(s.Size()));
}

}  // namespace

class TestRealList : public QObject {
    Q_OBJECT

  private slots:
    void letterForUsesHighestCutoffNotAbove_data();
    void letterForUsesHighestCutoffNotAbove();
    void letterForOnScaleWithoutZeroCutoff();
    void indexForPlacesValueInBand();
    void lookupLetterIgnoresCaseAndSurroundingSpaces();
    void lookupLetterTakesFirstOfEqualLetters();
    void longTableLookupsMatchTheirDefinitions();
    void longTableLookupsFollowEveryChange();
    void valueOfMissingLineOrValueObjectReadsZero();
    void sortByValueIsDescendingExchangeSort();
    void assignGivesEveryLineAValue();
    void recordRoundTripKeepsThreeDigitsAndSorts();
    void recordWithNoLinesReadsNothing();
    void damagedRecordFails_data();
    void damagedRecordFails();
    void toTableFillsBothLayouts();
    void fromTableSkipsBlankRowsAndSorts();
    void letterFileRoundTrip();
    void damagedLetterFileKeepsTables();
};

void TestRealList::letterForUsesHighestCutoffNotAbove_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("letter");
    QTest::newRow("just below a cutoff") << 89.99 << "B";
    QTest::newRow("on a cutoff") << 90.0 << "A";
    QTest::newRow("above the top") << 100.0 << "A";
    QTest::newRow("on the lowest cutoff") << 0.0 << "F";
    // No cutoff is at or below -5, so no letter is given.
    QTest::newRow("below every cutoff") << -5.0 << "";
}

void TestRealList::letterForUsesHighestCutoffNotAbove() {
    QFETCH(double, value);
    QFETCH(QString, letter);
    QCOMPARE(QString::fromStdString(StandardScale().LetterFor(value)), letter);
}

void TestRealList::letterForOnScaleWithoutZeroCutoff() {
    const TRealList scale = MakeTable({{"A", 90}, {"B", 80}, {"C", 70}, {"D", 60}});
    // With no zero line, 59 falls below D's 60 and gets no letter; an empty table behaves the
    // same.
    QCOMPARE(scale.LetterFor(59), std::string());
    QCOMPARE(scale.LetterFor(60), std::string("D"));
    QCOMPARE(TRealList().LetterFor(50), std::string());
    // Among equal cutoffs the earlier line wins.
    QCOMPARE(MakeTable({{"P", 50}, {"Q", 50}}).LetterFor(55), std::string("P"));
}

void TestRealList::indexForPlacesValueInBand() {
    const TRealList scale = StandardScale();
    // 50 lands in F's band at index 4, 95 in A's at 0 and 75 in C's at 2. Both -1 and the empty
    // table give 0, not a count.
    QCOMPARE(scale.IndexFor(50), 4);
    QCOMPARE(scale.IndexFor(95), 0);
    QCOMPARE(scale.IndexFor(75), 2);
    QCOMPARE(scale.IndexFor(-1), 0);
    QCOMPARE(TRealList().IndexFor(50), 0);
}

void TestRealList::lookupLetterIgnoresCaseAndSurroundingSpaces() {
    const TRealList values = MakeTable({{"A", 95}, {"B+", 88}, {"I", -1000}});
    double value = 0;
    // Spaces around the text and case are ignored, but B does not match B+.
    QVERIFY(values.LookupLetter("  a ", value));
    QCOMPARE(value, 95.0);
    QVERIFY(values.LookupLetter("b+", value));
    QCOMPARE(value, 88.0);
    QVERIFY(values.LookupLetter("i", value));
    QCOMPARE(value, -1000.0);
    // Presetting 5 shows that a miss overwrites the value with -1000 rather than leaving it alone.
    value = 5;
    QVERIFY(!values.LookupLetter("Z", value));
    QCOMPARE(value, -1000.0);
    QVERIFY(!values.LookupLetter("B", value));
    QVERIFY(!TRealList().LookupLetter("A", value));
}

void TestRealList::lookupLetterTakesFirstOfEqualLetters() {
    // "a " trims and upper-cases to A, but the earlier A at 95 is the one found.
    TRealList values = MakeTable({{"A", 95}, {"a ", 70}});
    values.Add("C");  // no value object: found with 0
    double value = 0;
    QVERIFY(values.LookupLetter("A", value));
    QCOMPARE(value, 95.0);
    QVERIFY(values.LookupLetter("c", value));
    QCOMPARE(value, 0.0);
}

// Long tables are looked up through an index: unsorted lines, equal values and letters that
// differ in case or spaces, lines without a value and values that are no number still give
// what reading the lines in order gives.
void TestRealList::longTableLookupsMatchTheirDefinitions() {
    // The fixed seed 11 makes the table the same on every run. Texts take one of the letters plus
    // k % 7, which gives many duplicates. Every 29th line gets no value. Lines where k % 31 is 0
    // get 1000 subtracted, giving values near -1000. k = 0 hits both cases, so that line has no
    // value.
    std::mt19937 random(11);
    const std::vector<std::string> letters = {"A", "a ", " B+", "b+", "C", "", "  ", "I", "EX"};
    TRealList table;
    for (int k = 0; k < 300; ++k) {
        const std::string text = letters[random() % letters.size()] + std::to_string(k % 7);
        if (k % 29 == 0)
            table.Add(text);
        else
            table.Add(text, static_cast<double>(random() % 41) * 2.5 - 1000 * (k % 31 == 0));
    }
    // NaN is never at or below any value. -inf is at or below every value except NaN, so it
    // catches anything that passes through the other lines.
    table.Add("nan", std::numeric_limits<double>::quiet_NaN());
    table.Add("-inf", -std::numeric_limits<double>::infinity());
    std::vector<double> values = {
        -1e9,  -1000, -999.5, 0,   0.0001,
        49.99, 50,    100,    1e9, std::numeric_limits<double>::quiet_NaN()};
    // random() % 420 / 4 - 2 gives quarter steps from -2 to 102.75, covering both sides of every
    // cutoff in the table.
    for (int k = 0; k < 200; ++k) values.push_back(static_cast<double>(random() % 420) / 4 - 2);
    std::vector<std::string> texts = {"zz", "", " a0 ", "A0", "b+3", "NAN", "-INF"};
    for (const std::string& letter : letters)
        for (int k = 0; k < 7; ++k) texts.push_back(letter + std::to_string(k));
    CompareLookups(table, values, texts);
    // The same checks run after sorting, so the index must also follow the reordered lines.
    table.SortByValue();
    CompareLookups(table, values, texts);
}

// A lookup made before a change never answers for the table after it.
void TestRealList::longTableLookupsFollowEveryChange() {
    TRealList table;
    // Forty lines, L0 to L39, with values from 100 down to 61.
    for (int k = 0; k < 40; ++k) table.Add("L" + std::to_string(k), 100 - k);
    const std::vector<double> values = {-5, 60.5, 61, 75, 99, 100, 150};
    const std::vector<std::string> texts = {"l0", "L39", "new", "L20", "l5"};
    const std::vector<std::function<void(TRealList&)>> changes = {
        [](TRealList& t) { t.SetValue(39, 150); },
        [](TRealList& t) { t.SetValueText(0, "-5"); },
        [](TRealList& t) { t.SetText(20, "new"); },
        [](TRealList& t) { t.Delete(5); },
        [](TRealList& t) { t.Add("L5", 75); },
        [](TRealList& t) { t.Add("L39"); },
        [](TRealList& t) { t.SortByValue(); },
        [](TRealList& t) {
            TRealList other;
            for (int k = 0; k < 30; ++k) other.Add("N" + std::to_string(k), k);
            t.Assign(other);
        },
        [](TRealList& t) {
            TMemoryStream s;
            TRealList other;
            for (int k = 0; k < 30; ++k) other.Add("L" + std::to_string(k), k * 3);
            other.SaveToStream(s);
            s.Seek(0);
            t.LoadFromStream(s);
        },
        [](TRealList& t) { t.Clear(); },
    };
    // The changes act on the same table one after another, so each starts from the result of the
    // one before. The checks before and after each change, and on the copy taken before it, must
    // all hold.
    for (const auto& change : changes) {
        CompareLookups(table, values, texts);
        const TRealList copy = table;  // shares what the lookups built, and must not see the change
        change(table);
        CompareLookups(table, values, texts);
        CompareLookups(copy, values, texts);
    }
}

void TestRealList::valueOfMissingLineOrValueObjectReadsZero() {
    TRealList table;
    // Add returns the new line's index. A line added without a value, and any index out of range,
    // reads as 0. ValueText of an absent line reads "0".
    QCOMPARE(table.Add("A"), 0);
    QCOMPARE(table.Value(0), 0.0);
    QCOMPARE(table.Value(1), 0.0);
    QCOMPARE(table.Value(-1), 0.0);
    QCOMPARE(table.ValueText(7), std::string("0"));
    table.SetValueText(0, "92.25");
    QCOMPARE(table.Value(0), 92.25);
    // Stored as 92.25 but shown to three significant digits, as 92.3.
    QCOMPARE(table.ValueText(0), std::string("92.3"));
    table.SetValueText(0, "abc");
    QCOMPARE(table.Value(0), 0.0);
    // Text that is not a number reads as 0 yet still leaves a value object on the line.
    QVERIFY(table.Lines()[0].Value.has_value());
    table.SetValue(3, 1);  // out of range: nothing
    QCOMPARE(table.Count(), 1);
}

void TestRealList::sortByValueIsDescendingExchangeSort() {
    TRealList table = MakeTable({{"C", 70}, {"A", 90}, {"B", 80}});
    table.SortByValue();
    QCOMPARE(Texts(table), std::string("A,B,C"));

    // Equal values end where the exchange sort puts them, which decides the letter of a tie.
    table = MakeTable({{"x1", 1}, {"y5", 5}, {"z1", 1}, {"w5", 5}, {"v3", 3}});
    table.SortByValue();
    QCOMPARE(Texts(table), std::string("y5,w5,v3,x1,z1"));
    table = MakeTable({{"a", 1}, {"b", 1}, {"c", 2}});
    table.SortByValue();
    QCOMPARE(Texts(table), std::string("c,b,a"));

    // The thousands of lines only a damaged file holds still come out in descending order.
    table.Clear();
    // Integer division i / 2 gives each value from 0 to 2499 twice, so the sort has to order 5000
    // lines with ties throughout.
    for (int i = 0; i < 5000; ++i) table.Add(std::to_string(i), i / 2);
    table.SortByValue();
    QCOMPARE(table.Value(0), 2499.0);
    QCOMPARE(table.Value(4999), 0.0);
    for (int i = 1; i < table.Count(); ++i) QVERIFY(table.Value(i - 1) >= table.Value(i));
}

void TestRealList::assignGivesEveryLineAValue() {
    TRealList source = MakeTable({{"A", 90}});
    source.Add("B");
    TRealList copy = MakeTable({{"old", 1}});
    // The old line is replaced, and B, which had no value, arrives with a value object reading 0.
    copy.Assign(source);
    QCOMPARE(Texts(copy), std::string("A,B"));
    QVERIFY(copy.Lines()[1].Value.has_value());
    QCOMPARE(copy.Value(1), 0.0);
    // Assigning a table to itself must leave its two lines in place.
    copy.Assign(copy);
    QCOMPARE(copy.Count(), 2);
}

void TestRealList::recordRoundTripKeepsThreeDigitsAndSorts() {
    const TRealList written = MakeTable({{"C", 70}, {"A", 87.666}, {"B+", 80}, {"", -3}});
    TMemoryStream s;
    written.SaveToStream(s);
    // Count as 16 bits, then each line's text and value text as short strings.
    QCOMPARE(Bytes(s).left(7), QByteArray("\x04\x00\x01"
                                          "C\x02"
                                          "70",
                                          7));

    s.Seek(0);
    TRealList read = MakeTable({{"stale", 1}});
    // The stale line is replaced. The lines come back sorted by descending value (87.7, 80, 70,
    // -3) and the whole record is consumed.
    read.LoadFromStream(s);
    QCOMPARE(s.Remaining(), std::size_t{0});
    QCOMPARE(Texts(read), std::string("A,B+,C,"));
    QCOMPARE(read.Value(0), 87.7);
    QCOMPARE(read.Value(3), -3.0);
}

void TestRealList::recordWithNoLinesReadsNothing() {
    // Both a count of 0 and the bytes FF FF produce an empty table, discarding the old scale and
    // consuming exactly the two count bytes.
    for (const QByteArray& record : {QByteArray("\x00\x00", 2), QByteArray("\xff\xff", 2)}) {
        TMemoryStream s(record.toStdString());
        TRealList read = StandardScale();
        read.LoadFromStream(s);
        QCOMPARE(read.Count(), 0);
        QCOMPARE(s.Remaining(), std::size_t{0});
    }
}

void TestRealList::damagedRecordFails_data() {
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("message");
    // Data that runs out partway through the count or a line gives kFileReadError, while a count
    // larger than the data can hold gives kCorruptFile.
    QTest::newRow("empty") << QByteArray() << kFileReadError;
    QTest::newRow("half a count") << QByteArray("\x01", 1) << kFileReadError;
    QTest::newRow("value text missing") << QByteArray(
                                               "\x01\x00\x01"
                                               "A",
                                               4)
                                        << kFileReadError;
    QTest::newRow("text cut off") << QByteArray(
                                         "\x01\x00\x05"
                                         "A\x01"
                                         "1",
                                         6)
                                  << kFileReadError;
    // Claims four lines, but after the complete A/1 line only two zero bytes remain.
    QTest::newRow("count beyond the data") << QByteArray(
                                                  "\x04\x00\x01"
                                                  "A\x01"
                                                  "1\x00\x00",
                                                  8)
                                           << kCorruptFile;
    QTest::newRow("largest count, no lines") << QByteArray("\xff\x7f", 2) << kCorruptFile;
}

void TestRealList::damagedRecordFails() {
    QFETCH(QByteArray, record);
    QFETCH(QString, message);
    TMemoryStream s(record.toStdString());
    TRealList read;
    // Reaching QFAIL means no exception was thrown; otherwise the message from TGradebookError
    // must be the one the row names.
    try {
        read.LoadFromStream(s);
        QFAIL("a damaged record loaded");
    } catch (const TGradebookError& e) {
        QCOMPARE(QString(e.what()), message);
    }
}

void TestRealList::toTableFillsBothLayouts() {
    const TRealList scale = MakeTable({{"A", 92.25}, {"B", 80}});
    TMemoryTable table;
    table.SetRowCount(6);
    table.SetRow(4, "stale", "stale");
    table.SetCurrentRow(3);

    // Two lines become four rows: a header, the two lines and one empty row. The current row moves
    // to 1, the first data row, and row 3 is cleared.
    scale.ToTable(table, false);
    QCOMPARE(table.RowCount(), 4);
    QCOMPARE(table.CurrentRow(), 1);
    QCOMPARE(table.Cell(0, 0), std::string("Letters"));
    QCOMPARE(table.Cell(1, 0), std::string("Numbers"));
    QCOMPARE(table.Cell(0, 1), std::string("A"));
    QCOMPARE(table.Cell(1, 1), std::string("92.3"));
    QCOMPARE(table.Cell(0, 3), std::string());
    QCOMPARE(table.Cell(1, 3), std::string());

    // With the swapped layout, numbers go in column 0 and letters in column 1, including the
    // header.
    scale.ToTable(table, true);
    QCOMPARE(table.Cell(0, 0), std::string("Numbers"));
    QCOMPARE(table.Cell(1, 0), std::string("Letters"));
    QCOMPARE(table.Cell(0, 2), std::string("80"));
    QCOMPARE(table.Cell(1, 2), std::string("B"));
    // Growing the table again shows row 4 empty, so ToTable cleared the stale cells and did not
    // merely hide them.
    table.SetRowCount(6);
    QCOMPARE(table.Cell(0, 4), std::string());
}

void TestRealList::fromTableSkipsBlankRowsAndSorts() {
    TMemoryTable table;
    table.SetRowCount(7);
    table.SetRow(0, "Letters", "Numbers");
    table.SetRow(1, "b", "85");
    table.SetRow(2, "   ", "99");  // blank first column: skipped
    table.SetRow(3, "A", "abc");   // not a number: 0
    table.SetRow(4, "C", "70");
    table.SetRow(5, "a+", "97");
    TRealList values = MakeTable({{"old", 1}});
    // Row 0, the header, is not read. The old line is replaced. In this layout the lines come back
    // ordered by letter with case ignored, not by value, so A with 0 comes first.
    values.FromTable(table, false);
    QCOMPARE(Texts(values), std::string("A,a+,b,C"));
    QCOMPARE(values.Value(0), 0.0);
    QCOMPARE(values.Value(2), 85.0);

    TMemoryTable scaleTable;
    scaleTable.SetRowCount(5);
    scaleTable.SetRow(1, "70", "C");
    scaleTable.SetRow(2, "90", "A");
    scaleTable.SetRow(3, "", "lost");
    scaleTable.SetRow(4, "80", "B");
    TRealList scale;
    // In the swapped layout the first column holds numbers, so the row whose number is blank is
    // dropped along with its letter.
    scale.FromTable(scaleTable, true);
    QCOMPARE(Texts(scale), std::string("A,B,C"));
    QCOMPARE(scale.Value(1), 80.0);
}

void TestRealList::letterFileRoundTrip() {
    QTemporaryDir dir;
    const std::string path = dir.filePath("scale.gln").toStdString();
    const TRealList values = MakeTable({{"A", 95}, {"I", -1000}});
    const TRealList scale = MakeTable({{"C", 70.25}, {"A", 90}});
    // The file holds exactly what SaveLetterTables writes to a stream, with the values table first
    // and the scale second.
    SaveLetterFile(path, values, scale);

    TMemoryStream expected;
    SaveLetterTables(expected, values, scale);
    QCOMPARE(ReadWholeFile(path), expected.Bytes());

    TRealList readValues;
    TRealList readScale;
    LoadLetterFile(path, readValues, readScale);
    QCOMPARE(Texts(readValues), std::string("A,I"));
    QCOMPARE(Texts(readScale), std::string("A,C"));
    // The scale comes back sorted, A then C, and 70.25 is rounded to 70.3.
    QCOMPARE(readScale.Value(1), 70.3);
}

void TestRealList::damagedLetterFileKeepsTables() {
    QTemporaryDir dir;
    const std::string path = dir.filePath("cut.gln").toStdString();
    TMemoryStream s;
    SaveLetterTables(s, StandardScale(), StandardScale());
    // Cutting off the last three bytes leaves the second table incomplete.
    WriteFileAtomically(path, std::string_view(s.Bytes()).substr(0, s.Size() - 3));

    TRealList values = MakeTable({{"keep", 1}});
    TRealList scale = MakeTable({{"keep too", 2}});
    // Both a cut file and a missing file throw TGradebookError, and in both cases the tables keep
    // the lines they held before the load.
    QVERIFY_THROWS_EXCEPTION(TGradebookError, LoadLetterFile(path, values, scale));
    QCOMPARE(Texts(values), std::string("keep"));
    QCOMPARE(Texts(scale), std::string("keep too"));
    QVERIFY_THROWS_EXCEPTION(
        TGradebookError, LoadLetterFile(dir.filePath("missing.gln").toStdString(), values, scale));
}

QTEST_APPLESS_MAIN(TestRealList)
#include "tst_reallist.moc"
