// Preparation of reports: page bands on every page, master and group bands, new page on group,
// group footers kept with their last row, page numbers within groups, crosstabs across pages,
// two passes for the page total, word wrap and stretching, page breaks, names the engine
// answers, events, columns, cancelling and failures.

#include <QtTest>

#include "report.h"
#include "report_builder.h"
#include "text_layout.h"

using namespace tq;

namespace {

// Printable frame of every page: x runs from 40 to 733 (694 units across) and y from 40 to 960
// (921 units down), so a rect whose bottom() + 1 equals kBottom touches the lower edge.
constexpr int kLeft = 40;
constexpr int kRight = 734;
constexpr int kTop = 40;
constexpr int kBottom = 961;

// A one-page report over two counted datasets, "Rows" and "Cols". Names answered: [Row] the
// row number, [Col] "G" and the column number, [Cell] "S<row>G<col>", [Group] "G" and the row
// number divided by the group size, [Total] the page total the engine knows.
struct Fixture {
    // The report is declared before page because members are built in declaration order and page
    // is bound to the page that report.AddPage() returns in the initializer list.
    TReport report;
    TCountedDataset rows;
    TCountedDataset cols;
    TReportPage& page;
    // Read by the OnGetValue lambda at each lookup, not at construction, so tests may change it
    // after building the fixture and before Prepare.
    int groupSize = 3;
    // Top of the next band that Band() will place; it starts at the printable top and grows by
    // each band's height.
    int nextY = kTop;

    explicit Fixture(int rowCount, int colCount = 0)
        : rows(rowCount), cols(colCount), page(report.AddPage()) {
        // QMargins takes left, top, right and bottom; the right and bottom margins are measured
        // back from the page edges so the printable area ends at kRight and kBottom.
        page.SetMargins(QMargins(kLeft, kTop, page.Width() - kRight, page.Height() - kBottom));
        report.AddDataset(QStringLiteral("Rows"), &rows);
        report.AddDataset(QStringLiteral("Cols"), &cols);
        // The lambda captures this and reads the datasets' current RecNo on every call, so each
        // answer reflects the row and column being printed; a name it does not match leaves value
        // unset, which lets the engine answer its own names or warn.
        report.OnGetValue = [this](const QString& name, std::optional<QString>& value) {
            if (name == QLatin1String("Row")) value = QString::number(rows.RecNo());
            if (name == QLatin1String("Col")) value = QStringLiteral("G%1").arg(cols.RecNo());
            if (name == QLatin1String("Cell"))
                value = QStringLiteral("S%1G%2").arg(rows.RecNo()).arg(cols.RecNo());
            // Integer division groups consecutive rows: with groupSize 3, rows 0 to 2 give "G0",
            // and row 4 gives 4 / 3 = 1, "G1".
            if (name == QLatin1String("Group"))
                value = QStringLiteral("G%1").arg(rows.RecNo() / groupSize);
            if (name == QLatin1String("Total"))
                value = QString::number(report.PrintState.TotalPages);
        };
    }

    // A horizontal band below the previous one, across the printable width.
    TBandView& Band(TBandKind kind, int height, const QString& dataset = {}) {
        // Example: the first band of height 30 spans y 40 to 69 and moves nextY to 70, so the next
        // band starts right below it.
        auto& band = page.AddBand(kind, QRect(kLeft, nextY, kRight - kLeft, height));
        band.DataSet = dataset;
        nextY += height;
        return band;
    }

    TMemoView& Text(const TView& band, const QString& text, int dx = 0, int width = 200) {
        // The memo takes the band's top and full height; dx shifts it right from the band's left
        // edge.
        auto& memo = page.AddMemo(QRect(band.x + dx, band.y, width, band.dy));
        // Each '\n' becomes a separate line, which ItemText later joins back.
        memo.Lines = text.split(QLatin1Char('\n'));
        return memo;
    }

    TPrepareResult Prepare() {
        TPrepareOptions options;
        // A fixed clock makes names such as [DATE] and [time] give the same text on every run, so
        // namesTheEngineAnswers can compare them with the locale's formatting of this moment.
        options.Now = QDateTime(QDate(2024, 3, 5), QTime(14, 30));
        return PrepareReport(report, options);
    }
};

// Joins with '\n', the reverse of Fixture::Text's split, so a prepared item compares equal to the
// text it was built from.
QString ItemText(const TPreparedItem& item) { return item.Lines.join(QLatin1Char('\n')); }

QStringList PageTexts(const TPreparedPage& page) {
    QStringList texts;
    for (const TPreparedItem& item : page.Items) texts << ItemText(item);
    return texts;
}

QStringList AllTexts(const TPreparedReport& report) {
    QStringList texts;
    for (const TPreparedPage& page : report.Pages) texts << PageTexts(page);
    return texts;
}

// Returns the first item whose text matches, or nullptr; the pointer refers into page.Items and is
// valid only while the prepared report lives.
const TPreparedItem* FindItem(const TPreparedPage& page, const QString& text) {
    for (const TPreparedItem& item : page.Items)
        if (ItemText(item) == text) return &item;
    return nullptr;
}

}  // namespace

// Each private slot is one QtTest case; crosstabAcrossPages_data supplies two rows, so
// crosstabAcrossPages runs once per row.
class TestReportBuilder : public QObject {
    Q_OBJECT

