// The Debug Bands and Dump View windows.

#include <QLabel>
#include <QListWidget>
#include <QtTest>

#include "debug_bands_form.h"
#include "dump_view_form.h"
#include "gb_report.h"
#include "report_page.h"

using namespace tq;

class TestDebugWindows : public QObject {
    Q_OBJECT
  private slots:
    void windowsStartWithTheirCaptions();
    void dumpShowsMarginsAndObject();
    void dumpWithNothingSelectedOpensNothing();
    void dumpCommandOnOpenWindowKeepsNumbers();
    void debugBandsListsEveryBandEachTime();
    void debugBandsListsObjectsOutsideEveryBand();

  private:
    // When the label is not found, returns a placeholder that names it. A missing child then fails
    // the comparison with a readable value instead of dereferencing null.
    static QString Text(const QWidget& window, const char* name) {
        const auto* label = window.findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QStringLiteral("<missing %1>").arg(name);
    }
};

void TestDebugWindows::windowsStartWithTheirCaptions() {
    TDumpViewForm dump;
    TDebugBandsForm bands;
    QCOMPARE(dump.windowTitle(), QStringLiteral("Dump View"));
    QCOMPARE(bands.windowTitle(), QStringLiteral("Debug Bands"));
    QCOMPARE(dump.size(), QSize(544, 375));
    QCOMPARE(bands.size(), QSize(544, 375));
    // Labels start with their design-time texts: RLabel's is "LMargin", and XLabel's is its own
    // name.
    QCOMPARE(Text(dump, "RLabel"), QStringLiteral("LMargin"));
    QCOMPARE(Text(dump, "XLabel"), QStringLiteral("XLabel"));
    QCOMPARE(dump.findChild<QLabel*>(QStringLiteral("DYLabel"))->pos(), QPoint(136, 96));
}

void TestDebugWindows::dumpShowsMarginsAndObject() {
    TReportPage page;
    page.SetMargins(QMargins(36, 27, 40, 30));
    TMemoView& memo = page.AddMemo(QRect(120, 50, 200, 24));
    TDumpViewForm dump;
    // Margins are (36, 27, 40, 30) and the memo is at (120, 50), 200 x 24. So x reads 120 - 36 =
    // 84 and y 50 - 27 = 23, the right label shows the page width less 40, and Label2 keeps its
    // text.
    dump.ShowObject(&memo, page);
    QVERIFY(dump.isVisible());
    const QStringList shown{Text(dump, "LLabel"), Text(dump, "RLabel"), Text(dump, "TLabel"),
                            Text(dump, "Label2"), Text(dump, "XLabel"), Text(dump, "DXLabel"),
                            Text(dump, "YLabel"), Text(dump, "DYLabel")};
    const QString right = QString::number(page.Width() - 40);
    QCOMPARE(shown, (QStringList{"36", right, "27", "Label2", "x = 84", "dx = 200", "23", "24"}));
}

void TestDebugWindows::dumpWithNothingSelectedOpensNothing() {
    TReportPage page;
    TDumpViewForm dump;
    // A null object leaves the window hidden and its labels at their starting texts.
    dump.ShowObject(nullptr, page);
    QVERIFY(!dump.isVisible());
    QCOMPARE(Text(dump, "LLabel"), QStringLiteral("LLabel"));
}

void TestDebugWindows::dumpCommandOnOpenWindowKeepsNumbers() {
    TReportPage page;
    page.SetMargins(QMargins(36, 27, 40, 30));
    TMemoView& first = page.AddMemo(QRect(120, 50, 200, 24));
    TMemoView& second = page.AddMemo(QRect(300, 90, 10, 10));
    TDumpViewForm dump;
    dump.ShowObject(&first, page);
    // While the window is open, a second ShowObject keeps the first object's numbers, x = 84.
    dump.ShowObject(&second, page);
    QCOMPARE(Text(dump, "XLabel"), QStringLiteral("x = 84"));
    dump.hide();
    // Once the window is hidden, the same call refreshes it: 300 - 36 = 264 for the second memo.
    dump.ShowObject(&second, page);
    QCOMPARE(Text(dump, "XLabel"), QStringLiteral("x = 264"));
}

void TestDebugWindows::debugBandsListsEveryBandEachTime() {
    TGBReport report;
    report.SetGBReportType(gbgradebook);
    report.SetBands(0);
    report.Page(0).Columns = 2;
    TDebugBandsForm bands;
    bands.ShowBands(report);
    QVERIFY(bands.isVisible());
    QStringList lines;
    for (int i = 0; i < bands.ListBox()->count(); ++i) lines << bands.ListBox()->item(i)->text();
    QCOMPARE(lines, (QStringList{"PageHeader, Page Header, ", "MasterData, Grade Entry Detail, ",
                                 "CrossData, ?????, ", "Col Count 2"}));

    report.AssignBandSources();
    report.Page(0).Columns = 1;
    // The list is rebuilt, not appended to: it still has four lines, now with the master band's
    // source and the new column count.
    bands.ShowBands(report);
    QCOMPARE(bands.ListBox()->count(), 4);
    QCOMPARE(bands.ListBox()->item(1)->text(),
             QStringLiteral("MasterData, Grade Entry Detail, StudentSource"));
    QCOMPARE(bands.ListBox()->item(3)->text(), QStringLiteral("Col Count 1"));
}

void TestDebugWindows::debugBandsListsObjectsOutsideEveryBand() {
    TGBReport report;
    report.SetGBReportType(gbprogress);
    report.SetBands(0);
    const TBandView* header = report.Page(0).FindBand(TBandKind::bkPageHeader);
    QVERIFY(header);
    // One memo lies inside the page header; the other, at y 5000, lies in no band.
    report.Page(0).AddMemo(QRect(header->x + 10, header->y + 2, 50, 10)).Lines = {"Inside"};
    report.Page(0).AddMemo(QRect(40, 5000, 50, 10)).Lines = {"Lost", "second line"};
    TDebugBandsForm bands;
    bands.ShowBands(report);
    const int count = bands.ListBox()->count();
    // The last two lines are a heading and then one line per loose object, giving its rectangle
    // and only the first of its text lines.
    QCOMPARE(bands.ListBox()->item(count - 2)->text(),
             QStringLiteral("Outside every band (never printed):"));
    QCOMPARE(bands.ListBox()->item(count - 1)->text(),
             QStringLiteral("  at x 40, y 5000, 50 x 10: Lost"));
}

QTEST_MAIN(TestDebugWindows)
#include "tst_debug_windows.moc"
