// Report templates: the XML round trip, the title read from the head of the file, what follows
// the XML, and damaged templates.

#include <QBuffer>
#include <QImage>
#include <QtTest>

#include "report.h"
#include "template_format.h"

using namespace tq;

namespace {

// A small SVG drawing used as picture data: the round trip compares its bytes exactly, and the
// budget test expects a drawing to take no pixels.
const QByteArray kSvg =
    "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='20'>"
    "<rect width='40' height='20' fill='red'/></svg>";

// A report that uses every property the format stores.
void FillReport(TReport& report) {
    // The title mixes a quote, an ampersand, angle brackets, accented letters and a character
    // outside the Basic Multilingual Plane, which UTF-16 stores as a surrogate pair, so the round
    // trip covers XML escaping and non-ASCII text.
    report.Title = QStringLiteral("Term \"grades\" & <notes> \u00e9t\u00e9 \U0001F600");
    report.TwoPass = true;
    // The second name starts with a space, so the round trip also checks that leading whitespace
    // in a variable survives.
    report.Variables = QStringList{QStringLiteral("Student"), QStringLiteral(" Student Name")};
    TReportPage& page = report.AddPage();
    // Custom paper of 600 by 800 in landscape; after loading, the round trip expects a width of
    // 800 and a height of 600, so landscape swaps the two sides.
    page.SetPaper(kCustomPaper, 600, 800, TOrientation::orLandscape);
    page.SetMargins(QMargins(30, 31, 32, 33));
    page.UseMargins = false;
    page.Columns = 3;
    page.RepeatCrossHeader = true;
    // One band of every kind, each 20 units below the last, with flags that vary by index:
    // NewPageAfter on odd kinds, RepeatOnNewPage unless the index divides by 3, and KeepTogether
    // only on the group footer. The round trip reads "Source 3" back from the group footer, so
    // that kind is index 3; 3 % 2 is 1, so its NewPageAfter is set.
    for (int i = 0; i < kBandKindCount; ++i) {
        auto& band = page.AddBand(static_cast<TBandKind>(i), QRect(10, 20 * i, 500, 20));
        band.DataSet = QStringLiteral("Source %1").arg(i);
        band.NewPageAfter = i % 2;
        band.RepeatOnNewPage = i % 3;
        band.KeepTogether = band.BandKind == TBandKind::bkGroupFooter;
    }
    // A negative x checks that signed coordinates survive the trip.
    auto& memo = page.AddMemo(QRect(-5, 7, 120, 24));
    // An empty middle line and a line with doubled and edge spaces check that neither empty lines
    // nor whitespace are dropped.
    memo.Lines =
        QStringList{QStringLiteral("[Student Name]"), QString(), QStringLiteral("  two  blanks  ")};
    memo.SetFontName(QStringLiteral("DejaVu Serif"));
    memo.FontSize = 12;
    memo.FontStyle = kFontItalic;
    memo.FontColor = QColor(1, 2, 3);
    // Several alignment bits at once, including the rotated bit, so the stored value must keep a
    // combination and not a single choice.
    memo.Alignment = kAlignRight | kAlignVCenter | kAlignRotated;
    memo.Flags = kMemoWordWrap;
    memo.FrameSides = kFrameTop | kFrameRight;
    memo.FrameWidth = 2;
    memo.FrameColor = QColor(4, 5, 6);
    // Alpha 128 checks that the fill colour keeps its alpha channel.
    memo.FillColor = QColor(10, 20, 30, 128);
    auto picture = std::make_unique<TPictureView>();
    picture->SetRect(QRect(1, 2, 40, 20));
    picture->KeepAspect = false;
    picture->Picture = TPicture::FromData(kSvg, nullptr);
    page.Add(std::move(picture));
    // A picture view with no picture; the round trip expects it to come back with an empty
    // Picture.
    page.Add(std::make_unique<TPictureView>());
    // A second, empty page, so the loaded report must hold 2 pages.
    report.AddPage();
}

// Writes the template into an in-memory buffer, so tests can compare saved bytes directly.
QByteArray Saved(const TReport& report) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    SaveTemplate(report, buffer);
    return buffer.data();
}