  private slots:
    void pageBandsOnEveryPageAndRowsBreakAcrossPages();
    void masterAndGroupBands();
    void newPageOnGroup();
    void headersRepeatOnContinuationPages();
    void headersStayWithTheirFirstRow();
    void groupFooterKeptWithItsLastRow();
    void pageNumbersWithinGroups();
    void emptyDatasetPrintsOnlyPageBands();
    void crosstabAcrossPages_data();
    void crosstabAcrossPages();
    void crosstabWithoutColumns();
    void twoPassesGiveThePageTotal();
    void wordWrapAndStretch();
    void objectsBelowStretchedTextMoveDown();
    void bandTallerThanThePageIsCut();
    void namesTheEngineAnswers();
    void eventsAndWorkingCopies();
    void columnsOfAPage();
    void overlayOnEveryPage();
    void unknownDataset();
    void cancelAndFailure();
    void pageLimit();
    void pageWithoutRoomForRows();
};

void TestReportBuilder::pageBandsOnEveryPageAndRowsBreakAcrossPages() {
    Fixture f(100);
    f.Text(f.Band(TBandKind::bkPageHeader, 30), QStringLiteral("Header [PAGE#]"));
    f.Text(f.Band(TBandKind::bkMasterData, 20, QStringLiteral("Rows")),
           QStringLiteral("Row [Row]"));
    f.Text(f.Band(TBandKind::bkPageFooter, 25), QStringLiteral("Page [PAGE#] of [TOTALPAGES]"));
    const TPrepareResult result = f.Prepare();
    QVERIFY2(result.Ok(), qPrintable(result.Error));
    const auto& pages = result.Prepared->Pages;
    const int count = result.Prepared->PageCount();
    // 921 units of printable height: 30 header, 25 footer, 43 rows of 20 a page.
    QCOMPARE(count, 3);
    QStringList rows;
    for (int p = 0; p < count; ++p) {
        const TPreparedPage& page = pages[static_cast<std::size_t>(p)];
        const QStringList texts = PageTexts(page);
        QCOMPARE(texts.first(), QStringLiteral("Header %1").arg(p + 1));
        QCOMPARE(texts.last(), QStringLiteral("Page %1 of %2").arg(p + 1).arg(count));
        // The header opens each page at the printable top and the footer ends at its last unit.
        QCOMPARE(page.Items.front().Rect.top(), kTop);
        QCOMPARE(page.Items.back().Rect.bottom() + 1, kBottom);
        const int footerTop = page.Items.back().Rect.top();
        for (const TPreparedItem& item : page.Items) {
            if (!ItemText(item).startsWith(QLatin1String("Row"))) continue;
            rows << ItemText(item);
            QVERIFY2(item.Rect.bottom() < footerTop, "a row overlaps the footer");
        }
        if (p + 1 < count) {
            // Items run header, rows, footer, so the second-to-last item is the page's last row;
            // on a full page another 20-unit row would cross the footer's top.
            const TPreparedItem& lastRow = page.Items[page.Items.size() - 2];
            QVERIFY2(lastRow.Rect.bottom() + 1 + 20 > footerTop, "a page broke too early");
        }
    }
    QCOMPARE(rows.size(), 100);
    // Rows must appear once each and in order across the page breaks.
    for (int i = 0; i < 100; ++i) QCOMPARE(rows.at(i), QStringLiteral("Row %1").arg(i));
}

void TestReportBuilder::masterAndGroupBands() {
    Fixture f(7);
    f.Text(f.Band(TBandKind::bkMasterHeader, 20), QStringLiteral("MH"));
    f.Text(f.Band(TBandKind::bkGroupHeader, 20, QStringLiteral("[Group]")),
           QStringLiteral("GH [Group]"));
    f.Text(f.Band(TBandKind::bkMasterData, 20, QStringLiteral("Rows")), QStringLiteral("D [Row]"));
    f.Text(f.Band(TBandKind::bkGroupFooter, 20), QStringLiteral("GF [Row]"));
    f.Text(f.Band(TBandKind::bkMasterFooter, 20), QStringLiteral("MF [Row]"));
    f.Text(f.Band(TBandKind::bkReportSummary, 20), QStringLiteral("Summary"));
    const TPrepareResult result = f.Prepare();
    QVERIFY(result.Ok());
    // With groupSize 3 the groups are rows 0 to 2, 3 to 5 and 6; the footers show the last row of
    // their group, because [Row] is read while the dataset still stands on that row.
    const QStringList expected = {"MH",    "GH G0", "D 0",  "D 1",    "D 2",  "GF 2",
                                  "GH G1", "D 3",   "D 4",  "D 5",    "GF 5", "GH G2",
                                  "D 6",   "GF 6",  "MF 6", "Summary"};
    QCOMPARE(AllTexts(*result.Prepared), expected);
    // Bands stack without gaps.
    const auto& items = result.Prepared->Pages[0].Items;
    for (std::size_t i = 1; i < items.size(); ++i)
        QCOMPARE(items[i].Rect.top(), items[i - 1].Rect.bottom() + 1);
}

