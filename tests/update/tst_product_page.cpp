// The product page's text rules: tag reading, version comparison, the release date, the file
// name an address proposes, which addresses may be fetched, and the progress texts.

#include <QtTest>

#include "file_opener.h"
#include "product_page.h"
#include "web_dl_progress.h"
#include "web_transfer.h"

using namespace tq;

// Registers the enum with Qt's meta-type system so that QTest::addColumn<TWfiVersionFormat> and
// QFETCH can store and read it in the comparesVersions rows.
Q_DECLARE_METATYPE(tq::TWfiVersionFormat)

class TestProductPage : public QObject {
    Q_OBJECT

  private slots:
    // QtTest runs each private slot as a test. A slot named X_data runs first and fills a table,
    // and X then runs once per row and reads that row's columns with QFETCH.
    void readsATagValue_data();
    void readsATagValue();
    void readsEveryTagOfAPage();
    void emptyTagNamesAreNotRead();
    void manyUnfinishedTagsReadQuickly();

    void comparesVersions_data();
    void comparesVersions();

    void readsTheProductDate_data();
    void readsTheProductDate();

    void proposesAFileName_data();
    void proposesAFileName();

    void refusesUnsafeAddresses_data();
    void refusesUnsafeAddresses();

    void formatsProgress_data();
    void formatsProgress();

    void splitsParametersWithoutAShell();
    void opensOnlyDocumentsAsReleaseNotes_data();
    void opensOnlyDocumentsAsReleaseNotes();
};

void TestProductPage::readsATagValue_data() {
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("version");
    // Each row pairs a page with the version the reader should find. An empty expected string
    // means no tag was read at all.
    QTest::newRow("same line") << QByteArray(
                                      "<html>\n<META HTTP-EQUIV=\"brk-version\" CONTENT=\"3.9\">\n")
                               << "3.9";
    QTest::newRow("content on the next line")
        << QByteArray("<META HTTP-EQUIV=\"brk-version\"\n      CONTENT=\"3.9\">\n") << "3.9";
    QTest::newRow("content two lines later")
        << QByteArray("<META HTTP-EQUIV=\"brk-version\"\n\n CONTENT=\"4.0.2\">") << "4.0.2";
    // CONTENT counts only after the tag name. Here it comes first, so nothing is read even though
    // both keywords are in the same tag.
    QTest::newRow("keyword split by another attribute")
        << QByteArray("<META CONTENT=\"3.9\" HTTP-EQUIV=\"brk-version\">") << "";
    QTest::newRow("keywords in lower case")
        << QByteArray("<meta http-equiv=\"brk-version\" content=\"3.9\">") << "3.9";
    QTest::newRow("keywords in mixed case")
        << QByteArray("<Meta Http-Equiv=\"brk-version\" Content=\"3.9b\">") << "3.9b";
    // Keywords match in any case, as the two rows above show, but the quoted tag name must match
    // exactly: BRK-VERSION is not brk-version.
    QTest::newRow("tag name compared exactly")
        << QByteArray("<META HTTP-EQUIV=\"BRK-VERSION\" CONTENT=\"3.9\">") << "";
    // The closing '>' ends the search for a value, so a CONTENT in a later tag does not complete
    // an earlier tag.
    QTest::newRow("tag ends before any content")
        << QByteArray("<META HTTP-EQUIV=\"brk-version\">\n<META CONTENT=\"3.9\">") << "";
    // A bare carriage return ends a line just as CRLF does, so the value is still found on the
    // following line.
    QTest::newRow("carriage returns alone end lines")
        << QByteArray("<html>\r<META HTTP-EQUIV=\"brk-version\"\r CONTENT=\"3.9\">\r") << "3.9";
    QTest::newRow("Windows line ends")
        << QByteArray("<META HTTP-EQUIV=\"brk-version\"\r\nCONTENT=\"3.9\">\r\n") << "3.9";
    // A quote that never closes yields nothing rather than the rest of the line.
    QTest::newRow("name without closing quote")
        << QByteArray("<META HTTP-EQUIV=\"brk-version") << "";
    QTest::newRow("value without closing quote")
        << QByteArray("<META HTTP-EQUIV=\"brk-version\" CONTENT=\"3.9>") << "";
    // When the same tag appears twice, the later value overwrites the earlier one.
    QTest::newRow("later tag replaces earlier")
        << QByteArray(
               "<META HTTP-EQUIV=\"brk-version\" "
               "CONTENT=\"3.9\">\n<META "
               "HTTP-EQUIV=\"brk-version\" CONTENT=\"4.1\">")
        << "4.1";
    QTest::newRow("keyword at the end of a line") << QByteArray("junk META HTTP-EQUIV") << "";
    // Bytes that are not valid UTF-8 must give an empty result, not a stray value.
    QTest::newRow("binary junk") << QByteArray("\xff\xfe META HTTP-EQUIV=\"\xc3\x28\"") << "";
}

