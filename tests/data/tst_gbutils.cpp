// Field encodings, number/text conversions, text and table utilities, atomic saving.

#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <cmath>
#include <fstream>
#include <limits>

#include "fileio.h"
#include "gbutils.h"

using namespace tq;

namespace {

// A plain in-memory table for the table utilities.
class MemoryTable : public TStringTable {
public:
    // The column count is fixed at construction and the given rows are kept as they are. Cell and
    // SetCell index rows_ without bounds checks, so callers must stay inside RowCount and
    // ColCount.
    MemoryTable(int cols, std::vector<std::vector<std::string>> rows) : cols_(cols), rows_(std::move(rows)) {}
    int RowCount() const override { return static_cast<int>(rows_.size()); }
    // Growing appends rows of cols_ empty strings, so new rows always have the full width.
    // Shrinking drops rows from the end.
    void SetRowCount(int rows) override { rows_.resize(static_cast<std::size_t>(rows), std::vector<std::string>(static_cast<std::size_t>(cols_))); }
    int ColCount() const override { return cols_; }
    // Arguments come column first, then row, matching TStringTable; rows_ is indexed the other way
    // round.
    std::string Cell(int col, int row) const override { return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)]; }
    void SetCell(int col, int row, const std::string& text) override { rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = text; }
    int CurrentRow() const override { return current_; }
    void SetCurrentRow(int row) override { current_ = row; }
    // Public so the tests can place the cursor and read it back after a deletion. It starts at 1,
    // the first row under the header row 0 used by the tests.
    int current_ = 1;

private:
    int cols_;
    // Outer index is the row, inner index the column; row 0 holds the titles in every table built
    // here.
    std::vector<std::vector<std::string>> rows_;
};