void TestReportBuilder::newPageOnGroup() {
    Fixture f(7);
    f.Text(f.Band(TBandKind::bkPageHeader, 20), QStringLiteral("Page [PAGE#]"));
    // Setting NewPageAfter on the group header makes each following group start a page, giving one
    // page per group for the three groups here.
    auto& group = f.Band(TBandKind::bkGroupHeader, 20, QStringLiteral("[Group]"));
    group.NewPageAfter = true;
    f.Text(group, QStringLiteral("GH [Group]"));
    f.Text(f.Band(TBandKind::bkMasterData, 20, QStringLiteral("Rows")), QStringLiteral("D [Row]"));
    f.Text(f.Band(TBandKind::bkGroupFooter, 20), QStringLiteral("GF [Row]"));
    const TPrepareResult result = f.Prepare();
    QVERIFY(result.Ok());
    QCOMPARE(result.Prepared->PageCount(), 3);
    QCOMPARE(PageTexts(result.Prepared->Pages[0]),
             QStringList({"Page 1", "GH G0", "D 0", "D 1", "D 2", "GF 2"}));
    QCOMPARE(PageTexts(result.Prepared->Pages[1]),
             QStringList({"Page 2", "GH G1", "D 3", "D 4", "D 5", "GF 5"}));
    QCOMPARE(PageTexts(result.Prepared->Pages[2]), QStringList({"Page 3", "GH G2", "D 6", "GF 6"}));
}

void TestReportBuilder::headersRepeatOnContinuationPages() {
    Fixture f(60);
    // A group size above the row count keeps all 60 rows in one group, so only page breaks, not
    // group changes, can repeat the headers.
    f.groupSize = 100;
    f.Text(f.Band(TBandKind::bkMasterHeader, 20), QStringLiteral("MH"));
    f.Text(f.Band(TBandKind::bkGroupHeader, 20, QStringLiteral("[Group]")), QStringLiteral("GH"));
    f.Text(f.Band(TBandKind::bkMasterData, 20, QStringLiteral("Rows")), QStringLiteral("D [Row]"));
    const TPrepareResult result = f.Prepare();
    QVERIFY(result.Ok());
    // Page 1 holds MH 20 + GH 20 and (921 - 40) / 20 = 44 rows, so row 44 opens page 2.
    QCOMPARE(result.Prepared->PageCount(), 2);
    const QStringList second = PageTexts(result.Prepared->Pages[1]);
    QCOMPARE(second.mid(0, 3), QStringList({"MH", "GH", "D 44"}));

    // The same fixture is prepared again, so changing band flags between runs is enough to compare
    // the two results.
    f.page.FindBand(TBandKind::bkMasterHeader)->RepeatOnNewPage = false;
    f.page.FindBand(TBandKind::bkGroupHeader)->RepeatOnNewPage = false;
    const TPrepareResult plain = f.Prepare();
    QCOMPARE(PageTexts(plain.Prepared->Pages[1]).first(), QStringLiteral("D 44"));
}

// 46 rows of 20 fill the page to its last unit: the footer that kept together cannot follow
// alone, so the last row goes with it.
void TestReportBuilder::groupFooterKeptWithItsLastRow() {
    // 46 rows of 20 use 920 of the 921 units, leaving 1 unit, less than the 40-unit footer needs.
    Fixture f(46);
    f.Text(f.Band(TBandKind::bkMasterData, 20, QStringLiteral("Rows")), QStringLiteral("D [Row]"));
    auto& footer = f.Band(TBandKind::bkGroupFooter, 40);
    f.Text(footer, QStringLiteral("GF"));
    const TPrepareResult loose = f.Prepare();
    QVERIFY(loose.Ok());
    // Without KeepTogether the footer moves alone to a second page.
    QCOMPARE(PageTexts(loose.Prepared->Pages.back()), QStringList{"GF"});

    footer.KeepTogether = true;
    const TPrepareResult kept = f.Prepare();
    QVERIFY(kept.Ok());
    QCOMPARE(kept.Prepared->PageCount(), 2);
    QCOMPARE(PageTexts(kept.Prepared->Pages[0]).last(), QStringLiteral("D 44"));
    QCOMPARE(PageTexts(kept.Prepared->Pages[1]), QStringList({"D 45", "GF"}));
}

// A group of 60 rows takes two pages, the last group of 30 one: each page says where it stands
// in its own group, in the page header and footer alike.
void TestReportBuilder::pageNumbersWithinGroups() {
    Fixture f(90);
    // Groups of 60 over 90 rows: G0 is rows 0 to 59 and G1 rows 60 to 89.
    f.groupSize = 60;
    f.Text(f.Band(TBandKind::bkPageHeader, 20), QStringLiteral("H [GROUPPAGE#]/[GROUPTOTALPAGES]"));
    auto& group = f.Band(TBandKind::bkGroupHeader, 20, QStringLiteral("[Group]"));
    group.NewPageAfter = true;
    f.Text(f.Band(TBandKind::bkMasterData, 20, QStringLiteral("Rows")), QStringLiteral("D [Row]"));
    // The group footer band carries no memo, so each page's first and last texts are the page
    // header and footer.
    f.Band(TBandKind::bkGroupFooter, 20);
    f.Text(f.Band(TBandKind::bkPageFooter, 20),
           QStringLiteral("F [GROUPPAGE#]/[GROUPTOTALPAGES] [PAGE#]/[TOTALPAGES]"));
    const TPrepareResult result = f.Prepare();
    QVERIFY(result.Ok());
    QStringList numbers;
    for (const TPreparedPage& page : result.Prepared->Pages) {
        const QStringList texts = PageTexts(page);
        numbers << texts.first() + QLatin1Char(' ') + texts.last();
    }
    // Page 1 fits (921 - 20 - 20 - 20) / 20 = 43 rows of G0, page 2 the other 17, and NewPageAfter
    // puts G1 on page 3 alone.
    QCOMPARE(numbers, QStringList({"H 1/2 F 1/2 1/3", "H 2/2 F 2/2 2/3", "H 1/1 F 1/1 3/3"}));
}