void TestProductPage::readsATagValue() {
    QFETCH(QByteArray, page);
    QFETCH(QString, version);
    // A default TWfiTags supplies the brk-* names the pages use. Only ProductVersion is checked
    // here.
    QCOMPARE(ReadPageTags(SplitPageLines(page), TWfiTags()).ProductVersion, version);
}

void TestProductPage::readsEveryTagOfAPage() {
    const QByteArray page =
        "<html><head>\n"
        "<META HTTP-EQUIV=\"brk-productname\" CONTENT=\"Tallyquill\">\n"
        "<META HTTP-EQUIV=\"brk-readme\" CONTENT=\"https://example.org/readme.txt\">\n"
        "<META HTTP-EQUIV=\"brk-readmeext\" CONTENT=\"https://example.org/notes.pdf\">\n"
        "<META HTTP-EQUIV=\"brk-version\" CONTENT=\"3.9\">\n"
        "<META HTTP-EQUIV=\"brk-date\" CONTENT=\"Mar 05, 2024\">\n"
        "<META HTTP-EQUIV=\"brk-author\" CONTENT=\"Brackenridge\">\n"
        "<META HTTP-EQUIV=\"brk-download\" CONTENT=\"https://example.org/dl/setup.exe\">\n"
        "<META HTTP-EQUIV=\"brk-redirect\" CONTENT=\"https://example.org/other.htm\">\n"
        "<META HTTP-EQUIV=\"brk-runparam\" CONTENT=\"/silent /dir=C:\\Tq\">\n"
        "<META HTTP-EQUIV=\"brk-sha256\" CONTENT=\"ABCdef\">\n"
        "</head></html>\n";
    // Each brk-* name maps to one field of TPageValues. Values are kept exactly as written: the
    // mixed case of ABCdef and the backslash in the run parameters survive.
    const TPageValues values = ReadPageTags(SplitPageLines(page), TWfiTags());
    QCOMPARE(values.ProductName, QStringLiteral("Tallyquill"));
    QCOMPARE(values.ProductReadMe, QStringLiteral("https://example.org/readme.txt"));
    QCOMPARE(values.ProductReadMeExt, QStringLiteral("https://example.org/notes.pdf"));
    QCOMPARE(values.ProductVersion, QStringLiteral("3.9"));
    QCOMPARE(values.ProductDateStr, QStringLiteral("Mar 05, 2024"));
    QCOMPARE(values.ProductAuthor, QStringLiteral("Brackenridge"));
    QCOMPARE(values.DownloadURL, QStringLiteral("https://example.org/dl/setup.exe"));
    QCOMPARE(values.Redirect, QStringLiteral("https://example.org/other.htm"));
    QCOMPARE(values.RunParams, QStringLiteral("/silent /dir=C:\\Tq"));
    QCOMPARE(values.Sha256, QStringLiteral("ABCdef"));
}