// Takes the data by value because QBuffer needs a pointer to a non-const QByteArray to read from.
void Load(TReport& report, QByteArray data) {
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    LoadTemplate(report, buffer);
}

// Returns an empty string when the file cannot be opened or not every byte is written, so no
// caller gets the path of a partial file.
QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& data) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) return {};
    return path;
}

// A PNG of `size` pixels, opaque or with alpha.
QByteArray Png(QSize size, QImage::Format format) {
    // Filled with one colour and encoded as PNG; the decoded size depends on the format, 4 bytes a
    // pixel for ARGB32.
    QImage image(size, format);
    image.fill(Qt::red);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

}  // namespace

// Each slot checks one behaviour of the template format; the file-based slots share dir_ and give
// each file its own name.
class TestTemplateFormat : public QObject {
    Q_OBJECT

  private slots:
    void roundTripKeepsEverything();
    void titleFromTheHeadOfTheFile();
    void titleOfFilesThatAreNoTemplates();
    void trailerFollowsTheXml();
    void readerStopsAtTheFirstFD();
    void damagedTemplates_data();
    void damagedTemplates();
    void damagedCopiesLoadOrFailCleanly();
    void charactersXmlCannotHoldAreLeftOut();
    void failedSaveSaysWhy();
    void picturesShareOneMemoryBudget();
    void templateOfHugePicturesIsRefused();

  private:
    // Lives as long as the test object, so files from earlier slots are still there; the distinct
    // file names keep them apart.
    QTemporaryDir dir_;
};

// Saves, loads the result into a report marked modified, and saves again: if loading dropped or
// changed any property, the second save would differ byte for byte from the first.
void TestTemplateFormat::roundTripKeepsEverything() {
    TReport report;
    FillReport(report);
    const QByteArray first = Saved(report);
    // Byte 0xFD never occurs in UTF-8 text; the file format uses it as the end mark after which a
    // trailer may follow.
    QVERIFY2(!first.contains('\xFD'), "the XML never contains the end mark");
    TReport loaded;
    // Marked modified before loading so the check below shows that a load clears the flag.
    loaded.SetModified(true);
    Load(loaded, first);
    QCOMPARE(Saved(loaded), first);
    QVERIFY(!loaded.Modified());

    QCOMPARE(loaded.Title, report.Title);
    QVERIFY(loaded.TwoPass);
    QCOMPARE(loaded.Variables, report.Variables);
    QCOMPARE(loaded.PageCount(), 2);
    const TReportPage& page = loaded.Page(0);
    QCOMPARE(page.PaperCode(), kCustomPaper);
    QCOMPARE(QSize(page.Width(), page.Height()), QSize(800, 600));
    QCOMPARE(page.Margins(), QMargins(30, 31, 32, 33));
    QVERIFY(!page.UseMargins);
    QCOMPARE(page.Columns, 3);
    QVERIFY(page.RepeatCrossHeader);
    // Each band kind once, then the memo and the two picture views.
    QCOMPARE(page.Count(), kBandKindCount + 3);
    const auto* band = page.FindBand(TBandKind::bkGroupFooter);
    QVERIFY(band);
    QCOMPARE(band->DataSet, QStringLiteral("Source 3"));
    QVERIFY(band->NewPageAfter);
    QVERIFY(band->KeepTogether);
    // Only the group footer had KeepTogether, so the group header must come back without it.
    QVERIFY(!page.FindBand(TBandKind::bkGroupHeader)->KeepTogether);
    // Objects come back in the order they were added: the bands at indices 0 to kBandKindCount -
    // 1, then the memo, then the two pictures.
    const auto& memo = static_cast<const TMemoView&>(page.Object(kBandKindCount));
    QCOMPARE(memo.Lines.size(), 3);
    QCOMPARE(memo.Lines.at(2), QStringLiteral("  two  blanks  "));
    QCOMPARE(memo.FillColor, QColor(10, 20, 30, 128));
    QCOMPARE(memo.Rect(), QRect(-5, 7, 120, 24));
    const auto& picture = static_cast<const TPictureView&>(page.Object(kBandKindCount + 1));
    QVERIFY(picture.Picture);
    QVERIFY(picture.Picture->IsSvg());
    QCOMPARE(picture.Picture->Data(), kSvg);
    QVERIFY(!static_cast<const TPictureView&>(page.Object(kBandKindCount + 2)).Picture);
}