void TestReportBuilder::headersStayWithTheirFirstRow() {
    // 11 + 2 x (20 + 20 x 20 + 20) units leave 30: room for a group header, not for its row.
    Fixture f(60);
    f.groupSize = 20;
    f.Text(f.Band(TBandKind::bkMasterHeader, 11), QStringLiteral("MH"));
    f.Text(f.Band(TBandKind::bkGroupHeader, 20, QStringLiteral("[Group]")),
           QStringLiteral("GH [Group]"));
    f.Text(f.Band(TBandKind::bkMasterData, 20, QStringLiteral("Rows")), QStringLiteral("D [Row]"));
    f.Text(f.Band(TBandKind::bkGroupFooter, 20), QStringLiteral("GF [Row]"));
    const TPrepareResult result = f.Prepare();
    QVERIFY(result.Ok());
    // The header of group G2 would fit in the 30 units left but its first row would not, so both
    // move to page 2.
    QCOMPARE(PageTexts(result.Prepared->Pages[0]).last(), QStringLiteral("GF 39"));
    // The master header repeats at the top of page 2 before the moved group header.
    QCOMPARE(PageTexts(result.Prepared->Pages[1]).mid(0, 3), QStringList({"MH", "GH G2", "D 40"}));

    // 20 + 45 x 20 units leave 1: the footer goes on with its group's header.
    Fixture g(45);
    g.groupSize = 100;
    g.Text(g.Band(TBandKind::bkGroupHeader, 20, QStringLiteral("[Group]")),
           QStringLiteral("GH [Group]"));
    g.Text(g.Band(TBandKind::bkMasterData, 20, QStringLiteral("Rows")), QStringLiteral("D [Row]"));
    g.Text(g.Band(TBandKind::bkGroupFooter, 20), QStringLiteral("GF [Row]"));
    const TPrepareResult footer = g.Prepare();
    QCOMPARE(footer.Prepared->PageCount(), 2);
    // The footer does not fit in the 1 unit left, and on its new page the group header is printed
    // again before it.
    QCOMPARE(PageTexts(footer.Prepared->Pages[1]), QStringList({"GH G0", "GF 44"}));
}

void TestReportBuilder::emptyDatasetPrintsOnlyPageBands() {
    Fixture f(0);
    f.Text(f.Band(TBandKind::bkPageHeader, 20), QStringLiteral("Header"));
    f.Text(f.Band(TBandKind::bkMasterHeader, 20), QStringLiteral("MH"));
    f.Text(f.Band(TBandKind::bkMasterData, 20, QStringLiteral("Rows")), QStringLiteral("D"));
    f.Text(f.Band(TBandKind::bkMasterFooter, 20), QStringLiteral("MF"));
    f.Text(f.Band(TBandKind::bkPageFooter, 20), QStringLiteral("Footer"));
    const TPrepareResult result = f.Prepare();
    QVERIFY(result.Ok());
    // With zero rows, the master header and footer are dropped along with the data band, and only
    // the page bands print.
    QCOMPARE(AllTexts(*result.Prepared), QStringList({"Header", "Footer"}));
}

void TestReportBuilder::crosstabAcrossPages_data() {
    QTest::addColumn<bool>("repeatHeader");
    QTest::newRow("cross header repeated") << true;
    QTest::newRow("cross header once") << false;
}

