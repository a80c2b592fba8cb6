// Report settings in the template trailer, band titles and the band operations.

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "gb_report.h"
#include "template_format.h"

using namespace tq;

namespace {

// Asks FindBand for index 0, 1, 2 and so on until it finds no band; the first index with no band
// is the count.
int CountBands(const TReportPage& page, TBandKind kind) {
    int n = 0;
    while (page.FindBand(kind, n)) ++n;
    return n;
}

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    // A file that cannot be opened gives an empty array, so the compares that follow fail instead
    // of the helper throwing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A crosstab report with every band and one framed text inside each cross band.
void MakeCrosstab(TGBReport& report) {
    report.SetGBReportType(gbgradebook);
    // The test that uses this report shows that the mask kept afterwards differs from the one
    // asked for.
    report.SetBands(0x03FF);
    TReportPage& page = report.Page(0);
    for (TBandKind kind :
         {TBandKind::bkCrossHeader, TBandKind::bkCrossData, TBandKind::bkCrossFooter}) {
        const TBandView* band = page.FindBand(kind);
        // Each text sits 2 right of and 26 below its cross band's origin; LinkObjectsToBands then
        // ties it to that band, so later tests can see texts leave or move with their bands.
        TMemoView& memo = page.AddMemo(QRect(band->x + 2, band->y + 26, 20, 10));
        memo.Lines = QStringList{QStringLiteral("[Grade Entry]")};
    }
    page.LinkObjectsToBands();
}

}  // namespace

class TestGBReport : public QObject {
    Q_OBJECT

  private slots:
    void trailerFollowsTheEnginePart() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.tqr"));
        TGBReport report;
        report.SetGBReportType(gbprogress);
        report.SetStudentSort(3);
        report.SetUseShadedGrades(false);
        report.SaveToFile(path);

        const QByteArray bytes = FileBytes(path);
        // Fixed trailer bytes followed by nine zero bytes. The compare is done as hex so that a
        // mismatch prints readably.
        const QByteArray expected = QByteArray::fromHex(
                                        "fdfd0010000000"
                                        "02000300010101") +
                                    QByteArray(9, '\0');
        QCOMPARE(bytes.right(kTrailerSize).toHex(), expected.toHex());
        // The second check reads back a fixed 20 bytes from the end, without kTrailerSize.
        QVERIFY(bytes.right(20).startsWith(QByteArray::fromHex("10000000")));

        TReportSettingsBlock block{};
        // ReadTemplateSettings needs only the path and gives the same block the report holds.
        QVERIFY(ReadTemplateSettings(path, block));
        QCOMPARE(block, report.Settings());

