// CSV as spreadsheets write it: separators, quoting, byte order marks and line ends, damaged
// text; writing and round trips; formula-safe texts; roster import; the export tables.

#include <QtTest>

#include "csv.h"
#include "fixtures/book_builders.h"
#include "gradebook.h"

using namespace tq;

namespace {

using Rows = QList<QStringList>;

// Turns a parsed table into nested Qt string lists so QCOMPARE can print both sides when rows
// differ; each field goes through fromStdString, which reads it as UTF-8.
Rows RowsOf(const TCsvTable& table) {
    Rows rows;
    for (const TCsvRow& row : table.Rows) {
        QStringList fields;
        for (const std::string& field : row.Fields) fields << QString::fromStdString(field);
        rows << fields;
    }
    return rows;
}

// The reverse of RowsOf: feeds WriteCsv the same rows that a test later compares against what
// ReadCsv gives back.
TCsvRows ToStd(const Rows& rows) {
    TCsvRows result;
    for (const QStringList& row : rows) {
        std::vector<std::string> fields;
        for (const QString& field : row) fields.push_back(field.toStdString());
        result.push_back(fields);
    }
    return result;
}

// The message ReadCsv fails with; empty when it reads.
QString ReadError(const QByteArray& bytes) {
    try {
        // The parsed table is thrown away; only whether the call throws matters, so a read that
        // succeeds yields the empty string.
        ReadCsv(bytes.toStdString());
    } catch (const TCsvError& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

// Serializes the whole book into memory, so a test can check byte for byte that a failed import
// left the book as it was.
std::string SavedBytes(const TGradebookData& book) {
    TMemoryStream s;
    book.SaveToStream(s);
    return s.TakeBytes();
}

// Entries default to none, so a student can be added before any grade exists.
TStudent& AddStudent(TGradebookData& book, const std::string& name, const std::string& id,
                     std::vector<std::string> entries = {}) {
    return fixtures::AddStudent(book, {name, id, std::move(entries)});
}

// Every grade made here has weight 1; other fields keep whatever the fixture builder gives them.
TGrade& AddGrade(TGradebookData& book, const std::string& name, double points) {
    return fixtures::AddGrade(book, {.Name = name, .Points = points, .Weight = 1});
}

// Two grades of 10 points; Ann "8 late" and "-5"; Bob overridden with the letter B.
void BuildBook(TGradebookData& book) {
    book.LetterValues.Add("B", 85);
    book.LetterValues.Add("EX", -1000);
    book.LetterScale.Add("A", 90);
    book.LetterScale.Add("B", 80);
    book.LetterScale.Add("F", 0);
    AddGrade(book, "Quiz 1", 10);
    // A grade name that starts with "=" lets entriesExport check that header cells are made
    // spreadsheet-safe as well as entries.
    AddGrade(book, "=Bonus", 10);
    AddStudent(book, "Lee, Ann", "S1", {"8 late", "-5"});
    // The override is switched on here and the letter is set on the next line, so Bob's average
    // comes from LetterValues (B = 85) and not from his entries "9" and "10"; the export then
    // shows 85, letter B and "yes" under Override.
    AddStudent(book, "Müller \"Bob\"", "S2", {"9", "10"}).SetOverride(true);
    book.Students[1].OverrideGrade = "B";
    // "8x" is not a number, so Ken's exported row has an empty average and letter and "yes" under
    // Invalid entries.
    AddStudent(book, "Ito, Ken", "S3", {"8x", ""});
    // RecalcAll runs after every entry and override is set; averagesExport reads the stored
    // Average directly.
    book.RecalcAll();
}

}  // namespace

class TestCsv : public QObject {
    Q_OBJECT

  private slots:
    // QtTest calls init before every test function, so each test starts right after
    // ResetDataSettings.
    void init() { ResetDataSettings(); }

    // No separator is passed in these rows, so the reader chooses one itself; the expected rows
    // show which one won in each case.
    void reading_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Rows>("rows");
        QTest::newRow("comma") << QByteArray("a,b\nc,d\n") << Rows{{"a", "b"}, {"c", "d"}};
        QTest::newRow("semicolon found") << QByteArray("Lee, Ann;S1\n") << Rows{{"Lee, Ann", "S1"}};
        // The tab wins even though the line also holds a space, a semicolon and a comma.
        QTest::newRow("tab found") << QByteArray("a b\tc;d,e\n") << Rows{{"a b", "c;d,e"}};
        // Only commas outside quotes count, so the three quoted semicolons do not make ';' the
        // separator.
        QTest::newRow("commas outside quotes decide")
            << QByteArray("\"a;b;c\",d\n") << Rows{{"a;b;c", "d"}};
        QTest::newRow("one column") << QByteArray("Ann\nBob") << Rows{{"Ann"}, {"Bob"}};
        // "sep=" with nothing after it is an ordinary one-field row, not a separator line.
        QTest::newRow("sep without a separator")
            << QByteArray("sep=\r\na\r\n") << Rows{{"sep="}, {"a"}};
        // A first line "sep=;" sets the separator and is not returned as a row, so the comma in
        // "a,b" stays inside the field.
        QTest::newRow("spreadsheet's sep line")
            << QByteArray("sep=;\r\na,b;c\r\n") << Rows{{"a,b", "c"}};
        QTest::newRow("quoted separator and quotes")
            << QByteArray("\"Lee, Ann\",\"say \"\"hi\"\"\"\n") << Rows{{"Lee, Ann", "say \"hi\""}};
        // Line breaks inside quotes are kept byte for byte, CRLF and LF alike, while the CRLF
        // after the row still ends it.
        QTest::newRow("line breaks in quotes kept as written")
            << QByteArray("\"one\r\ntwo\nthree\",x\r\n") << Rows{{"one\r\ntwo\nthree", "x"}};
        QTest::newRow("byte order mark")
            << QByteArray("\xEF\xBB\xBFName,ID\n") << Rows{{"Name", "ID"}};
        QTest::newRow("CRLF") << QByteArray("a,b\r\nc,d\r\n") << Rows{{"a", "b"}, {"c", "d"}};
        QTest::newRow("CR") << QByteArray("a,b\rc,d\r") << Rows{{"a", "b"}, {"c", "d"}};
        QTest::newRow("last line without a line end")
            << QByteArray("a,b\nc,d") << Rows{{"a", "b"}, {"c", "d"}};
        // Each row keeps its own field count; a lone comma gives two empty fields.
        QTest::newRow("ragged rows")
            << QByteArray("a\nb,c,d\n,\n") << Rows{{"a"}, {"b", "c", "d"}, {"", ""}};
        // A blank line gives a row with one empty field, unlike empty input, which gives no rows
        // at all.
        QTest::newRow("blank line") << QByteArray("a\n\nb\n") << Rows{{"a"}, {""}, {"b"}};
        QTest::newRow("separator last") << QByteArray("a,") << Rows{{"a", ""}};
        // The reader does not reject these: text after a closing quote is appended to the field,
        // and a quote in the middle of an unquoted field is kept as a literal character.
        QTest::newRow("text after a closing quote")
            << QByteArray("\"ab\"c,d\n") << Rows{{"abc", "d"}};
        QTest::newRow("quote inside a field")
            << QByteArray("5\" tall,x\n") << Rows{{"5\" tall", "x"}};
        QTest::newRow("non-Latin")
            << QByteArray("Ἀλέξανδρος,李小龙,Zoë 😀\n") << Rows{{"Ἀλέξανδρος", "李小龙", "Zoë 😀"}};
        QTest::newRow("empty") << QByteArray() << Rows{};
        QTest::newRow("only a byte order mark") << QByteArray("\xEF\xBB\xBF") << Rows{};
    }

    void reading() {
        QFETCH(QByteArray, bytes);
        QFETCH(Rows, rows);
        // Called with one argument, so ReadCsv detects the separator itself.
        QCOMPARE(RowsOf(ReadCsv(bytes.toStdString())), rows);
    }

    // A separator passed in overrides detection: with ',' given, the ';' stays inside the first
    // field, and the table reports the separator it used.
    void givenSeparatorWins() {
        const TCsvTable table = ReadCsv("a;b,c\n", ',');
        QCOMPARE(RowsOf(table), Rows({{"a;b", "c"}}));
        QCOMPARE(RowsOf(ReadCsv("a\tb,c\n", '\t')), Rows({{"a", "b,c"}}));
        QCOMPARE(table.Separator, ',');
    }

    void rowsKnowTheirLines() {
        const TCsvTable table = ReadCsv("sep=,\r\nName\r\n\"Ann\r\nLee\"\r\nBob\rCy\n");
        QList<int> lines;
        for (const TCsvRow& row : table.Rows) lines << row.Line;
        QCOMPARE(lines, QList<int>({2, 3, 5, 6}));
        QCOMPARE(table.Field(1, 0), std::string("Ann\r\nLee"));
        QCOMPARE(table.Field(1, 5), std::string());
        QCOMPARE(table.Field(9, 0), std::string());
        QCOMPARE(table.ColumnCount(), std::size_t(1));
    }

    // Each message names the line where the fault lies; for an unterminated quote that is the line
    // where the quoted field opened (3), not the end of the text.
    void damagedText_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("unterminated quote")
            << QByteArray("Name\nAnn\n\"Lee, Bob\nCy\n")
            << "Line 3: a quoted field that starts on this line is never closed";
        QTest::newRow("Latin-1") << QByteArray("Name\nZo\xEB\n")
                                 << "Line 2: not UTF-8 text; save the file as \"CSV UTF-8\"";
        // The last line is 3 because each CRLF ends one line; the character cut short sits there.
        QTest::newRow("cut character") << QByteArray("a\r\nb\r\n\xE2\x82")
                                       << "Line 3: not UTF-8 text; save the file as \"CSV UTF-8\"";
        QTest::newRow("overlong") << QByteArray("\xC0\xAF")
                                  << "Line 1: not UTF-8 text; save the file as \"CSV UTF-8\"";
        QTest::newRow("surrogate") << QByteArray("x\n\xED\xA0\x80")
                                   << "Line 2: not UTF-8 text; save the file as \"CSV UTF-8\"";
        QTest::newRow("beyond U+10FFFF")
            << QByteArray("\xF4\x90\x80\x80")
            << "Line 1: not UTF-8 text; save the file as \"CSV UTF-8\"";
        QTest::newRow("NUL") << QByteArray("a\rb\0c", 5)
                             << "Line 2: holds a NUL byte; this is not CSV text (a spreadsheet "
                                "file, or UTF-16 text?)";
        // The length is given for the same reason: the data holds NUL bytes.
        QTest::newRow("UTF-16") << QByteArray("\xFF\xFEN\0a\0", 6)
                                << "Line 1: UTF-16 text; save the file as \"CSV UTF-8\"";
        // Faults that belong to no single line start with "CSV text:" instead of a line number.
        QTest::newRow("quote as separator") << QByteArray("sep=\"\na\n")
                                            << "CSV text: a quote, a line break or a non-ASCII "
                                               "character cannot separate fields";
        // One byte more than kMaxCsvBytes is enough to be refused.
        QTest::newRow("too large") << QByteArray(int(kMaxCsvBytes) + 1, 'a')
                                   << "CSV text: larger than 16 MB, far more than a roster or "
                                      "grade table";
    }