void TestReportBuilder::crosstabAcrossPages() {
    QFETCH(bool, repeatHeader);
    // 5 rows and 12 columns: the rows fit on one page vertically, so the second page comes only
    // from the columns overflowing across.
    Fixture f(5, 12);
    f.page.RepeatCrossHeader = repeatHeader;
    f.Text(f.Band(TBandKind::bkPageHeader, 20), QStringLiteral("Page [PAGE#]"));
    auto& header = f.Band(TBandKind::bkMasterHeader, 30);
    auto& data = f.Band(TBandKind::bkMasterData, 20, QStringLiteral("Rows"));
    auto& footer = f.Band(TBandKind::bkMasterFooter, 20);
    // The cross bands are vertical strips spanning the master header, data and footer, so each
    // memo sits where a strip meets a horizontal band.
    const int top = header.y;
    const int height = footer.Bottom() - top;
    auto& names = f.page.AddBand(TBandKind::bkCrossHeader, QRect(kLeft, top, 150, height));
    auto& grades = f.page.AddBand(TBandKind::bkCrossData, QRect(kLeft + 150, top, 60, height));
    grades.DataSet = QStringLiteral("Cols");
    auto& averages = f.page.AddBand(TBandKind::bkCrossFooter, QRect(kLeft + 210, top, 70, height));
    f.page.AddMemo(QRect(names.x, header.y, 150, header.dy)).Lines << QStringLiteral("Student");
    f.page.AddMemo(QRect(grades.x, header.y, 60, header.dy)).Lines << QStringLiteral("[Col]");
    f.page.AddMemo(QRect(averages.x, header.y, 70, header.dy)).Lines << QStringLiteral("Average");
    f.page.AddMemo(QRect(names.x, data.y, 150, data.dy)).Lines << QStringLiteral("S[Row]");
    f.page.AddMemo(QRect(grades.x, data.y, 60, data.dy)).Lines << QStringLiteral("[Cell]");
    f.page.AddMemo(QRect(averages.x, data.y, 70, data.dy)).Lines << QStringLiteral("Avg S[Row]");
    f.page.AddMemo(QRect(grades.x, footer.y, 60, footer.dy)).Lines << QStringLiteral("Mean [Col]");
    const TPrepareResult result = f.Prepare();
    QVERIFY2(result.Ok(), qPrintable(result.Error));
    QCOMPARE(result.Prepared->PageCount(), 2);

    // 694 units across: names 150, then 9 grades of 60 fit; the footer column does not.
    const TPreparedPage& first = result.Prepared->Pages[0];
    for (int col = 0; col < 9; ++col) {
        const TPreparedItem* title = FindItem(first, QStringLiteral("G%1").arg(col));
        QVERIFY2(title, qPrintable(QStringLiteral("no title of grade %1").arg(col)));
        // Each grade column is 60 wide and starts after the 150-unit names column; 150 + 9 x 60 =
        // 690 fits within 694, while a tenth column would need 750.
        QCOMPARE(title->Rect.left(), kLeft + 150 + 60 * col);
        const TPreparedItem* cell = FindItem(first, QStringLiteral("S4G%1").arg(col));
        QVERIFY(cell);
        QCOMPARE(cell->Rect.left(), kLeft + 150 + 60 * col);
        // Row 4's cells sit below the 30-unit master header and four 20-unit rows: 60 + 30 + 80 =
        // 170.
        QCOMPARE(cell->Rect.top(), top + 30 + 4 * 20);
    }
    QVERIFY(FindItem(first, QStringLiteral("S3")));
    QVERIFY(!FindItem(first, QStringLiteral("G9")));
    QVERIFY(!FindItem(first, QStringLiteral("Average")));
    // The master footer row prints under each grade column that is on the page.
    QVERIFY(FindItem(first, QStringLiteral("Mean G8")));

    const TPreparedPage& second = result.Prepared->Pages[1];
    QCOMPARE(PageTexts(second).first(), QStringLiteral("Page 2"));
    QCOMPARE(FindItem(second, QStringLiteral("Student")) != nullptr, repeatHeader);
    QCOMPARE(FindItem(second, QStringLiteral("S2")) != nullptr, repeatHeader);
    // Without a repeated cross header, the remaining columns start at the left margin instead of
    // after the names column.
    const int left = repeatHeader ? kLeft + 150 : kLeft;
    for (int col = 9; col < 12; ++col) {
        const TPreparedItem* cell = FindItem(second, QStringLiteral("S0G%1").arg(col));
        QVERIFY(cell);
        QCOMPARE(cell->Rect.left(), left + 60 * (col - 9));
    }
    const TPreparedItem* average = FindItem(second, QStringLiteral("Avg S4"));
    QVERIFY(average);
    // The averages column follows the three remaining grade columns: 3 x 60 = 180.
    QCOMPARE(average->Rect.left(), left + 180);
    // Columns already printed on page 1 do not appear again on page 2.
    QVERIFY(!FindItem(second, QStringLiteral("S0G8")));
}

void TestReportBuilder::crosstabWithoutColumns() {
    // The "Cols" dataset is empty, so the cross data band produces no columns.
    Fixture f(2, 0);
    auto& data = f.Band(TBandKind::bkMasterData, 20, QStringLiteral("Rows"));
    auto& names = f.page.AddBand(TBandKind::bkCrossHeader, QRect(kLeft, data.y, 150, 20));
    f.page.AddBand(TBandKind::bkCrossData, QRect(kLeft + 150, data.y, 60, 20)).DataSet =
        QStringLiteral("Cols");
    f.page.AddBand(TBandKind::bkCrossFooter, QRect(kLeft + 210, data.y, 70, 20));
    f.page.AddMemo(QRect(names.x, data.y, 150, 20)).Lines << QStringLiteral("S[Row]");
    f.page.AddMemo(QRect(kLeft + 150, data.y, 60, 20)).Lines << QStringLiteral("[Cell]");
    f.page.AddMemo(QRect(kLeft + 210, data.y, 70, 20)).Lines << QStringLiteral("Avg");
    const TPrepareResult result = f.Prepare();
    QVERIFY(result.Ok());
    QCOMPARE(AllTexts(*result.Prepared), QStringList({"S0", "Avg", "S1", "Avg"}));
    // With no data columns the footer column moves left into the place the first data column would
    // have taken.
    QCOMPARE(FindItem(result.Prepared->Pages[0], QStringLiteral("Avg"))->Rect.left(), kLeft + 150);
}