void TestProductPage::emptyTagNamesAreNotRead() {
    TWfiTags tags;
    QVERIFY(!tags.AllEmpty());
    // An empty brace for each tag name clears them all, so AllEmpty becomes true; setting one name
    // back makes it false again.
    tags = {{}, {}, {}, {}, {}, {}, {}, {}, {}, {}};
    QVERIFY(tags.AllEmpty());
    tags.AuthorTag = QStringLiteral("brk-author");
    QVERIFY(!tags.AllEmpty());
    // With only the author name set, the version name is empty. A page tag whose quoted name is
    // also empty must still not fill ProductVersion.
    const TPageValues values =
        ReadPageTags(SplitPageLines("<META HTTP-EQUIV=\"\" CONTENT=\"x\">"), tags);
    QVERIFY2(values.ProductVersion.isEmpty(), "an empty tag name on the page matched nothing");
}

void TestProductPage::manyUnfinishedTagsReadQuickly() {
    // Every line opens the version tag and none ever ends it: reading must not rescan the
    // rest of the page for each line.
    QByteArray page;
    while (page.size() < 1000000) page += "META HTTP-EQUIV=\"brk-version\"\n";
    QVERIFY(ReadPageTags(SplitPageLines(page), TWfiTags()).ProductVersion.isEmpty());
}

void TestProductPage::comparesVersions_data() {
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("current");
    QTest::addColumn<TWfiVersionFormat>("format");
    QTest::addColumn<bool>("newer");
    // wfivBuildNumber compares dot-separated numbers part by part. wfivSimpleString treats any
    // difference in the text as newer.
    const TWfiVersionFormat build = wfivBuildNumber;
    const TWfiVersionFormat simple = wfivSimpleString;
    QTest::newRow("3.9 over 3.8") << "3.9"
                                  << "3.8" << build << true;
    QTest::newRow("4.0 over 3.8") << "4.0"
                                  << "3.8" << build << true;
    QTest::newRow("same version") << "3.8"
                                  << "3.8" << build << false;
    // The parts compare as numbers, not text: 10 > 8, although "10" sorts before "8" as text.
    QTest::newRow("3.10 over 3.8 by number") << "3.10"
                                             << "3.8" << build << true;
    QTest::newRow("3.8 not over 3.10") << "3.8"
                                       << "3.10" << build << false;
    QTest::newRow("older") << "3.7"
                           << "3.8" << build << false;
    // The first differing part decides. When every shared part is equal, as with 3.8 against 3.8.1
    // in either order, the result is not newer. 4 against 3.8 is newer because 4 > 3 already
    // decides it.
    QTest::newRow("3.8.1 not over 3.8") << "3.8.1"
                                        << "3.8" << build << false;
    QTest::newRow("3.8 not over 3.8.1") << "3.8"
                                        << "3.8.1" << build << false;
    QTest::newRow("deeper part") << "3.8.2"
                                 << "3.8.1" << build << true;
    QTest::newRow("4 over 3.8") << "4"
                                << "3.8" << build << true;
    // A part that is not a number counts 0, so 3.x is read as 3.0 and falls below 3.8.
    QTest::newRow("text part counts 0") << "3.x"
                                        << "3.8" << build << false;
    QTest::newRow("text version") << "beta"
                                  << "3.8" << build << false;
    QTest::newRow("empty product") << ""
                                   << "3.8" << build << false;
    // A part too large to read as a number counts like text, so this version is not newer.
    QTest::newRow("huge part is not a number") << "99999999999999999999999.1"
                                               << "3.8" << build << false;
    // In the simple format only identical strings are not newer. An older version or a change of
    // letter case counts as newer.
    QTest::newRow("simple: same") << "3.8"
                                  << "3.8" << simple << false;
    QTest::newRow("simple: older differs") << "3.7"
                                           << "3.8" << simple << true;
    QTest::newRow("simple: letter case differs") << "3.8A"
                                                 << "3.8a" << simple << true;
}

void TestProductPage::comparesVersions() {
    QFETCH(QString, product);
    QFETCH(QString, current);
    QFETCH(TWfiVersionFormat, format);
    QFETCH(bool, newer);
    QCOMPARE(IsNewerVersion(product, current, format), newer);
}