// The title must come from reading only the start of a large file.
void TestTemplateFormat::titleFromTheHeadOfTheFile() {
    TReport report;
    FillReport(report);
    // Enough objects that the file is far larger than the head that is read.
    for (int i = 0; i < 3000; ++i) report.Page(0).AddMemo(QRect(i, i, 10, 10)).Lines << "x";
    const QString path = dir_.filePath(QStringLiteral("big.tqr"));
    // Saved with a three-byte trailer that begins with the end mark.
    SaveTemplateFile(report, path, QByteArray("\xFD\xFD\x00", 3));
    // Without this check a small file would let a full read pass the test as well.
    QVERIFY(QFileInfo(path).size() > 256 * 1024);
    QCOMPARE(ReadTemplateTitle(path), report.Title);
}

// A missing file, XML with another root element, binary bytes and a report with no title all give
// an empty title rather than an error.
void TestTemplateFormat::titleOfFilesThatAreNoTemplates() {
    QCOMPARE(ReadTemplateTitle(dir_.filePath(QStringLiteral("missing.tqr"))), QString());
    QCOMPARE(ReadTemplateTitle(WriteFile(dir_, QStringLiteral("other.xml"), "<other title='x'/>")),
             QString());
    QCOMPARE(ReadTemplateTitle(WriteFile(dir_, QStringLiteral("bin.tqr"), QByteArray(100, '\xFD'))),
             QString());
    QCOMPARE(ReadTemplateTitle(WriteFile(dir_, QStringLiteral("untitled.tqr"), "<report/>")),
             QString());
}

void TestTemplateFormat::trailerFollowsTheXml() {
    TReport report;
    FillReport(report);
    // An opaque trailer that begins with the 0xFD end mark; its bytes matter only as a whole.
    QByteArray trailer("\xFD\xFD\x00\x10\x00\x00\x00", 7);
    trailer += QByteArray("\x02\x04\x01\x00\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00", 16);
    const QString path = dir_.filePath(QStringLiteral("trailer.tqr"));
    SaveTemplateFile(report, path, trailer);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().endsWith(trailer));
    TReport loaded;
    // LoadTemplateFile returns what follows the end mark, that is the trailer without its first
    // byte.
    QCOMPARE(LoadTemplateFile(loaded, path), trailer.mid(1));
    QCOMPARE(loaded.Title, report.Title);

    const QString plain = dir_.filePath(QStringLiteral("plain.tqr"));
    // A file saved without a trailer loads with an empty trailer.
    SaveTemplateFile(report, plain);
    QCOMPARE(LoadTemplateFile(loaded, plain), QByteArray());

    const QString damaged = WriteFile(dir_, QStringLiteral("damaged.tqr"), "<report><page");
    try {
        LoadTemplateFile(loaded, damaged);
        QFAIL("a damaged file was accepted");
    } catch (const TReportError& e) {
        // For a file the message begins with the file name, not the full path, followed by the
        // usual damaged-template text.
        QVERIFY2(
            e.Message().startsWith(QLatin1String("damaged.tqr: The report template is damaged")),
            qPrintable(e.Message()));
    }
}

// Data after the XML is left in the device for the caller to read.
void TestTemplateFormat::readerStopsAtTheFirstFD() {
    TReport report;
    report.Title = QStringLiteral("Short");
    // Two end marks follow the XML; only the first one ends the template.
    QByteArray data = Saved(report) + QByteArray("\xFDrest\xFDmore");
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    TReport loaded;
    LoadTemplate(loaded, buffer);
    QCOMPARE(loaded.Title, QStringLiteral("Short"));
    // Reading stops right after the first 0xFD, so the second one is still part of what remains.
    QCOMPARE(buffer.readAll(), QByteArray("rest\xFDmore"));
}

