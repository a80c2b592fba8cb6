// The report model and the page operations of the designer: band lookup, links of objects to
// their bands, the order of the object list, margins, regions, copies and paper.

#include <QtTest>

#include "paper.h"
#include "report_printing.h"
#include "report.h"

using namespace tq;

namespace {

// A crosstab page: page header, master header/data/footer rows and three cross columns.
struct CrosstabPage {
    TReportPage page;
    TBandView* header;
    TBandView* masterData;
    TBandView* crossHeader;
    TBandView* crossData;
    TBandView* crossFooter;

    // Master rows start at y 60, 90 and 110 with heights 30, 20 and 20, ending at 130. The cross
    // columns also start at y 60 with height 70, so they cover exactly those rows and never reach
    // the page header, which ends at y 60.
    CrosstabPage() {
        header = &page.AddBand(TBandKind::bkPageHeader, QRect(20, 20, 700, 40));
        page.AddBand(TBandKind::bkMasterHeader, QRect(20, 60, 700, 30));
        masterData = &page.AddBand(TBandKind::bkMasterData, QRect(20, 90, 700, 20));
        page.AddBand(TBandKind::bkMasterFooter, QRect(20, 110, 700, 20));
        // The columns lie side by side: header from x 20 (width 150), data from x 170 (width 40)
        // and footer from x 210 (width 60).
        crossHeader = &page.AddBand(TBandKind::bkCrossHeader, QRect(20, 60, 150, 70));
        crossData = &page.AddBand(TBandKind::bkCrossData, QRect(170, 60, 40, 70));
        crossFooter = &page.AddBand(TBandKind::bkCrossFooter, QRect(210, 60, 60, 70));
    }
};

}  // namespace

class TestReportModel : public QObject {
    Q_OBJECT

  private slots:
    void findBandCountsBandsOfOneKind();
    void linksObjectsToTheirRowAndColumn();
    void extractingABandClearsLinksToIt();
    void reorderPutsBandsFirst();
    void marginSettersMoveObjects();
    void marginEdgesWithoutMargins();
    void regionsWidenByTheFrame();
    void cloneCopiesEverythingButLinks();
    void assignAcrossClassesCopiesTheCommonPart();
    void changePaper_data();
    void changePaper();
    void paperListEndsWithTheCustomSize();
    void bandTitleFallsBackToTheKindName();
    void twoPassesWhenTheEngineTotalIsUsed();
};

// The second argument of FindBand is a zero-based index among bands of that kind only. The memo
// between them is not counted, and index 2 gives null because just two master data bands exist.
void TestReportModel::findBandCountsBandsOfOneKind() {
    TReportPage page;
    auto& first = page.AddBand(TBandKind::bkMasterData, QRect(0, 0, 10, 10));
    page.AddMemo(QRect(0, 0, 5, 5));
    auto& second = page.AddBand(TBandKind::bkMasterData, QRect(0, 10, 10, 10));
    QCOMPARE(page.FindBand(TBandKind::bkMasterData), &first);
    QCOMPARE(page.FindBand(TBandKind::bkMasterData, 1), &second);
    QVERIFY(!page.FindBand(TBandKind::bkMasterData, 2));
    QVERIFY(!page.HasBand(TBandKind::bkGroupHeader));
}

// Each object gets HorzBand from the row and CrossBand from the column that hold it. For example,
// the cell at (172, 92) lies in the data row (y 90 to 110) and in the data column (x 170 to 210).
void TestReportModel::linksObjectsToTheirRowAndColumn() {
    CrosstabPage c;
    auto& title = c.page.AddMemo(QRect(180, 25, 100, 20));  // page header, above a cross column
    auto& cell = c.page.AddMemo(QRect(172, 92, 30, 16));
    // x 22 lies inside the cross header column (x 20 to 170).
    auto& name = c.page.AddMemo(QRect(22, 92, 100, 16));
    auto& outside = c.page.AddMemo(QRect(22, 900, 100, 16));
    // The overlay covers the whole 774 × 1001 page, yet the memo at y 900, below every row, gets
    // no link from it.
    c.page.AddBand(TBandKind::bkOverlay, QRect(0, 0, 774, 1001));
    c.page.LinkObjectsToBands();
    QCOMPARE(title.HorzBand, c.header);
    QVERIFY2(!title.CrossBand, "a cross column does not reach into the page header");
    QCOMPARE(cell.HorzBand, c.masterData);
    QCOMPARE(cell.CrossBand, c.crossData);
    QCOMPARE(name.CrossBand, c.crossHeader);
    QVERIFY2(!outside.HorzBand && !outside.CrossBand, "the overlay band takes no links");
}

// Deleting the cross data band clears the CrossBand pointer to it and leaves the memo's row link
// in place.
void TestReportModel::extractingABandClearsLinksToIt() {
    CrosstabPage c;
    auto& cell = c.page.AddMemo(QRect(172, 92, 30, 16));
    c.page.LinkObjectsToBands();
    c.page.Delete(c.page.IndexOf(c.crossData));
    QVERIFY(!cell.CrossBand);
    QCOMPARE(cell.HorzBand, c.masterData);
}