    void damagedText() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QCOMPARE(ReadError(bytes), message);
    }

    // ReadCsvFile puts the quoted path in front of the line message, while Line() still returns
    // the bare line number.
    void fileErrorsNameTheFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath("roster.csv");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Name\n\"Ann\n");
        file.close();
        try {
            ReadCsvFile(path.toStdString());
            QFAIL("read a damaged file");
        } catch (const TCsvError& e) {
            QCOMPARE(QString::fromUtf8(e.what()),
                     "\"" + path +
                         "\", line 2: a quoted field that starts on this line is never closed");
            QCOMPARE(e.Line(), 2);
        }
        // Growing the file to one byte past kMaxCsvBytes makes the file path throw TCsvError as
        // well.
        QVERIFY(file.resize(qint64(kMaxCsvBytes) + 1));
        QVERIFY_THROWS_EXCEPTION(TCsvError, ReadCsvFile(path.toStdString()));
        // A file that does not exist throws TGradebookError, not TCsvError.
        QVERIFY_THROWS_EXCEPTION(TGradebookError,
                                 ReadCsvFile(dir.filePath("none.csv").toStdString()));
    }

    // CsvField quotes a field only when the text needs it for separator ',': the other separator
    // ';' stays bare, while quotes (doubled inside), line breaks, leading or trailing whitespace,
    // a leading U+FEFF and text like a separator line all get quotes.
    void fieldQuoting_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::newRow("plain") << "Ann"
                               << "Ann";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("separator") << "Lee, Ann"
                                   << "\"Lee, Ann\"";
        QTest::newRow("other separator") << "a;b"
                                         << "a;b";
        QTest::newRow("quote") << "5\" tall"
                               << "\"5\"\" tall\"";
        QTest::newRow("line break") << "a\nb"
                                    << "\"a\nb\"";
        QTest::newRow("carriage return") << "a\rb"
                                         << "\"a\rb\"";
        QTest::newRow("leading space") << " a"
                                       << "\" a\"";
        QTest::newRow("trailing tab") << "a\t"
                                      << "\"a\t\"";
        // (built from QChar: a QString made from UTF-8 drops a leading byte order mark)
        const QString mark(QChar(0xFEFF));
        QTest::newRow("zero-width no-break space first") << mark + "a"
                                                         << "\"" + mark + "a\"";
        // Quoting keeps a reader from taking this field as a separator line.
        QTest::newRow("like a separator line") << "sep=;"
                                               << "\"sep=;\"";
    }

    void fieldQuoting() {
        QFETCH(QString, text);
        QFETCH(QString, field);
        QCOMPARE(QString::fromStdString(CsvField(text.toStdString(), ',')), field);
    }

    // Formulas become text; numbers such as -5 stay numbers.
    void spreadsheetSafeTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("safe");
        QTest::newRow("formula") << "=1+2"
                                 << "'=1+2";
        QTest::newRow("plus formula") << "+A1"
                                      << "'+A1";
        // A leading "-" alone does not spare a text; only a whole text that reads as a number
        // stays as it is.
        QTest::newRow("command") << "-2+3+cmd|' /C calc'!A0"
                                 << "'-2+3+cmd|' /C calc'!A0";
        QTest::newRow("at") << "@SUM(A1)"
                            << "'@SUM(A1)";
        QTest::newRow("tab") << "\t=1"
                             << "'\t=1";
        QTest::newRow("carriage return") << "\r=1"
                                         << "'\r=1";
        QTest::newRow("negative number") << "-5"
                                         << "-5";
        QTest::newRow("signed number") << "+2.5"
                                       << "+2.5";
        QTest::newRow("exponent") << "-1E3"
                                  << "-1E3";
        // "-5 late" is not a number as a whole, so it gets the apostrophe while "-5" does not.
        QTest::newRow("number with a note") << "-5 late"
                                            << "'-5 late";
        QTest::newRow("lone minus") << "-"
                                    << "'-";
        QTest::newRow("plain name") << "O'Neil"
                                    << "O'Neil";
        // An apostrophe followed by ordinary text is left alone, but "'=x" gets a second one;
        // otherwise UnquoteSpreadsheetText would strip the first and return "=x", and the
        // round-trip check below would fail.
        QTest::newRow("apostrophe first") << "'Ofa"
                                          << "'Ofa";
        QTest::newRow("apostrophe before formula") << "'=x"
                                                   << "''=x";
        QTest::newRow("empty") << ""
                               << "";
    }

    // Each pair is checked both ways: SpreadsheetSafe must give the expected text and
    // UnquoteSpreadsheetText must bring back the original.
    void spreadsheetSafeTexts() {
        QFETCH(QString, text);
        QFETCH(QString, safe);
        const std::string made = SpreadsheetSafe(text.toStdString());
        QCOMPARE(QString::fromStdString(made), safe);
        QCOMPARE(QString::fromStdString(UnquoteSpreadsheetText(made)), text);
    }

    // Separator and whether the text starts with a byte order mark; the pair is passed to WriteCsv
    // as its options.
    void roundTrips_data() {
        QTest::addColumn<char>("separator");
        QTest::addColumn<bool>("byteOrderMark");
        QTest::newRow("comma, BOM") << ',' << true;
        QTest::newRow("semicolon") << ';' << false;
        QTest::newRow("tab") << '\t' << true;
    }

    // The rows mix separators, quotes, CRLF inside a field, whitespace at the edges, non-Latin
    // text, formula-like text, empty fields and a shorter last row; ReadCsv is called without a
    // separator, so detection must recover the one used for writing.
    void roundTrips() {
        QFETCH(char, separator);
        QFETCH(bool, byteOrderMark);
        const Rows rows = {{"Name", "ID", "Notes"},
                           {"Lee, Ann", "S;1", "said \"hi\"\r\nthen left"},
                           {"Ἀλέξανδρος", "李小龙", " padded\t"},
                           {"=HYPERLINK(\"x\")", "-5", "@x"},
                           {"", "", ""},
                           {"only one"}};
        const std::string text = WriteCsv(ToStd(rows), {separator, byteOrderMark});
        QCOMPARE(text.starts_with("\xEF\xBB\xBF"), byteOrderMark);
        // The last row may be quoted or bare, but either way it ends with CRLF.
        QVERIFY(text.ends_with("\"only one\"\r\n") || text.ends_with("only one\r\n"));
        const TCsvTable table = ReadCsv(text);
        QCOMPARE(table.Separator, separator);
        Rows back = RowsOf(table);
        // Writing made formula-like fields spreadsheet-safe, so each field read back is unquoted
        // before comparing it with the input.
        for (QStringList& row : back)
            for (QString& field : row)
                field = QString::fromStdString(UnquoteSpreadsheetText(field.toStdString()));
        QCOMPARE(back, rows);
    }

    void firstRowThatJoinsIntoASeparatorLine() {
        // Fields "", "ep=", "" joined by "s" read "sep=s": the first field is quoted instead.
        const Rows rows = {{"", "ep=", ""}, {"x"}};
        // 's' as separator, with no byte order mark, so the text could begin with exactly "sep=".
        const std::string text = WriteCsv(ToStd(rows), {'s', false});
        QVERIFY2(!text.starts_with("sep="), text.c_str());
        // Read back with 's' given explicitly, since the first line must not be taken as a
        // separator line.
        QCOMPARE(RowsOf(ReadCsv(text, 's')), rows);
    }

    // The explicit lengths keep the invalid byte and the NUL in the std::strings; both come out as
    // the same three-byte sequence, so the written text reads back without a UTF-8 or NUL error.
    void writtenTextIsUtf8() {
        const std::string text =
            WriteCsv({{std::string("Zo\xEB", 3), std::string("a\0b", 3), "Zoë"}}, {',', false});
        QCOMPARE(text, std::string("Zo\xEF\xBF\xBD,a\xEF\xBF\xBD"
                                   "b,Zoë\r\n"));
        QCOMPARE(ReadCsv(text).Rows.size(), std::size_t(1));
    }

    void rosterImport() {
        TGradebookData book;
        AddGrade(book, "Quiz", 10);
        AddGrade(book, "Test", 100);
        AddStudent(book, "Lee, Ann", "S1", {"8", "90"});
        const TCsvTable table = ReadCsv(
            "Student ID;Comments;Student\n"
            "S1;;Lee, Ann\n"            // already in the book
            "S9; moved in ;Lee, Ann\n"  // same name, other ID
            " S2 ;;  Ito, Ken  \n"
            ";;\n"            // blank: passed over
            "S3;note;\n"      // no name
            "S2;;Ito, Ken\n"  // listed twice
            "'-3;;'=Cy\n");
        // Guessed from the header: "Student" is the name column (2), "Student ID" the ID (0),
        // "Comments" the notes (1).
        const TRosterColumns columns = GuessRosterColumns(table, true);
        QCOMPARE(columns.Name, 2);
        QCOMPARE(columns.ID, 0);
        QCOMPARE(columns.Notes, 1);
        const TRosterResult result = ImportRoster(book, table, columns, true);
        QCOMPARE(book.Students.Count(), 4);
        QStringList added;
        for (const TRosterRow& row : result.Added)
            added << QString::fromStdString(row.Name + "/" + row.ID) + "@" +
                         QString::number(row.Line);
        // "'-3" and "'=Cy" come back unquoted, as UnquoteSpreadsheetText would give them.
        QCOMPARE(added, QStringList({"Lee, Ann/S9@3", "Ito, Ken/S2@4", "=Cy/'-3@8"}));
        QStringList skipped;
        for (const TRosterRow& row : result.Skipped)
            skipped << QString::number(row.Line) + " " + QString::fromStdString(row.Reason);
        QCOMPARE(skipped, QStringList({"2 already in the gradebook", "6 no name",
                                       "7 listed twice in the file"}));
        // Students[1] is the first row added, so new students are appended in file order after
        // existing ones.
        const TStudent& moved = book.Students[1];
        QCOMPARE(moved.Notes, std::string(" moved in "));
        // New students hold no entries until one is typed; theirs read empty.
        QVERIFY(moved.Entries.empty());
        // Entry and EntryText give an empty string for a grade index past the student's stored
        // entries.
        QCOMPARE(book.Entry(1, 1), std::string());
        QCOMPARE(book.EntryText(1, 1, efNumber), std::string());
        QCOMPARE(book.Students[0].Entries, std::vector<std::string>({"8", "90"}));
    }

    // Without a header the first three columns are name, ID and notes; Bob's row has only one
    // field, so his ID is empty.
    void rosterWithoutHeader() {
        TGradebookData book;
        const TCsvTable table = ReadCsv("Ann,S1,x\nBob\n");
        const TRosterColumns columns = GuessRosterColumns(table, false);
        QCOMPARE(columns.Name, 0);
        QCOMPARE(columns.ID, 1);
        QCOMPARE(columns.Notes, 2);
        QCOMPARE(ImportRoster(book, table, columns, false).Added.size(), std::size_t(2));
        QCOMPARE(book.Students[1].ID, std::string());
        // A header without a name column gives the first three columns.
        QCOMPARE(GuessRosterColumns(ReadCsv("A,B\n"), true).ID, 1);
        QCOMPARE(GuessRosterColumns(ReadCsv("A\n"), true).ID, -1);
    }

    // The name is 256 bytes, ending in a two-byte é; it is cut to the 254 leading a's, so the é is
    // dropped whole instead of being split, and Added marks the row as Shortened. Notes are cut to
    // kMaxLongString bytes.
    void rosterCutsWhatTheFileCannotHold() {
        TGradebookData book;
        const std::string name = std::string(254, 'a') + "é";  // 256 bytes
        const std::string notes(kMaxLongString + 1, 'n');
        const TRosterResult result =
            ImportRoster(book, ReadCsv(name + ",S1," + notes + "\n"), {0, 1, 2}, false);
        QVERIFY(result.Added[0].Shortened);
        QCOMPARE(book.Students[0].Name, std::string(254, 'a'));
        QCOMPARE(book.Students[0].Notes.size(), kMaxLongString);
    }

    // A column that is not there changes nothing.
    void rosterColumnErrors() {
        TGradebookData book;
        AddStudent(book, "Ann", "S1");
        const std::string before = SavedBytes(book);
        const TCsvTable table = ReadCsv("Bob,S2\n");
        // Notes column 2 does not exist in two-column rows, so the import throws; the next call
        // throws for having no name column.
        QVERIFY_THROWS_EXCEPTION(TGradebookError, ImportRoster(book, table, {0, 1, 2}, false));
        QVERIFY_THROWS_EXCEPTION(TGradebookError, ImportRoster(book, table, {-1, 1, -1}, false));
        try {
            ImportRoster(book, table, {3, -1, -1}, false);
        } catch (const TGradebookError& e) {
            // The message counts columns from 1, so index 3 reads as column 4.
            QCOMPARE(std::string(e.what()),
                     std::string("The roster has no column 4 for the names; its rows have at most "
                                 "2 columns."));
        }
        // The saved bytes match, so none of the failed imports added a student.
        QCOMPARE(SavedBytes(book), before);
    }

    // Ann's "8 late" reads as 8 of 10 = 80% and "-5" as -50%; (80 - 50) / 2 = 15, below the
    // scale's B at 80, so her letter is F.
    void averagesExport() {
        TGradebookData book;
        BuildBook(book);
        QCOMPARE(book.Students[0].Average, 15.0);  // (80 - 50) / 2
        const Rows expected = {{"Name", "ID", "Average", "Letter", "Override", "Invalid entries"},
                               {"Lee, Ann", "S1", "15", "F", "", ""},
                               {"Müller \"Bob\"", "S2", "85", "B", "yes", ""},
                               {"Ito, Ken", "S3", "", "", "", "yes"}};
        Rows rows;
        for (const auto& row : AveragesTable(book)) {
            QStringList fields;
            for (const std::string& field : row) fields << QString::fromStdString(field);
            rows << fields;
        }
        QCOMPARE(rows, expected);
        // Written row by row, the same text.
        std::string streamed;
        // The writer appends to the string row by row; the result must match WriteCsv over the
        // whole table, including the separator and byte order mark.
        TCsvWriter writer(streamed, {';', true});
        WriteAveragesCsv(writer, book);
        QCOMPARE(streamed, WriteCsv(AveragesTable(book), {';', true}));
    }

    // efExact gives entries as typed; efNumberAndLetter gives "number=letter", so 8 of 10 (80%)
    // reads "8=B" and -5 (-50%), which reaches no letter of the scale, reads "-5=".
    void entriesExport_data() {
        QTest::addColumn<int>("form");
        QTest::addColumn<QStringList>("ann");
        QTest::newRow("as typed") << int(efExact) << QStringList{"8 late", "-5"};
        QTest::newRow("number and letter") << int(efNumberAndLetter) << QStringList{"8=B", "-5="};
    }

    void entriesExport() {
        QFETCH(int, form);
        QFETCH(QStringList, ann);
        TGradebookData book;
        BuildBook(book);
        // One header row plus the three students.
        const TCsvRows rows = EntriesTable(book, form);
        QCOMPARE(rows.size(), std::size_t(4));
        QCOMPARE(rows[0], std::vector<std::string>({"Name", "ID", "Quiz 1", "=Bonus", "Average",
                                                    "Letter", "Override", "Invalid entries"}));
        QCOMPARE(QString::fromStdString(rows[1][2]), ann[0]);
        QCOMPARE(QString::fromStdString(rows[1][3]), ann[1]);
        // Written for a spreadsheet, the formula-like grade name and note become text; -5 stays.
        const std::string text = WriteCsv(rows, {',', false});
        QVERIFY(text.starts_with("Name,ID,Quiz 1,'=Bonus,Average,"));
        QVERIFY(text.find("\r\n\"Lee, Ann\",S1,") != std::string::npos);
        // Only efExact writes "-5" as a bare field; the other form writes "-5=".
        if (form == efExact) QVERIFY(text.find(",-5,") != std::string::npos);
        QVERIFY(text.find("\"Müller \"\"Bob\"\"\"") != std::string::npos);
        std::string streamed;
        TCsvWriter writer(streamed, {',', false});
        WriteEntriesCsv(writer, book, form);
        QCOMPARE(streamed, text);
    }
};

QTEST_APPLESS_MAIN(TestCsv)
#include "tst_csv.moc"