// Binary mode keeps the bytes exactly as saved, with no newline translation. A file that cannot be
// opened yields an empty string rather than an error.
std::string ReadFile(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// Each slot is one Qt Test case. A slot ending in _data supplies named rows that the slot of the
// same name reads back with QFETCH, so each row runs as its own sub-case.
class TestGbUtils : public QObject {
    Q_OBJECT

private slots:
    // Three significant digits with trailing zeros dropped; whole values print in full however
    // large. For example 99.96 rounds to 100 and stays fixed, while 999.96 carries into a fourth
    // digit and becomes "1E3".
    void formatReal_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 100.0 << "100";
        QTest::newRow("negative whole") << -5.0 << "-5";
        QTest::newRow("large whole") << 1234567.0 << "1234567";
        QTest::newRow("two") << 2.0 << "2";
        QTest::newRow("zero") << 0.0 << "0";
        // The sign of negative zero is not printed.
        QTest::newRow("negative zero") << -0.0 << "0";
        QTest::newRow("three digits") << 87.666 << "87.7";
        QTest::newRow("small") << 9.876 << "9.88";
        QTest::newRow("half") << 0.5 << "0.5";
        QTest::newRow("thirds") << 83.3333 << "83.3";
        QTest::newRow("carry to whole") << 99.96 << "100";
        QTest::newRow("scientific") << 1234.5 << "1.23E3";
        QTest::newRow("scientific after rounding") << 1000.5 << "1E3";
        QTest::newRow("carry into fourth digit") << 999.96 << "1E3";
        QTest::newRow("negative fraction") << -0.25 << "-0.25";
        // 85.25 is exact in binary, so this is a true tie and goes away from zero. 2.675 and 1.005
        // are stored just below and just above their ties, so the stored value decides the result.
        QTest::newRow("exact tie away from zero") << 85.25 << "85.3";
        QTest::newRow("negative exact tie") << -85.25 << "-85.3";
        QTest::newRow("stored below the tie") << 2.675 << "2.67";
        QTest::newRow("stored above the tie") << 1.005 << "1";
        // Small values stay fixed down to this size; one decade lower switches to the E form.
        QTest::newRow("tiny fixed") << 0.0000123 << "0.0000123";
        QTest::newRow("below fixed range") << 0.00000123 << "1.23E-6";
        QTest::newRow("fraction digits trimmed") << 0.10000001 << "0.1";
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "INF";
    }
    void formatReal() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(FormatReal(value)), text);
    }

    // The value column is what ParseReal returns, which is 0 for every text that TryParseReal
    // refuses.
    void parseReal_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("value");
        QTest::newRow("leading space") << " 12.5" << true << 12.5;
        // Leading blanks are skipped but trailing ones make the text invalid.
        QTest::newRow("trailing space") << "12.5 " << false << 0.0;
        QTest::newRow("exponent") << "1e2" << true << 100.0;
        QTest::newRow("capital exponent with sign") << "2.5E-1" << true << 0.25;
        QTest::newRow("lone minus") << "-" << false << 0.0;
        QTest::newRow("letters") << "abc" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
        // A lone point counts as a number with value 0, unlike a lone minus.
        QTest::newRow("lone point") << "." << true << 0.0;
        QTest::newRow("plus") << "+7" << true << 7.0;
        QTest::newRow("negative") << "-3.75" << true << -3.75;
        QTest::newRow("point first") << ".5" << true << 0.5;
        QTest::newRow("point last") << "5." << true << 5.0;
        QTest::newRow("exponent without digits") << "1e" << false << 0.0;
        QTest::newRow("comma is no decimal point") << "1,5" << false << 0.0;
        QTest::newRow("two points") << "1.2.3" << false << 0.0;
        // More digits than a double can hold still round to the nearest double.
        QTest::newRow("long mantissa") << "0.1000000000000000055511151231257827" << true << 0.1;
        // Overflow is refused, while underflow on the next row is accepted as 0.
        QTest::newRow("too large") << "1e999" << false << 0.0;
        QTest::newRow("too small") << "1e-999" << true << 0.0;
    }
    void parseReal() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(double, value);
        double parsed = -1;
        QCOMPARE(TryParseReal(text.toStdString(), parsed), valid);
        QCOMPARE(ParseReal(text.toStdString()), value);
    }

    void parseRealMatchesCorrectRounding() {
        // The fast path must give the same double as a correctly rounded conversion.
        for (const char* text : {"87.3", "0.3", "123456.789012", "99.99", "1.1", "33.333333333333"}) {
            double parsed = 0;
            QVERIFY(TryParseReal(text, parsed));
            // Both sides must be bit-identical doubles, not just close, because QCOMPARE on
            // doubles uses a fuzzy compare only near equality.
            QCOMPARE(parsed, std::strtod(text, nullptr));
        }
    }

    void shortStrings() {
        TMemoryStream s;
        // The encoding is one length byte followed by at most 255 bytes: 300 bytes in gives 1 +
        // 255 = 256 bytes out.
        WriteShortString(s, std::string(300, 'x'));
        QCOMPARE(s.Size(), std::size_t{256});
        s.Seek(0);
        QCOMPARE(ReadShortString(s), std::string(255, 'x'));
        // A two-byte character across the 255-byte limit is dropped whole.
        TMemoryStream u;
        // 254 + 2 = 256 bytes of text cannot fit in 255, and the cut falls inside the last
        // character, so all of that character is left out.
        WriteShortString(u, std::string(254, 'a') + "\xC3\xA9");
        u.Seek(0);
        QCOMPARE(ReadShortString(u), std::string(254, 'a'));
        // Cut off: a length byte promising more than is there.
        TMemoryStream cut(std::string("\x05" "abc", 4));
        QVERIFY_THROWS_EXCEPTION(TGradebookError, ReadShortString(cut));
        TMemoryStream empty;
        // An empty stream has no length byte at all, which is also refused.
        QVERIFY_THROWS_EXCEPTION(TGradebookError, ReadShortString(empty));
    }

    void longStrings() {
        TMemoryStream s;
        // An empty string is just the 4-byte length prefix.
        WriteLongString(s, "");
        QCOMPARE(s.Size(), std::size_t{4});
        TMemoryStream limit;
        WriteLongString(limit, std::string(10000, 'n'));
        limit.Seek(0);
        QCOMPARE(ReadLongString(limit).size(), std::size_t{10000});
        TMemoryStream over;
        // Only a length prefix of 10001 is written, with no text behind it; 10000 is the largest
        // length accepted.
        WriteInt32(over, 10001);
        over.Seek(0);
        try {
            ReadLongString(over);
            QFAIL("a long string of 10001 bytes must be refused");
        } catch (const TGradebookError& e) {
            QCOMPARE(std::string(e.what()), std::string("Corrupt File"));
        }
        TMemoryStream negative;
        WriteInt32(negative, -4);
        negative.Seek(0);
        // A negative length is not an error; it reads as an empty string.
        QCOMPARE(ReadLongString(negative), std::string());
    }

    void entryLists() {
        TMemoryStream s;
        // The format is a 16-bit count followed by the entries; empty entries must survive the
        // round trip.
        WriteEntryList(s, {"85", "", "A late"});
        s.Seek(0);
        std::vector<std::string> entries{"old"};
        // Reading replaces what the vector held, so "old" must be gone afterwards.
        ReadEntryList(s, entries);
        QCOMPARE(entries, (std::vector<std::string>{"85", "", "A late"}));

        // For a count of zero or a negative count, the list is emptied and only the two count
        // bytes are consumed. The extra byte 9 stays unread, which the position check proves.
        for (std::int16_t count : {std::int16_t{0}, std::int16_t{-3}}) {
            TMemoryStream z;
            WriteInt16(z, count);
            WriteByte(z, 9);
            z.Seek(0);
            ReadEntryList(z, entries);
            QVERIFY(entries.empty());
            QCOMPARE(z.Position(), std::size_t{2});
        }
        // One byte is too short for the 16-bit count.
        TMemoryStream oneByte(std::string(1, '\x01'));
        QVERIFY_THROWS_EXCEPTION(TGradebookError, ReadEntryList(oneByte, entries));
        // More entries than the 16-bit count holds: refused, never written short.
        TMemoryStream tooMany;
        QVERIFY_THROWS_EXCEPTION(TGradebookError,
                                 WriteEntryList(tooMany, std::vector<std::string>(32768)));
        TMemoryStream huge;
        // The count promises 30000 entries but none follow, so reading must fail rather than
        // return a short list.
        WriteInt16(huge, 30000);
        huge.Seek(0);
        QVERIFY_THROWS_EXCEPTION(TGradebookError, ReadEntryList(huge, entries));
    }

    void fixedFieldsPastTheEndKeepTheirValue() {
        // Two bytes are too few for a 4-byte integer or an 8-byte real. Such reads leave the
        // target untouched and do not throw, unlike the string readers.
        TMemoryStream s(std::string("\x01\x02", 2));
        std::int32_t i = 77;
        ReadInt32(s, i);
        QCOMPARE(i, 77);
        double d = 1.5;
        ReadReal(s, d);
        QCOMPARE(d, 1.5);
        // Fields of different widths written back to back must read back in the same order with
        // their signs intact.
        TMemoryStream t;
        WriteInt32(t, -2);
        WriteReal(t, 85.25);
        WriteInt16(t, -300);
        t.Seek(0);
        ReadInt32(t, i);
        ReadReal(t, d);
        std::int16_t h = 0;
        ReadInt16(t, h);
        QCOMPARE(i, -2);
        QCOMPARE(d, 85.25);
        QCOMPARE(h, std::int16_t{-300});
    }

    void entryParts_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("note");
        // One leading slash is dropped from the value. The value runs up to the first space, and
        // the note is everything after that space.
        QTest::newRow("slash and note") << "/85 late" << "85" << "late";
        // A trailing space gives an empty note, not a note of one blank.
        QTest::newRow("trailing space") << "85 " << "85" << "";
        QTest::newRow("plain") << "B+" << "B+" << "";
        QTest::newRow("long note") << "90 turned in twice" << "90" << "turned in twice";
        QTest::newRow("only one slash removed") << "//x" << "/x" << "";
    }
    void entryParts() {
        QFETCH(QString, entry);
        QFETCH(QString, value);
        QFETCH(QString, note);
        QCOMPARE(QString::fromStdString(EntryValuePart(entry.toStdString())), value);
        QCOMPARE(QString::fromStdString(EntryNotePart(entry.toStdString())), note);
    }

    void blankAndUpperTrim() {
        QVERIFY(IsBlank(""));
        QVERIFY(IsBlank("   "));
        // Only spaces count as blank; a tab does not.
        QVERIFY(!IsBlank("\t"));
        QCOMPARE(UpperTrim("  b+ x "), std::string("B+ X"));
        // Both sides are trimmed and uppercased before comparing.
        QVERIFY(UpperTrimEquals(" a ", "A"));
        QVERIFY(!UpperTrimEquals("a", "AB"));
        QVERIFY(!UpperTrimEquals("\xC3\xA9", "\xC3\x89"));  // only a-z change case
    }

    void deleteTableRow() {
        // Row 0 is the title row. Deleting row 1 shifts the rows below it up and shrinks the table
        // from 4 rows to 3.
        MemoryTable table(2, {{"Letters", "Numbers"}, {"A", "90"}, {"B", "80"}, {"", ""}});
        DeleteTableRow(table, 1);
        QCOMPARE(table.RowCount(), 3);
        QCOMPARE(table.Cell(0, 1), std::string("B"));
        QCOMPARE(table.Cell(0, 2), std::string());

        // Put the cursor on the last row to check that it follows the deletion.
        table.current_ = 2;
        DeleteTableRow(table, 2);  // the last row: cursor moves up, last row emptied and dropped
        QCOMPARE(table.RowCount(), 2);
        QCOMPARE(table.current_, 1);
        QCOMPARE(table.Cell(0, 1), std::string("B"));

        // Two rows are the title plus one data row; DeleteTableRow then leaves the table as it is.
        DeleteTableRow(table, 1);  // fewer than three rows: nothing
        QCOMPARE(table.RowCount(), 2);
    }

    void ensureBlankLastRow() {
        // The last row's column 0 holds only spaces, which IsBlank treats as empty.
        MemoryTable table(2, {{"Letters", "Numbers"}, {"A", "90"}, {"  ", "5"}});
        // Column 0 of the last row is blank, so no row is added and the result is 0.
        QCOMPARE(EnsureBlankLastRow(table, 0), 0);
        QCOMPARE(table.RowCount(), 3);
        // Column 1 of the last row holds "5", so an empty row is appended and its index 3 is
        // returned.
        QCOMPARE(EnsureBlankLastRow(table, 1), 3);
        QCOMPARE(table.RowCount(), 4);
        QCOMPARE(table.Cell(1, 3), std::string());
    }

    void todayIsAWholeDaySince1899() {
        // TodayAsDate counts days, with no fraction for the time of day.
        const double today = TodayAsDate();
        QCOMPARE(today, std::floor(today));
        QVERIFY(today > 46000);  // after 2025
        // The tm struct is zeroed first, so tm_mon 0 is January. tm_year counts years from 1900,
        // so 70 builds the start of the time_t epoch in local time. Noon keeps time zone offsets
        // from pushing the floor onto a neighbouring day, and tm_isdst -1 lets mktime decide
        // daylight saving. The floor of the result must be day 25569.
        std::tm epoch{};
        epoch.tm_year = 70;
        epoch.tm_mday = 1;
        epoch.tm_hour = 12;
        epoch.tm_isdst = -1;
        QCOMPARE(std::floor(LocalDateTime(std::mktime(&epoch))), 25569.0);
    }

    void atomicSaveKeepsThePreviousFileOnFailure() {
        QTemporaryDir dir;
        const std::string path = dir.filePath("book.gbd").toStdString();
        const std::string backup = dir.filePath("book.Backup.gbd").toStdString();
        // The first save creates the file; with no backup path given, no backup is made.
        WriteFileAtomically(path, "first");
        // The second save moves the previous content into the backup path.
        WriteFileAtomically(path, "second", backup);
        QCOMPARE(ReadFile(QString::fromStdString(path)), std::string("second"));
        QCOMPARE(ReadFile(QString::fromStdString(backup)), std::string("first"));

        // A hook that returns false makes the write fail partway. Both the book and its backup
        // must keep their previous content.
        SetWriteFaultHook([](std::size_t) { return false; });
        try {
            WriteFileAtomically(path, "third", backup);
            QFAIL("a failed write must be reported");
        } catch (const TGradebookError& e) {
            // The message must tell the user that the file was not changed.
            QVERIFY2(std::string(e.what()).find("not changed") != std::string::npos, e.what());
        }
        // The hook is global state shared by every later save in this process, so it must be
        // cleared here or later tests would fail too.
        SetWriteFaultHook({});
        QCOMPARE(ReadFile(QString::fromStdString(path)), std::string("second"));
        QCOMPARE(ReadFile(QString::fromStdString(backup)), std::string("first"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);  // no temporary left over
    }

    void saveIntoMissingFolderFails() {
        QTemporaryDir dir;
        // Missing folders are not created; the save throws instead.
        QVERIFY_THROWS_EXCEPTION(TGradebookError,
                                 WriteFileAtomically(dir.filePath("no/such/x.gbd").toStdString(), "x"));
    }

    // A link keeps being a link: its target is written, the backup goes where the caller says.
    void saveFollowsSymbolicLinks() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("real"));
        const QString target = dir.filePath("real/book.gbd");
        const QString link = dir.filePath("link.gbd");
        WriteFileAtomically(target.toStdString(), "first");
        // The link target is relative and is resolved from the link's own folder, so the link
        // points at real/book.gbd.
        QVERIFY(QFile::link("real/book.gbd", link));
        QCOMPARE(QString::fromStdString(SaveTargetOf(link.toStdString())), target);
        const std::string backup = dir.filePath("real/book.Backup.gbd").toStdString();
        WriteFileAtomically(link.toStdString(), "second", backup);
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(ReadFile(target), std::string("second"));
        QCOMPARE(ReadFile(QString::fromStdString(backup)), std::string("first"));
        // Only the link remains in the top folder. The backup went into real/, and no temporary
        // file was left beside the link.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::System), QStringList{"link.gbd"});
    }

    // Folders, pipes and devices are never replaced (a pipe would also block a reader).
    void saveRefusesSpecialFiles() {
        QTemporaryDir dir;
        const QString pipe = dir.filePath("pipe");
        // This creates a named pipe with mode 0644; mkfifo returns 0 on success.
        QCOMPARE(::mkfifo(pipe.toLocal8Bit().constData(), 0644), 0);
        QVERIFY(QFile::link(pipe, dir.filePath("to-pipe")));
        // Each case must be refused with the same message: the pipe itself, a link that leads to
        // the pipe, and the folder itself.
        for (const QString& path : {pipe, dir.filePath("to-pipe"), dir.path()}) {
            try {
                WriteFileAtomically(path.toStdString(), "x");
                QFAIL(qPrintable(path + " was replaced"));
            } catch (const TGradebookError& e) {
                QVERIFY2(std::string(e.what()).find("not a regular file") != std::string::npos,
                         e.what());
            }
        }
        QVERIFY(QFileInfo(pipe).exists() && !QFileInfo(pipe).isFile());
        // Exactly the pipe and its link remain, so no temporary file was created for any refused
        // save.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::System).size(), 2);
    }

    // The temporary file has the final permissions before its first byte: those of the file it
    // replaces, or only the owner's for a protected book.
    void temporaryFileHasTheFinalPermissions_data() {
        // Modes are octal. An existing mode of 0 means that no file exists before the save.
        QTest::addColumn<int>("existing");
        QTest::addColumn<bool>("ownerOnly");
        QTest::addColumn<int>("expected");
        QTest::newRow("kept") << 0640 << false << 0640;
        // 0666 is kept exactly, so the mode comes from the old file rather than from the umask.
        QTest::newRow("wider than the umask") << 0666 << false << 0666;
        QTest::newRow("owner only") << 0644 << true << 0600;
        // With no file to copy from, ownerOnly still gives 0600.
        QTest::newRow("new file, owner only") << 0 << true << 0600;
    }

    void temporaryFileHasTheFinalPermissions() {
        QFETCH(int, existing);
        QFETCH(bool, ownerOnly);
        QFETCH(int, expected);
        QTemporaryDir dir;
        const std::string path = dir.filePath("book.gbd").toStdString();
        // Create the book first, then set the mode that the save has to copy.
        if (existing != 0) {
            WriteFileAtomically(path, "first");
            QCOMPARE(::chmod(path.c_str(), static_cast<mode_t>(existing)), 0);
        }
        int modeWhileWriting = -1;
        // The hook runs while the temporary file is being written. It records the mode of any file
        // matching book.gbd.tmp* and returns true so the write goes on. If no temporary file is
        // found, modeWhileWriting stays -1 and the comparison fails.
        SetWriteFaultHook([&](std::size_t) {
            for (const QString& name : QDir(dir.path()).entryList({"book.gbd.tmp*"}, QDir::Files)) {
                struct stat status {};
                if (::stat(dir.filePath(name).toLocal8Bit().constData(), &status) == 0)
                    modeWhileWriting = static_cast<int>(status.st_mode & 07777);
            }
            return true;
        });
        // The empty argument asks for no backup; the last argument asks for owner-only
        // permissions.
        WriteFileAtomically(path, "second", {}, ownerOnly);
        SetWriteFaultHook({});
        QCOMPARE(modeWhileWriting, expected);
        struct stat status {};
        QCOMPARE(::stat(path.c_str(), &status), 0);
        QCOMPARE(static_cast<int>(status.st_mode & 07777), expected);
    }

    // Read-only means read-only, also for the administrator: the save fails and the file stays.
    void readOnlyFileIsNotReplaced() {
        QTemporaryDir dir;
        const std::string path = dir.filePath("book.gbd").toStdString();
        WriteFileAtomically(path, "first");
        // 0444 makes the file read-only for everyone.
        QCOMPARE(::chmod(path.c_str(), 0444), 0);
        try {
            WriteFileAtomically(path, "second", dir.filePath("book.Backup.gbd").toStdString());
            QFAIL("a read-only file was replaced");
        } catch (const TGradebookError& e) {
            QVERIFY2(std::string(e.what()).starts_with("The file is read-only"), e.what());
        }
        QCOMPARE(ReadFile(QString::fromStdString(path)), std::string("first"));
        // Only the original file remains: no backup and no temporary file were created.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1);
    }

    void readWholeFileErrors() {
        QTemporaryDir dir;
        // A missing file, a folder and an endless device must each be refused.
        QVERIFY_THROWS_EXCEPTION(TGradebookError, ReadWholeFile(dir.filePath("missing").toStdString()));
        QVERIFY_THROWS_EXCEPTION(TGradebookError, ReadWholeFile(dir.path().toStdString()));
        QVERIFY_THROWS_EXCEPTION(TGradebookError, ReadWholeFile("/dev/zero"));
        double date = 0;
        // A missing file gives false, not an exception.
        QVERIFY(!FileModificationDate(dir.filePath("missing").toStdString(), date));
        WriteFileAtomically(dir.filePath("f").toStdString(), "abc");
        QCOMPARE(ReadWholeFile(dir.filePath("f").toStdString()), std::string("abc"));
        QVERIFY(FileModificationDate(dir.filePath("f").toStdString(), date));
        // The modification date is in the same day units as TodayAsDate, so a file just written
        // lies within 2 days of today.
        QVERIFY(std::fabs(date - TodayAsDate()) < 2);
    }
};

// The tests need no QApplication. The .moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_APPLESS_MAIN(TestGbUtils)
#include "tst_gbutils.moc"