void TestReportBuilder::twoPassesGiveThePageTotal() {
    Fixture f(100);
    int reportStarts = 0;
    f.report.OnStartReport = [&] { ++reportStarts; };
    // The data band has no memo, so each page's only text is its footer.
    f.Band(TBandKind::bkMasterData, 30, QStringLiteral("Rows"));
    f.Text(f.Band(TBandKind::bkPageFooter, 20), QStringLiteral("[PAGE#]/[Total]"));
    const TPrepareResult one = f.Prepare();
    QCOMPARE(reportStarts, 1);
    // In one pass the engine does not yet know the page count, so [Total] reads 0.
    QCOMPARE(PageTexts(one.Prepared->Pages[0]), QStringList({"1/0"}));
    f.report.TwoPass = true;
    const TPrepareResult two = f.Prepare();
    // Counts accumulate over both runs: one start from the single pass, then two more from the
    // two-pass run.
    QCOMPARE(reportStarts, 3);
    // (921 - 20) / 30 gives 30 rows a page, so 100 rows take 30 + 30 + 30 + 10 on four pages.
    QCOMPARE(two.Prepared->PageCount(), 4);
    for (int p = 0; p < 4; ++p)
        QCOMPARE(PageTexts(two.Prepared->Pages[static_cast<std::size_t>(p)]),
                 QStringList({QStringLiteral("%1/4").arg(p + 1)}));
}

void TestReportBuilder::wordWrapAndStretch() {
    Fixture f(1);
    auto& data = f.Band(TBandKind::bkMasterData, 20, QStringLiteral("Rows"));
    const QString text = QStringLiteral("alpha beta gamma delta epsilon zeta eta theta iota kappa");
    auto& wrapped = f.Text(data, text, 0, 100);
    wrapped.Flags = kMemoWordWrap | kMemoStretched;
    f.Text(data, QStringLiteral("short"), 110, 100).Flags = kMemoStretched;
    f.Text(data, QStringLiteral("fixed"), 220, 100);
    f.Text(data, QStringLiteral("Supercalifragilisticexpialidocious"), 330, 60).Flags =
        kMemoWordWrap;
    f.Text(f.Band(TBandKind::bkReportSummary, 20), QStringLiteral("after"));
    const TPrepareResult result = f.Prepare();
    QVERIFY(result.Ok());
    const TPreparedPage& page = result.Prepared->Pages[0];
    const TPreparedItem& long1 = page.Items[0];
    QVERIFY2(long1.Lines.size() >= 3, qPrintable(ItemText(long1)));
    // Wrapping breaks only between words and keeps every word, so joining the lines with spaces
    // gives back the original text.
    QCOMPARE(long1.Lines.join(QLatin1Char(' ')), text);
    for (const QString& line : long1.Lines)
        QVERIFY2(TextWidth(long1.Style->Metrics, line) <= 100 - 2 * kTextPadX, qPrintable(line));
    const int grown = StretchedHeight(*long1.Style, static_cast<int>(long1.Lines.size()));
    QCOMPARE(long1.Rect.height(), grown);
    // The stretched memo beside it grows to the same height as the band, although its own text
    // needs one line.
    QCOMPARE(page.Items[1].Rect.height(), grown);
    // A memo without kMemoStretched keeps its designed height even when the band grows.
    QCOMPARE(page.Items[2].Rect.height(), 20);
    // A word wider than its frame stays whole, in a font small enough to fit.
    const TPreparedItem& word = page.Items[3];
    QCOMPARE(word.Lines, QStringList{"Supercalifragilisticexpialidocious"});
    // The word stays on one line; the font is reduced instead, compared here with the unchanged
    // fixed memo.
    QVERIFY(word.Style->Font.pixelSize() < page.Items[2].Style->Font.pixelSize());
    QVERIFY2(TextWidth(word.Style->Metrics, word.Lines.first()) <= 60 - 2 * kTextPadX,
             qPrintable(word.Style->Font.toString()));
    QCOMPARE(word.Rect.height(), 20);
    const TPreparedItem* after = FindItem(page, QStringLiteral("after"));
    // The data band grew to the wrapped memo's height, so the summary band starts that far below
    // the top.
    QCOMPARE(after->Rect.top(), kTop + grown);
}

// A heading that grows moves what lies below it (its points) down, not what stands beside it.
void TestReportBuilder::objectsBelowStretchedTextMoveDown() {
    Fixture f(1);
    auto& header = f.Band(TBandKind::bkReportSummary, 40);
    auto& heading = f.Text(header, QStringLiteral("one two three four five six seven eight"), 0, 60);
    // The heading starts 20 units tall inside a 40-unit band, so its wrapped lines make it grow.
    heading.dy = 20;
    heading.Flags = kMemoWordWrap | kMemoStretched;
    f.Text(header, QStringLiteral("beside"), 70, 60).dy = 20;
    auto& below = f.Text(header, QStringLiteral("below"), 0, 60);
    // The "below" memo starts where the heading ends and shares its left edge, so it lies below
    // the heading; "beside" shares only its top.
    below.y = header.y + 20;
    below.dy = 20;
    const TPrepareResult result = f.Prepare();
    QVERIFY(result.Ok());
    const TPreparedPage& page = result.Prepared->Pages[0];
    const TPreparedItem& stretched = page.Items[0];
    const int growth = stretched.Rect.height() - 20;
    QVERIFY2(growth > 0, qPrintable(ItemText(stretched)));
    QCOMPARE(FindItem(page, QStringLiteral("beside"))->Rect.top(), kTop);
    // Only the memo below the heading moves down, by exactly the heading's growth.
    QCOMPARE(FindItem(page, QStringLiteral("below"))->Rect.top(), kTop + 20 + growth);
}