// Each row gives bytes that must fail to load and a piece of text the error message must contain.
void TestTemplateFormat::damagedTemplates_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("reason");
    // Opens the report and a page, so the rows below fail inside page content.
    const QByteArray page = "<report title='t'><page>";
    QTest::newRow("empty") << QByteArray() << "holds no report";
    QTest::newRow("not xml") << QByteArray("\x00\x01garbage", 9) << "damaged";
    QTest::newRow("other root") << QByteArray("<gradebook/>") << "not a report template";
    QTest::newRow("cut short") << page + "<text x='1'><line>abc"
                               << "damaged";
    // The message quotes the rejected value and names the attribute.
    QTest::newRow("bad number") << page + "<text x='1e9'/></page></report>"
                                << "\"1e9\" is not a valid x";
    // 2147483648 is one more than the largest 32-bit signed int, so a size that overflows int is
    // refused.
    QTest::newRow("huge size") << page + "<text w='2147483648'/></page></report>"
                               << "is not a valid w";
    QTest::newRow("bad kind") << page + "<band kind='Sideways'/></page></report>"
                              << "\"Sideways\" is not a kind of band";
    QTest::newRow("bad colour") << page + "<text color='blue'/></page></report>"
                                << "is not a colour";
    QTest::newRow("bad orientation")
        << QByteArray("<report><page orientation='up'/></report>") << "is not an orientation";
    QTest::newRow("bad flag") << QByteArray("<report twoPass='2'/>") << "is not a valid twoPass";
    QTest::newRow("bad base64") << page + "<picture>%%%%</picture></page></report>"
                                << "base64";
    // Valid base64 whose decoded bytes are not a picture.
    QTest::newRow("no picture") << page + "<picture>aGVsbG8=</picture></page></report>"
                                << "picture is damaged";
    // A version number above the one this reader knows.
    QTest::newRow("newer") << QByteArray("<report version='2'/>") << "newer version";
    // The page element is closed by the report's end tag.
    QTest::newRow("mismatched") << page + "</report>"
                                << "damaged";
}

// Besides the message, a failed load must leave the target report exactly as it was before.
void TestTemplateFormat::damagedTemplates() {
    QFETCH(QByteArray, data);
    QFETCH(QString, reason);
    TReport report;
    report.Title = QStringLiteral("Before");
    report.AddPage();
    try {
        Load(report, data);
        QFAIL("a damaged template was accepted");
    } catch (const TReportError& e) {
        QVERIFY2(e.Message().contains(reason), qPrintable(e.Message()));
        QVERIFY2(e.Message().startsWith(QStringLiteral("The report template is damaged")),
                 qPrintable(e.Message()));
    }
    // The title and the single page set before the load are still there after it failed.
    QCOMPARE(report.Title, QStringLiteral("Before"));
    QCOMPARE(report.PageCount(), 1);
}

// Every cut and many changed bytes of a full template either load or give the damaged
// template error.
void TestTemplateFormat::damagedCopiesLoadOrFailCleanly() {
    // Damages a full template in many ways; any outcome but a clean load or the damaged-template
    // error fails the test.
    TReport report;
    FillReport(report);
    const QByteArray good = Saved(report);
    int failures = 0;
    const auto attempt = [&](const QByteArray& data) {
        TReport loaded;
        try {
            Load(loaded, data);
        } catch (const TReportError& e) {
            QVERIFY2(e.Message().startsWith(QLatin1String("The report template is damaged")),
                     qPrintable(e.Message()));
            ++failures;
        }
    };
    // Every prefix whose length is a multiple of 7, starting with the empty one.
    for (qsizetype cut = 0; cut < good.size(); cut += 7) attempt(good.left(cut));
    // Replacement bytes: markup and entity characters, digits, letters, a UTF-8 lead byte, 0xFF
    // and a control byte.
    const QByteArray bytes("<>\"'=&;#x0 -9aZ\xC3\xFF\x01/");
    for (qsizetype at = 0; at < good.size(); at += 5)
        attempt(QByteArray(good).replace(at, 1, bytes.mid(at % bytes.size(), 1)));
    // With 700 bytes there are 100 cuts and at least 101 failures are needed, so nearly every cut
    // must be refused, and some changed bytes as well.
    QVERIFY(failures > good.size() / 7);
}