// The expected order puts the overlay first. The other bands follow as page header, master data,
// cross data, even though cross data was added before the header. Memos come last, in the order
// they were added.
void TestReportModel::reorderPutsBandsFirst() {
    TReportPage page;
    auto& memo1 = page.AddMemo(QRect());
    auto& cross = page.AddBand(TBandKind::bkCrossData, QRect());
    auto& header = page.AddBand(TBandKind::bkPageHeader, QRect());
    auto& memo2 = page.AddMemo(QRect());
    auto& overlay = page.AddBand(TBandKind::bkOverlay, QRect());
    auto& data = page.AddBand(TBandKind::bkMasterData, QRect());
    page.ReorderObjects();
    const std::vector<TView*> expected = {&overlay, &header, &data, &cross, &memo1, &memo2};
    for (int i = 0; i < page.Count(); ++i)
        QVERIFY2(&page.Object(i) == expected[static_cast<std::size_t>(i)],
                 qPrintable(QStringLiteral("object %1 out of place").arg(i)));
}

// With P as the printer's left margin, memo.x goes 100, then 100 + 50 − P, then 100 − P. Objects
// shift by the change in the margin value, which starts at P. LeftEdge at margin 0 falls back to P
// rather than 0.
void TestReportModel::marginSettersMoveObjects() {
    TReportPage page;
    auto& memo = page.AddMemo(QRect(100, 120, 50, 20));
    page.SetLeftMargin(50);
    QCOMPARE(page.LeftMargin(), 50);
    QCOMPARE(page.LeftEdge(), 50);
    // The printer's margin was the old edge.
    QCOMPARE(memo.x, 100 + 50 - PrinterMargins().left());
    page.SetLeftMargin(0);
    QVERIFY2(memo.x == 100 - PrinterMargins().left(), "0 moves objects left by the old edge");
    QCOMPARE(page.LeftEdge(), PrinterMargins().left());
    page.SetTopMargin(40);
    QCOMPARE(memo.y, 120 + 40 - PrinterMargins().top());
    // Right and bottom margins leave x unchanged and only pull RightEdge and BottomEdge in from
    // the page's width and height.
    page.SetRightMargin(30);
    page.SetBottomMargin(60);
    QCOMPARE(memo.x, 100 - PrinterMargins().left());
    QCOMPARE(page.RightEdge(), page.Width() - 30);
    QCOMPARE(page.BottomEdge(), page.Height() - 60);
}

// With UseMargins off, PrintableRect ignores the 40-unit margins.
void TestReportModel::marginEdgesWithoutMargins() {
    TReportPage page;
    page.SetMargins(QMargins(40, 40, 40, 40));
    page.UseMargins = false;
    QCOMPARE(page.PrintableRect(), QRect(0, 0, page.Width(), page.Height()));
}

// A 4-wide frame on the left and top moves only those sides out by 2, from (50, 60)–(149, 99) to
// (48, 58)–(149, 99). The extended region here is 10 wider again on every side.
void TestReportModel::regionsWidenByTheFrame() {
    TMemoView memo;
    memo.SetRect(QRect(50, 60, 100, 40));
    memo.FrameWidth = 4;
    memo.FrameSides = kFrameLeft | kFrameTop;
    QCOMPARE(memo.NormalRegion(), QRect(QPoint(48, 58), QPoint(149, 99)));
    QCOMPARE(memo.ExtendedRegion(), QRect(QPoint(38, 48), QPoint(159, 109)));
    memo.FrameSides = 0;
    QCOMPARE(memo.NormalRegion(), memo.Rect());
}

void TestReportModel::cloneCopiesEverythingButLinks() {
    CrosstabPage c;
    auto& memo = c.page.AddMemo(QRect(172, 92, 30, 16));
    memo.Lines = QStringList{QStringLiteral("[Grade Entry]"), QStringLiteral("second")};
    // SetFontName cuts the name to kMaxFontNameLength characters, as the size check on the
    // original memo below shows.
    memo.SetFontName(QStringLiteral("A font name far longer than thirty-one characters"));
    memo.FontSize = 14;
    memo.FontStyle = kFontBold | kFontUnderline;
    memo.FontColor = Qt::blue;
    memo.Alignment = kAlignCenter | kAlignBottom | kAlignRotated;
    memo.Flags = kMemoWordWrap | kMemoStretched;
    memo.FrameSides = kFrameAll;
    memo.FrameWidth = 3;
    memo.FrameColor = Qt::red;
    memo.FillColor = Qt::yellow;
    memo.Selected = true;
    // The memo is linked before cloning, so the last check shows the links are left out of the
    // copy.
    c.page.LinkObjectsToBands();
    const auto copy = memo.Clone();
    const auto& same = static_cast<const TMemoView&>(*copy);
    QCOMPARE(memo.FontName.size(), kMaxFontNameLength);
    QCOMPARE(same.Rect(), memo.Rect());
    QCOMPARE(same.Lines, memo.Lines);
    QCOMPARE(same.FontName, memo.FontName);
    QCOMPARE(same.FontSize, 14);
    QCOMPARE(same.FontStyle, memo.FontStyle);
    QCOMPARE(same.FontColor, memo.FontColor);
    QCOMPARE(same.Alignment, memo.Alignment);
    QCOMPARE(same.Flags, memo.Flags);
    QCOMPARE(same.FrameSides, kFrameAll);
    QCOMPARE(same.FrameWidth, 3);
    QCOMPARE(same.FrameColor, memo.FrameColor);
    QCOMPARE(same.FillColor, memo.FillColor);
    QVERIFY(same.Selected);
    QVERIFY2(!same.HorzBand && !same.CrossBand, "a copy belongs to no page yet");

    const auto band = c.crossData->Clone();
    QCOMPARE(static_cast<TBandView&>(*band).BandKind, TBandKind::bkCrossData);
}