void TestReportBuilder::bandTallerThanThePageIsCut() {
    Fixture f(2);
    auto& data = f.Band(TBandKind::bkMasterData, 20, QStringLiteral("Rows"));
    // 301 lines make each row taller than the page.
    f.Text(data, QStringLiteral("line\n").repeated(300) + QStringLiteral("end")).Flags =
        kMemoStretched;
    f.Text(f.Band(TBandKind::bkPageFooter, 20), QStringLiteral("footer"));
    const TPrepareResult result = f.Prepare();
    QVERIFY(result.Ok());
    QCOMPARE(result.Prepared->PageCount(), 2);
    for (const TPreparedPage& page : result.Prepared->Pages)
        QVERIFY(page.Items.front().Rect.bottom() < kBottom - 20);
    // The engine reports the cut through Warnings rather than failing the run.
    QVERIFY(result.Prepared->Warnings.join(QString()).contains(QLatin1String("cut")));
}

void TestReportBuilder::namesTheEngineAnswers() {
    Fixture f(1);
    f.Text(f.Band(TBandKind::bkReportSummary, 20),
           QStringLiteral("[DATE] [time] [PAGE#] [Nobody] [Row] [unclosed"), 0, 600);
    const TPrepareResult result = f.Prepare();
    QCOMPARE(
        AllTexts(*result.Prepared),
        QStringList({QLocale().toString(QDate(2024, 3, 5), QLocale::ShortFormat) + " " +
                     QLocale().toString(QTime(14, 30), QLocale::ShortFormat) + " 1  0 [unclosed"}));
    QCOMPARE(result.Prepared->Warnings, QStringList({"Unknown name [Nobody]."}));

    // The owner's answer comes first, also for the engine's own names.
    f.report.OnGetValue = [](const QString& name, std::optional<QString>& value) {
        if (name == QLatin1String("DATE")) value = QStringLiteral("today");
    };
    QCOMPARE(AllTexts(*f.Prepare().Prepared).first().left(5), QStringLiteral("today"));
}

void TestReportBuilder::eventsAndWorkingCopies() {
    Fixture f(3);
    auto& data = f.Band(TBandKind::bkMasterData, 20, QStringLiteral("Rows"));
    auto& memo = f.Text(data, QStringLiteral("[Row]"));
    memo.FillColor = Qt::white;
    // The picture is added through the generic Add, and the cast is valid because the object just
    // made is a TPictureView.
    auto& picture = static_cast<TPictureView&>(f.page.Add(std::make_unique<TPictureView>()));
    picture.SetRect(QRect(kLeft + 300, data.y, 40, 20));
    QStringList events;
    f.report.OnStartPage = [&](int page) { events << QStringLiteral("page %1").arg(page); };
    f.report.OnEnterObject = [&](TView& view) {
        if (view.Kind() == TViewKind::vkMemo) {
            auto& text = static_cast<TMemoView&>(view);
            // The event sees the memo's designed lines, "[Row]", before the names in them are
            // replaced.
            events << text.Lines.first();
            // The dataset stands on the row being printed while its objects are entered, so only
            // row 1's memo gets the gray fill.
            if (f.rows.RecNo() == 1) view.FillColor = Qt::gray;
        } else {
            QString error;
            events << (static_cast<TPictureView&>(view).LoadPicture(QStringLiteral("/no/such.svg"),
                                                                    &error)
                           ? QStringLiteral("loaded")
                           : QStringLiteral("missing"));
            // Warn is called once per row, three times in all, yet the result below holds a single
            // warning.
            f.report.Warn(error);
        }
    };
    const TPrepareResult result = f.Prepare();
    QVERIFY(result.Ok());
    QCOMPARE(events,
             QStringList({"page 1", "[Row]", "missing", "[Row]", "missing", "[Row]", "missing"}));
    const auto& items = result.Prepared->Pages[0].Items;
    QCOMPARE(items[0].Fill, QColor(Qt::white));
    QCOMPARE(items[2].Fill, QColor(Qt::gray));
    QCOMPARE(items[4].Fill, QColor(Qt::white));
    // The fill change applied to a working copy; the designed memo keeps its white fill.
    QCOMPARE(memo.FillColor, QColor(Qt::white));
    QVERIFY(!items[1].Picture);
    QCOMPARE(result.Prepared->Warnings.size(), 1);
    QVERIFY2(result.Prepared->Warnings.first().contains(QLatin1String("such.svg")),
             qPrintable(result.Prepared->Warnings.first()));
}