void TestProductPage::readsTheProductDate_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    // The date reads as "Month day, year". The month may be abbreviated or spelled out in any
    // case, and the day may have one digit. Anything else gives an invalid QDate.
    QTest::newRow("usual") << "Mar 05, 2024" << QDate(2024, 3, 5);
    QTest::newRow("month in lower case") << "dec 31, 1999" << QDate(1999, 12, 31);
    QTest::newRow("long month name") << "September 10, 2023" << QDate(2023, 9, 10);
    QTest::newRow("one-digit day") << "Jan 7, 2025" << QDate(2025, 1, 7);
    QTest::newRow("unknown month") << "Foo 05, 2024" << QDate();
    QTest::newRow("no comma") << "Mar 05 2024" << QDate();
    QTest::newRow("day not a number") << "Mar xx, 2024" << QDate();
    QTest::newRow("no such day") << "Feb 30, 2024" << QDate();
    QTest::newRow("year not a number") << "Mar 05, 20x4" << QDate();
    QTest::newRow("too short") << "," << QDate();
}

void TestProductPage::readsTheProductDate() {
    QFETCH(QString, text);
    QFETCH(QDate, date);
    const QDate read = ParseProductDate(text);
    // Comparing validity first lets the invalid rows pass without comparing two null dates by
    // value.
    QCOMPARE(read.isValid(), date.isValid());
    if (date.isValid()) QCOMPARE(read, date);
}

void TestProductPage::proposesAFileName_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("name");
    // The name is the last path segment, without query or fragment. An address that ends in a
    // folder proposes no name.
    QTest::newRow("usual") << "https://example.org/dl/setup.exe"
                           << "setup.exe";
    QTest::newRow("query and fragment") << "https://example.org/dl/setup.exe?v=3#x"
                                        << "setup.exe";
    QTest::newRow("folder address") << "https://example.org/dl/"
                                    << "";
    // Backslashes count as separators too, so only evil.exe is left and the ".." steps are
    // dropped.
    QTest::newRow("backslashes") << "https://example.org/dl/a\\..\\..\\evil.exe"
                                 << "evil.exe";
    // The segment is percent-decoded first: %3A becomes ':' and %7C becomes '|', and each is then
    // replaced by '_', giving a_b_.exe.
    QTest::newRow("unsafe characters") << "https://example.org/dl/a%3Ab%7C.exe"
                                       << "a_b_.exe";
    // %2E%2E decodes to "..", which is refused and gives an empty name.
    QTest::newRow("parent folder") << "https://example.org/dl/%2E%2E"
                                   << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestProductPage::proposesAFileName() {
    QFETCH(QString, address);
    QFETCH(QString, name);
    QCOMPARE(FileNameOfAddress(address), name);
}

void TestProductPage::refusesUnsafeAddresses_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("allowLocalFiles");
    QTest::addColumn<bool>("allowed");
    // https may reach any host. Plain http may reach only loopback: any 127.x.x.x, localhost in
    // any case, or ::1. file: needs allowLocalFiles and no host. Every other scheme is refused.
    QTest::newRow("https") << "https://example.org/page.htm" << false << true;
    QTest::newRow("https in capitals") << "HTTPS://example.org/page.htm" << false << true;
    QTest::newRow("http to a host") << "http://example.org/page.htm" << false << false;
    QTest::newRow("http to a private address") << "http://10.0.0.1/page.htm" << false << false;
    QTest::newRow("http to 127.0.0.1") << "http://127.0.0.1:8080/page.htm" << false << true;
    QTest::newRow("http to 127.1.2.3") << "http://127.1.2.3/page.htm" << false << true;
    QTest::newRow("http to localhost") << "http://LocalHost/page.htm" << false << true;
    QTest::newRow("http to ::1") << "http://[::1]:8080/page.htm" << false << true;
    // The host must really be a loopback address, not a name that merely begins with 127.
    QTest::newRow("http to a name starting 127") << "http://127.example.org/" << false << false;
    QTest::newRow("ftp") << "ftp://example.org/setup.exe" << false << false;
    QTest::newRow("https without host") << "https:///setup.exe" << false << false;
    QTest::newRow("local file from a local page") << "file:///tmp/setup.exe" << true << true;
    QTest::newRow("local file from the network") << "file:///tmp/setup.exe" << false << false;
    QTest::newRow("file on another computer") << "file://server/share/setup.exe" << true << false;
    QTest::newRow("empty") << "" << true << false;
    QTest::newRow("no scheme") << "example.org/setup.exe" << true << false;
}