        TGBReport loaded;
        // A full load brings back both the settings block and the report type.
        loaded.LoadFromFile(path);
        QCOMPARE(loaded.Settings(), report.Settings());
        QCOMPARE(loaded.GBReportType(), gbprogress);
    }

    void saveToStreamMatchesTheFile() {
        TGBReport report;
        report.SetGBReportType(gbgrades);
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        report.SaveToStream(buffer);
        // Writing leaves the buffer at its end, so it is rewound before loading from it.
        buffer.seek(0);
        TGBReport loaded;
        loaded.LoadFromStream(buffer);
        QCOMPARE(loaded.GBReportType(), gbgrades);
        // UseSelectedGrades is never set in this test, yet it is true after the round trip.
        QVERIFY(loaded.UseSelectedGrades());
    }

    void templateWithoutTrailerHasZeroSettings() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("engine.tqr"));
        TGBReport source;
        source.SetGBReportType(gbcriteria);
        // SaveTemplateFile writes a template that the load below reads with all settings at zero.
        SaveTemplateFile(source, path);

        TGBReport loaded;
        loaded.LoadFromFile(path);
        // The source was gbcriteria, yet a template with no trailer loads as gbgradebook with
        // every Use flag off.
        QCOMPARE(loaded.GBReportType(), gbgradebook);
        QVERIFY(!loaded.UseShadedGrades());
        QVERIFY(!loaded.UseOmitGradesAfter());
        QVERIFY(!loaded.UseSelectedStudents());
        QVERIFY(!loaded.UseSelectedGrades());

        TReportSettingsBlock block = TGBReport::DefaultSettings();
        // The block is prefilled and one byte is changed, so the compare after the failed read
        // proves that a failed read leaves the caller's block untouched.
        block[1] = 7;
        QVERIFY(!ReadTemplateSettings(path, block));
        QCOMPARE(block[1], std::uint8_t{7});
        // A missing file also returns false rather than throwing.
        QVERIFY(!ReadTemplateSettings(dir.filePath(QStringLiteral("missing.tqr")), block));
    }

    void damagedTemplateKeepsTheReport() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bad.tqr"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The markup stops in the middle of an attribute, so loading it must fail.
        file.write("<report title=\"x\"><page><band kind=");
        file.close();

        TGBReport report;
        report.SetGBReportType(gbgrades);
        // A known state is set first: the type and the mask that SetBands(0) leaves.
        report.SetBands(0);
        QVERIFY_THROWS_EXCEPTION(TReportError, report.LoadFromFile(path));
        QCOMPARE(report.GBReportType(), gbgrades);
        // After the TReportError the report still has its old type and band mask, so a failed load
        // changes nothing.
        QCOMPARE(report.GetBandsPresent(), std::uint16_t{0x0011});
    }

    void damagedTrailerReadsAsZero_data() {
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("nothing") << QByteArray();
        QTest::newRow("other byte") << QByteArray::fromHex("41");
        // Each row puts differently damaged bytes after the engine part; the row names say which
        // damage each one is.
        QTest::newRow("wrong version") << QByteArray::fromHex("fd0110000000") + QByteArray(16, 1);
        QTest::newRow("wrong length") << QByteArray::fromHex("fd0011000000") + QByteArray(16, 1);
        QTest::newRow("short block") << QByteArray::fromHex("fd0010000000") + QByteArray(15, 1);
    }
    void damagedTrailerReadsAsZero() {
        QFETCH(QByteArray, after);
        TGBReport report;
        // Every damaged trailer leaves the settings at all zeros, not at the defaults.
        report.ReadTrailer(after);
        QCOMPARE(report.Settings(), TReportSettingsBlock{});
    }

    void bandTitles_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("slot");
        QTest::addColumn<bool>("longForm");
        QTest::addColumn<QString>("title");
        QTest::newRow("criteria group long") << 1 << 1 << true << "Category Group Header";
        QTest::newRow("criteria group short") << 1 << 1 << false << "Category Header";
        QTest::newRow("none master header") << 4 << 2 << false << "Detail Header";
        QTest::newRow("none master header long") << 4 << 2 << true << "Detail Header";
        QTest::newRow("none group") << 4 << 1 << false << "Group Header";
        QTest::newRow("none detail") << 4 << 4 << false << "Detail";
        QTest::newRow("gradebook column header") << 0 << 2 << true << "Grade Column Header";
        QTest::newRow("gradebook header short") << 0 << 2 << false << "Grade Header";
        QTest::newRow("gradebook footer long") << 0 << 6 << true << "Grade Column Footer";
        QTest::newRow("progress header long") << 2 << 2 << true << "Grade Entry Detail Header";
        QTest::newRow("progress detail") << 2 << 4 << false << "Grade Entry Detail";
        QTest::newRow("grades group footer") << 3 << 7 << false << "Grade Footer";
        QTest::newRow("cross header long") << 0 << 3 << true << "Student Row Header";
        QTest::newRow("cross footer short") << 0 << 5 << false << "Student Footer";
        QTest::newRow("summary") << 2 << 9 << false << "Report Notes";
        QTest::newRow("outside") << 0 << 10 << false << "?????";
    }
    void bandTitles() {
        QFETCH(int, type);
        QFETCH(int, slot);
        QFETCH(bool, longForm);
        QFETCH(QString, title);
        QCOMPARE(GetBandTitle(type, slot, longForm), title);
    }

    void crossBandPartsOfACrosstab() {
        TGBReport report;
        // Cross data parts take the title of the master band they cross; the cross header and
        // footer join the two titles with a slash.
        QCOMPARE(report.BandTitleFor(TBandKind::bkCrossData, TBandKind::bkMasterHeader),
                 "Grade Header");
        QCOMPARE(report.BandTitleFor(TBandKind::bkCrossData, TBandKind::bkMasterData),
                 "Grade Entry Detail");
        QCOMPARE(report.BandTitleFor(TBandKind::bkCrossData, TBandKind::bkMasterFooter),
                 "Grade Footer");
        QCOMPARE(report.BandTitleFor(TBandKind::bkCrossHeader, TBandKind::bkMasterFooter),
                 "Student Header/Grade Footer");
        QCOMPARE(report.BandTitleFor(TBandKind::bkCrossFooter, TBandKind::bkMasterHeader),
                 "Student Footer/Grade Header");
        // Under the default type the master data band has no title, but once the type is
        // gbprogress it gets one.
        QCOMPARE(report.BandTitleFor(TBandKind::bkMasterData, TBandKind::bkNone), QString());
        QCOMPARE(report.BandTitleFor(TBandKind::bkPageFooter, TBandKind::bkNone), "Page Footer");
        report.SetGBReportType(gbprogress);
        QCOMPARE(report.BandTitleFor(TBandKind::bkMasterData, TBandKind::bkNone),
                 "Grade Entry Detail");
    }

    void setBandsKeepsRequiredSlots() {
        TGBReport report;
        report.SetGBReportType(gbprogress);
        report.SetBands(0x03FF);
        // Under gbprogress the request is cut down to the kept mask; SetBands(0) still leaves a
        // mask with two bits set, so those slots cannot be removed.
        QCOMPARE(report.GetBandsPresent(), std::uint16_t{0x03D7});
        report.SetBands(0);
        QCOMPARE(report.GetBandsPresent(), std::uint16_t{0x0011});
        // The two required bands are the page's only objects.
        QCOMPARE(report.Page(0).Count(), 2);
    }

    void switchingToCriteriaRemovesTheCrosstab() {
        TGBReport report;
        MakeCrosstab(report);
        // The crosstab's mask; it becomes the gbprogress mask once the type changes below.
        QCOMPARE(report.GetBandsPresent(), std::uint16_t{0x037D});
        QVERIFY(report.Page(0).HasBand(TBandKind::bkCrossData));
        const int objects = report.Page(0).Count();

        report.SetGBReportType(gbcriteria);
        // Changing to gbcriteria and asking for every band drops the crosstab bands and adds the
        // group bands in their place.
        report.SetBands(0x03FF);
        const TReportPage& page = report.Page(0);
        for (TBandKind kind :
             {TBandKind::bkCrossHeader, TBandKind::bkCrossData, TBandKind::bkCrossFooter})
            QVERIFY(!page.HasBand(kind));
        // Three cross bands and their three texts went; group header and footer came.
        QCOMPARE(page.Count(), objects - 6 + 2);
        QCOMPARE(report.GetBandsPresent(), std::uint16_t{0x03D7});
    }

    void bandsStackAndCrossBandsStandSideBySide() {
        TGBReport report;
        MakeCrosstab(report);
        const TReportPage& page = report.Page(0);
        int y = page.TopEdge();
        // The full-width bands stack from TopEdge in this order with no gaps, each one spanning
        // the printable width.
        for (TBandKind kind :
             {TBandKind::bkPageHeader, TBandKind::bkMasterHeader, TBandKind::bkMasterData,
              TBandKind::bkMasterFooter, TBandKind::bkPageFooter, TBandKind::bkReportSummary}) {
            const TBandView* band = page.FindBand(kind);
            QCOMPARE(band->y, y);
            QCOMPARE(band->x, page.LeftEdge());
            QCOMPARE(band->dx, page.RightEdge() - page.LeftEdge());
            y = band->Bottom();
        }
        const TBandView* header = page.FindBand(TBandKind::bkMasterHeader);
        const TBandView* footer = page.FindBand(TBandKind::bkMasterFooter);
        int x = page.LeftEdge();
        // The cross bands stand in a row from LeftEdge, each spanning from the master header's top
        // to the master footer's bottom.
        for (TBandKind kind :
             {TBandKind::bkCrossHeader, TBandKind::bkCrossData, TBandKind::bkCrossFooter}) {
            const TBandView* band = page.FindBand(kind);
            QCOMPARE(band->x, x);
            QCOMPARE(band->y, header->y);
            QCOMPARE(band->Bottom(), footer->Bottom());
            x = band->Right();
        }

        // After the master header goes, the last object, the cross footer's text, ends up 2 below
        // the master data's top and 2 right of the cross footer.
        report.RemoveBand(kSlotMasterHeader);
        const TView& memo = page.Object(page.Count() - 1);
        QCOMPARE(memo.y, page.FindBand(TBandKind::bkMasterData)->y + 2);
        QCOMPARE(memo.x, page.FindBand(TBandKind::bkCrossFooter)->x + 2);
    }

    void addingTheDetailOfACrosstabAddsItsColumns() {
        TGBReport report;
        // In the default report, adding the master data band also adds one cross data column.
        report.AddBand(kSlotMasterData);
        QCOMPARE(CountBands(report.Page(0), TBandKind::bkMasterData), 1);
        QCOMPARE(CountBands(report.Page(0), TBandKind::bkCrossData), 1);
        report.SetGBReportType(gbgrades);
        // Under gbgrades, adding a group header adds no second cross data band.
        report.AddBand(kSlotGroupHeader);
        QCOMPARE(CountBands(report.Page(0), TBandKind::bkCrossData), 1);
    }

    void bandSourcesFollowTheType() {
        TGBReport report;
        MakeCrosstab(report);
        report.AssignBandSources();
        const TReportPage& page = report.Page(0);
        // In a crosstab the rows come from StudentSource and the columns from GradeSource.
        QCOMPARE(page.FindBand(TBandKind::bkMasterData)->DataSet, "StudentSource");
        QCOMPARE(page.FindBand(TBandKind::bkCrossData)->DataSet, "GradeSource");

        report.SetGBReportType(gbprogress);
        report.SetBands(0x0002);
        report.AssignBandSources();
        QCOMPARE(page.FindBand(TBandKind::bkMasterData)->DataSet, "ProgressSource");
        // Under gbprogress the rows come from ProgressSource, and the group header takes the
        // student-name field as its condition.
        QCOMPARE(page.FindBand(TBandKind::bkGroupHeader)->DataSet, "[Student Name]");
        QVERIFY(!report.GetNewPageOnGroup());
        report.SetNewPageOnGroup(true);
        QVERIFY(report.GetNewPageOnGroup());

        QStringList lines;
        // ListBands writes one "kind, title, source" line per band and ends with a column count
        // line.
        report.ListBands(lines);
        QVERIFY2(
            lines.contains(QStringLiteral("GroupHeader, Student Group Header, [Student Name]")),
            qPrintable(lines.join(QLatin1Char('|'))));
        QCOMPARE(lines.last(), "Col Count 1");
    }

    void teacherAndSchoolAreShown() {
        TGBReport report;
        report.AddPage().SetMargins(QMargins(40, 40, 40, 40));
        // On a page with 40 margins, this adds a teacher text and a school text. The teacher text
        // takes the left third of the printable width, 8 below the top edge and 24 high in size 10
        // type; the school text starts at its right edge.
        report.EnsureTeacherAndSchool();
        const TReportPage& page = report.Page(0);
        QCOMPARE(page.Count(), 2);
        const auto& teacher = static_cast<const TMemoView&>(page.Object(0));
        const auto& school = static_cast<const TMemoView&>(page.Object(1));
        QCOMPARE(teacher.Lines, QStringList{"Teacher : [Teacher]"});
        QCOMPARE(school.Lines, QStringList{"School : [School]"});
        QCOMPARE(teacher.FontSize, 10);
        QCOMPARE(teacher.x, page.LeftEdge());
        QCOMPARE(teacher.y, page.TopEdge() + 8);
        QCOMPARE(teacher.dx, (page.RightEdge() - page.LeftEdge()) / 3);
        QCOMPARE(teacher.dy, 24);
        QCOMPARE(school.x, teacher.Right());

        // Run again: nothing is added, and white text on no fill becomes readable.
        const_cast<TMemoView&>(school).FontColor = Qt::white;
        report.EnsureTeacherAndSchool();
        QCOMPARE(page.Count(), 2);
        // The second run only turned the white text black, leaving the object count at 2.
        QCOMPARE(static_cast<const TMemoView&>(page.Object(1)).FontColor, QColor(Qt::black));
    }

    void totalPagesNeedTwoPasses() {
        TGBReport report;
        TMemoView& memo = report.AddPage().AddMemo(QRect(0, 0, 50, 20));
        memo.Lines = QStringList{QStringLiteral("Page [Page Number] of [TOTAL pages]")};
        // A text that names total pages turns on two passes, even in the all-caps spelling used
        // here.
        report.UpdateTotalPagesPass();
        QVERIFY(report.TwoPass);
        memo.Lines = QStringList{QStringLiteral("Page [Page Number]")};
        // Each call checks the texts again, so removing the token turns two passes off.
        report.UpdateTotalPagesPass();
        QVERIFY(!report.TwoPass);
    }

    void objectsAreConfinedToTheirBand() {
        TGBReport report;
        MakeCrosstab(report);
        const TReportPage& page = report.Page(0);
        const TBandView* header = page.FindBand(TBandKind::bkPageHeader);
        const TBandView* data = page.FindBand(TBandKind::bkMasterData);
        const TBandView* column = page.FindBand(TBandKind::bkCrossData);

        // Mostly in the page header: cut at its bottom.
        QRect rect(header->x + 5, header->y + 2, 30, header->dy);
        // ConfineToBand changes the rectangle in place.
        report.ConfineToBand(rect);
        // Only the bottom is cut: 2 is taken off the height so that the text ends at the header's
        // bottom.
        QCOMPARE(rect, QRect(header->x + 5, header->y + 2, 30, header->dy - 2));

        // From the page header into the detail row: the master header between them wins.
        const TBandView* master = page.FindBand(TBandKind::bkMasterHeader);
        rect = QRect(header->x + 5, header->y + 2, 30, data->y + 5 - header->y - 2);
        report.ConfineToBand(rect);
        // The rectangle spans the page header, the master header and part of the detail row; it is
        // moved and sized to fill the master header.
        QCOMPARE(rect, QRect(header->x + 5, master->y, 30, master->dy));

        // In the detail row, reaching out of the grade column: cut at the column's edge.
        rect = QRect(column->x + 10, data->y + 3, column->dx, 10);
        report.ConfineToBand(rect);
        // 10 is taken off the width so that the right edge meets the grade column's right edge,
        // while the top and height stay as they were.
        QCOMPARE(rect, QRect(column->x + 10, data->y + 3, column->dx - 10, 10));
    }
};

QTEST_APPLESS_MAIN(TestGBReport)
#include "tst_gb_report.moc"