// Assign from a picture copies the rectangle and fill colour and leaves the memo-only Lines as
// they were.
void TestReportModel::assignAcrossClassesCopiesTheCommonPart() {
    TMemoView memo;
    memo.Lines = QStringList{QStringLiteral("kept")};
    TPictureView picture;
    picture.SetRect(QRect(1, 2, 3, 4));
    picture.FillColor = Qt::green;
    memo.Assign(picture);
    QCOMPARE(memo.Rect(), QRect(1, 2, 3, 4));
    QCOMPARE(memo.FillColor, QColor(Qt::green));
    QCOMPARE(memo.Lines, QStringList{QStringLiteral("kept")});
}

// Letter (code 1) is 774 × 1001 and landscape swaps the two. Custom takes the 500 × 600 passed in.
// An unknown code returns false yet still leaves the page as custom at 500 × 600.
void TestReportModel::changePaper_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("expectedCode");
    QTest::addColumn<QSize>("expectedPage");
    QTest::addColumn<bool>("taken");
    QTest::newRow("letter") << 1 << 0 << 1 << QSize(774, 1001) << true;
    QTest::newRow("letter landscape") << 1 << 1 << 1 << QSize(1001, 774) << true;
    QTest::newRow("a4") << 9 << 0 << 9 << QSize(752, 1064) << true;
    QTest::newRow("custom") << kCustomPaper << 0 << kCustomPaper << QSize(500, 600) << true;
    QTest::newRow("unknown code") << 9999 << 0 << kCustomPaper << QSize(500, 600) << false;
}

void TestReportModel::changePaper() {
    QFETCH(int, code);
    QFETCH(int, orientation);
    QFETCH(int, expectedCode);
    QFETCH(QSize, expectedPage);
    QFETCH(bool, taken);
    // With a printer installed, the sizes come from it and the expected values would not hold.
    if (!InstalledPrinters().isEmpty()) QSKIP("the paper list comes from an installed printer");
    TReportPage page;
    QCOMPARE(page.ChangePaper(code, 500, 600, static_cast<TOrientation>(orientation)), taken);
    QCOMPARE(page.PaperCode(), expectedCode);
    QCOMPARE(QSize(page.Width(), page.Height()), expectedPage);
}

void TestReportModel::paperListEndsWithTheCustomSize() {
    const auto papers = PaperSizes();
    QVERIFY(papers.size() > 1);
    // The loop below stops before this last entry, whose width and height are not checked.
    QCOMPARE(papers.back().Code, kCustomPaper);
    for (std::size_t i = 0; i + 1 < papers.size(); ++i)
        QVERIFY2(papers[i].Width > 0 && papers[i].Height > 0, qPrintable(papers[i].Name));
}

// With no OnBandTitle handler, BandTitle gives the kind's name. Once a handler is set, its text is
// used for the kinds given.
void TestReportModel::bandTitleFallsBackToTheKindName() {
    TReport report;
    QCOMPARE(report.BandTitle(TBandKind::bkMasterData), QStringLiteral("MasterData"));
    report.OnBandTitle = [](TBandKind first, TBandKind second) {
        return BandKindName(first) + QLatin1Char('/') + BandKindName(second);
    };
    QCOMPARE(report.BandTitle(TBandKind::bkCrossData, TBandKind::bkMasterHeader),
             QStringLiteral("CrossData/MasterHeader"));
    // The loop runs up to kBandKindCount inclusive and checks that BandKindFromName undoes
    // BandKindName for each value.
    for (int i = 0; i <= kBandKindCount; ++i) {
        const auto kind = static_cast<TBandKind>(i);
        QCOMPARE(BandKindFromName(BandKindName(kind)), kind);
    }
}

void TestReportModel::twoPassesWhenTheEngineTotalIsUsed() {
    TReport report;
    auto& memo = report.AddPage().AddMemo(QRect(0, 0, 10, 10));
    memo.Lines = QStringList{QStringLiteral("Page [PAGE#]")};
    // [PAGE#] alone needs one pass. Appending [TotalPages] to the same memo turns NeedsTwoPasses
    // on.
    QVERIFY(!report.NeedsTwoPasses());
    memo.Lines << QStringLiteral("of [TotalPages]");
    QVERIFY(report.NeedsTwoPasses());
}

QTEST_MAIN(TestReportModel)
#include "tst_report_model.moc"