void TestTemplateFormat::charactersXmlCannotHoldAreLeftOut() {
    TReport report;
    // The literal is split so the hex escape \x01 ends before "b"; written together, C++ would
    // read \x01b as one escape.
    report.Title = QStringLiteral(
                       "a\x01"
                       "b") +
                   QChar(0xD800) + QStringLiteral("c");
    report.AddPage().AddMemo(QRect()).Lines << QStringLiteral("x\x1Fy");
    TReport loaded;
    Load(loaded, Saved(report));
    // The control character and the lone surrogate are dropped, and the other characters are kept
    // in order.
    QCOMPARE(loaded.Title, QStringLiteral("abc"));
    QCOMPARE(static_cast<TMemoView&>(loaded.Page(0).Object(0)).Lines.at(0), QStringLiteral("xy"));
}

void TestTemplateFormat::failedSaveSaysWhy() {
    TReport report;
    const QString path = dir_.filePath(QStringLiteral("no such folder/report.tqr"));
    try {
        SaveTemplateFile(report, path);
        QFAIL("a save into a missing folder reported success");
    } catch (const TReportError& e) {
        QVERIFY2(e.Message().contains(path), qPrintable(e.Message()));
    }
    // A failed save leaves no file at the target path.
    QVERIFY(!QFile::exists(path));
}

// Each decoded picture takes its pixels from the budget; one that does not fit is refused with
// a message that says so, taking nothing.
void TestTemplateFormat::picturesShareOneMemoryBudget() {
    // A budget of 1000 bytes of decoded pixels shared by all pictures decoded through it.
    TPictureBudget budget(1000);
    const QByteArray alpha = Png(QSize(10, 10), QImage::Format_ARGB32);  // 400 bytes decoded
    QString error;
    // The first 400 bytes.
    QVERIFY(TPicture::FromData(alpha, &error, &budget));
    // 800 bytes in all, still within the budget.
    QVERIFY(TPicture::FromData(alpha, &error, &budget));
    QVERIFY(!budget.Exceeded());
    // A third copy would make 1200 bytes, over 1000, so it is refused.
    QVERIFY(!TPicture::FromData(alpha, &error, &budget));
    QVERIFY(budget.Exceeded());
    // The message names 128 MB whatever the size of this budget.
    QVERIFY2(error.contains(QStringLiteral("more than 128 MB of memory")), qPrintable(error));
    // Loads after the refusal, so the refused picture took nothing from the budget: at one byte a
    // pixel, 100 bytes brings the total to 900 of 1000.
    QVERIFY(TPicture::FromData(Png(QSize(10, 10), QImage::Format_Grayscale8), &error, &budget));
    QVERIFY2(TPicture::FromData(kSvg, &error, &budget), "drawings take no pixels");
}

// 65 bytes announcing 8,000 x 8,000 pixels, a quarter of a gigabyte decoded: refused before a
// pixel is read, and not as a damaged file.
void TestTemplateFormat::templateOfHugePicturesIsRefused() {
    const QByteArray huge(
        "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x1f\x40"
        "\x00\x00\x1f\x40\x08\x06\x00\x00\x00\x06\xf1\xad\xf4\x00\x00\x00\x08\x49\x44\x41"
        "\x54\x78\x9c\x03\x00\x00\x00\x00\x01\x48\x06\x89\xd2\x00\x00\x00\x00\x49\x45\x4e"
        "\x44\xae\x42\x60\x82",
        65);
    // The PNG goes base64-encoded into a picture element, as the template format stores pictures.
    const QByteArray xml =
        "<report><page><picture>" + huge.toBase64() + "</picture></page></report>";
    TReport report;
    try {
        Load(report, xml);
        QFAIL("a template of huge pictures was accepted");
    } catch (const TReportError& e) {
        // The whole message is compared: this refusal gives its own text, not the damaged-template
        // message.
        QCOMPARE(e.Message(), QStringLiteral("The pictures need more than 128 MB of memory once "
                                             "decoded; use smaller pictures."));
    }
    // The failed load added no pages.
    QCOMPARE(report.PageCount(), 0);
}

QTEST_MAIN(TestTemplateFormat)
#include "tst_template_format.moc"