void TestProductPage::refusesUnsafeAddresses() {
    QFETCH(QString, address);
    QFETCH(bool, allowLocalFiles);
    QFETCH(bool, allowed);
    const QString refusal = AddressRefusal(address, allowLocalFiles);
    // An empty refusal means the address is allowed; otherwise its text becomes the failure
    // message.
    QVERIFY2(refusal.isEmpty() == allowed, qPrintable(refusal));
}

void TestProductPage::formatsProgress_data() {
    QTest::addColumn<qint64>("received");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QString>("text");
    // Digits are grouped in threes with commas. A total of -1 means unknown and drops the "of"
    // part.
    QTest::newRow("thousands") << qint64(1234567) << qint64(2000000)
                               << "1,234,567 of 2,000,000 bytes received.";
    QTest::newRow("below a thousand")
        << qint64(999) << qint64(1000) << "999 of 1,000 bytes received.";
    QTest::newRow("nothing yet") << qint64(0) << qint64(0) << "0 of 0 bytes received.";
    QTest::newRow("no total") << qint64(1234567) << qint64(-1) << "1,234,567 bytes received.";
    // 12,345,678,901 does not fit in 32 bits, so the columns are qint64.
    QTest::newRow("billions") << qint64(12345678901) << qint64(-1)
                              << "12,345,678,901 bytes received.";
}

void TestProductPage::formatsProgress() {
    QFETCH(qint64, received);
    QFETCH(qint64, total);
    QFETCH(QString, text);
    QCOMPARE(ProgressText(received, total), text);
}

void TestProductPage::splitsParametersWithoutAShell() {
    // Double quotes group a path containing a space and are removed. ';', rm and -rf stay plain
    // arguments, since no shell ever reads them.
    QCOMPARE(SplitParameters(QStringLiteral("/silent \"C:\\Program Files\\Tq\" ; rm -rf x")),
             QStringList({QStringLiteral("/silent"), QStringLiteral("C:\\Program Files\\Tq"),
                          QStringLiteral(";"), QStringLiteral("rm"), QStringLiteral("-rf"),
                          QStringLiteral("x")}));
    // An empty string gives no arguments, not one empty argument.
    QVERIFY(SplitParameters(QString()).isEmpty());
}

void TestProductPage::opensOnlyDocumentsAsReleaseNotes_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("document");
    // Only the last extension counts, in any case: notes.txt.bat is a script, and a name without
    // an extension is not a document.
    QTest::newRow("text") << "notes.txt" << true;
    QTest::newRow("web page in capitals") << "NOTES.HTM" << true;
    QTest::newRow("pdf") << "notes.pdf" << true;
    QTest::newRow("program") << "notes.exe" << false;
    QTest::newRow("script") << "notes.txt.bat" << false;
    QTest::newRow("no extension") << "notes" << false;
}

void TestProductPage::opensOnlyDocumentsAsReleaseNotes() {
    QFETCH(QString, name);
    QFETCH(bool, document);
    QCOMPARE(IsReleaseNoteDocument(name), document);
}

// QTEST_APPLESS_MAIN runs the slots without creating an application object, so none of the
// functions tested here may need one. The .moc include supplies the meta-object code for the
// Q_OBJECT class declared in this file.
QTEST_APPLESS_MAIN(TestProductPage)
#include "tst_product_page.moc"