void TestReportBuilder::columnsOfAPage() {
    Fixture f(60);
    f.page.Columns = 2;
    f.Text(f.Band(TBandKind::bkPageHeader, 21), QStringLiteral("Header"));
    f.Text(f.Band(TBandKind::bkMasterData, 20, QStringLiteral("Rows")), QStringLiteral("[Row]"), 0,
           100);
    const TPrepareResult result = f.Prepare();
    QVERIFY(result.Ok());
    QCOMPARE(result.Prepared->PageCount(), 1);
    const TPreparedPage& page = result.Prepared->Pages[0];
    // Two columns split the 694-unit width: 694 / 2 = 347.
    const int columnWidth = (kRight - kLeft) / 2;
    // 900 units below the header: 45 rows a column.
    QCOMPARE(FindItem(page, QStringLiteral("44"))->Rect.left(), kLeft);
    const TPreparedItem* second = FindItem(page, QStringLiteral("45"));
    // Row 45 opens the second column at the top, just below the 21-unit header, rather than below
    // the first column's rows.
    QCOMPARE(second->Rect.topLeft(), QPoint(kLeft + columnWidth, kTop + 21));
}

void TestReportBuilder::overlayOnEveryPage() {
    Fixture f(100);
    // The overlay band is added directly with page.AddBand, so it does not move nextY and covers
    // the whole page.
    f.page.AddBand(TBandKind::bkOverlay, QRect(0, 0, f.page.Width(), f.page.Height()));
    // The DRAFT memo lies inside the overlay band only, not inside the 20-unit data band at the
    // top.
    f.page.AddMemo(QRect(300, 500, 200, 40)).Lines << QStringLiteral("DRAFT");
    f.Text(f.Band(TBandKind::bkMasterData, 20, QStringLiteral("Rows")), QStringLiteral("[Row]"));
    const TPrepareResult result = f.Prepare();
    // 921 / 20 gives 46 rows a page, so 100 rows take 46 + 46 + 8 on three pages.
    QCOMPARE(result.Prepared->PageCount(), 3);
    for (const TPreparedPage& page : result.Prepared->Pages) {
        // The overlay item comes first on each page and keeps its designed rect.
        QCOMPARE(ItemText(page.Items.front()), QStringLiteral("DRAFT"));
        QCOMPARE(page.Items.front().Rect, QRect(300, 500, 200, 40));
    }
}

void TestReportBuilder::unknownDataset() {
    Fixture f(3);
    f.Text(f.Band(TBandKind::bkMasterData, 20, QStringLiteral("Nowhere")), QStringLiteral("row"));
    f.Text(f.Band(TBandKind::bkReportSummary, 20, QString()), QStringLiteral("end"));
    const TPrepareResult result = f.Prepare();
    QVERIFY(result.Ok());
    // The band over the unknown dataset prints nothing, but the run still succeeds and later bands
    // print.
    QCOMPARE(AllTexts(*result.Prepared), QStringList({"end"}));
    QCOMPARE(result.Prepared->Warnings, QStringList({"The dataset \"Nowhere\" was not found."}));
}

void TestReportBuilder::cancelAndFailure() {
    Fixture f(200);
    f.Text(f.Band(TBandKind::bkMasterData, 20, QStringLiteral("Rows")), QStringLiteral("[Row]"));
    TPrepareOptions options;
    QList<int> progress;
    // The callback receives the pass and page number; returning false cancels, so here page 1
    // continues and page 2 stops the run.
    options.OnProgress = [&](int pass, int page) {
        progress << pass * 100 + page;
        return page < 2;
    };
    const TPrepareResult cancelled = PrepareReport(f.report, options);
    QVERIFY(cancelled.Cancelled);
    QVERIFY(!cancelled.Ok());
    // Values are pass x 100 + page, so the first pass reported pages 1 and 2 before stopping.
    QCOMPARE(progress, QList<int>({101, 102}));

    f.report.OnGetValue = [](const QString&, std::optional<QString>&) {
        // An exception from a handler ends the run, and its message becomes the result's Error.
        throw std::runtime_error("Internal trouble");
    };
    const TPrepareResult failed = PrepareReport(f.report);
    QVERIFY(!failed.Ok());
    QVERIFY(!failed.Cancelled);
    QCOMPARE(failed.Error, QStringLiteral("Internal trouble"));
}

void TestReportBuilder::pageLimit() {
    Fixture f(1000);
    // A 500-unit row leaves room for only one row on a 921-unit page, so 1000 rows would need 1000
    // pages.
    f.Text(f.Band(TBandKind::bkMasterData, 500, QStringLiteral("Rows")), QStringLiteral("[Row]"));
    TPrepareOptions options;
    options.MaxPages = 10;
    const TPrepareResult result = PrepareReport(f.report, options);
    QVERIFY(!result.Ok());
    QCOMPARE(result.Error, QStringLiteral("The report has more than 10 pages."));
}

void TestReportBuilder::pageWithoutRoomForRows() {
    Fixture f(3);
    // The 2000-unit page header is taller than the 921-unit printable height, leaving no room for
    // any row on a page.
    f.Text(f.Band(TBandKind::bkPageHeader, 2000), QStringLiteral("Header"));
    f.Text(f.Band(TBandKind::bkMasterData, 20, QStringLiteral("Rows")), QStringLiteral("[Row]"));
    const TPrepareResult result = f.Prepare();
    QVERIFY(!result.Ok());
    QVERIFY2(result.Error.contains(QLatin1String("no room")), qPrintable(result.Error));
}

QTEST_MAIN(TestReportBuilder)
#include "tst_report_builder.moc"
