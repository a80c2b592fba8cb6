// The report options dialog: type and sorts, band buttons and diagram, paper and margins in
// inches or millimetres, and applying everything to the report.

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "band_diagram.h"
#include "designer_settings.h"
#include "formwright_help.h"
#include "gb_report.h"
#include "prompter.h"
#include "report_options_dialog.h"
#include "report_page.h"

using namespace tq;

namespace {

// A report of `type` with its required bands, the wanted optional ones and one framed text.
void MakeReport(TGBReport& report, TGBReportType type, std::uint16_t wanted = 0) {
    // Switching the type first lets SetBands add the wanted optional bands on top of that type's
    // required ones; the memo at x 100 is what the margin tests watch move.
    report.SetGBReportType(type);
    report.SetBands(wanted);
    TReportPage& page = report.Page(0);
    page.AddMemo(QRect(100, 200, 120, 24));
}

// Returns the first page object that is not a band, which is the framed text MakeReport added;
// throwing makes a test fail loudly if that memo is ever missing.
TView& FirstMemo(const TGBReport& report) {
    const TReportPage& page = report.Page(0);
    for (int i = 0; i < page.Count(); ++i)
        if (!page.Object(i).IsBand()) return page.Object(i);
    throw std::logic_error("no framed text");
}

// Replaces a field's text as a user would: select all, type.
void Retype(QLineEdit* edit, const QString& text) {
    // Select-all, Delete, then typed keys go through the keyboard path, so the line edit emits its
    // edit signals as it would for a user; the dialog's MarginsEdited flag depends on those
    // signals.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

}  // namespace

// Each slot is one QtTest test function; the `_data` slots feed table rows to the function of the
// same name, which runs once per row.
class TestReportOptions : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void lengthTexts_data();
    void lengthTexts();
    void parsedLengths_data();
    void parsedLengths();
    void criteriaAlwaysShowsCategorySort();
    void typedInchMarginRoundsHalvesToEven();
    void typedMillimetreMargin();
    void unitSwitchRereadsAllMargins();
    void clearedLeftMarginUsesPrinterMargin();
    void untouchedMarginsStay();
    void marginsLeavingNoPrintableAreaRefused_data();
    void marginsLeavingNoPrintableAreaRefused();
    void paperFieldsFollowCustomSize();
    void emptyCustomWidthGivesLetterWidth();
    void chosenPaperOrientationAndColumnsApplied();
    void bandButtonsInSlotOrder_data();
    void bandButtonsInSlotOrder();
    void bandButtonsEditWantedBands();
    void crosstabDiagramCornersFollowStudentColumns();
    void barHighlightMovesAndToggles();
    void titleSortsAndSwitchesApplied();
    void okAppliesCancelKeepsReport();
    void newReportModeLoadsDefaultTemplate();
    void newReportCancelStillApplies();
    void damagedDefaultTemplateKeepsReport();
    void helpTopicFollowsMode_data();
    void helpTopicFollowsMode();

  private:
    // Looks a child widget up by object name; qFatal aborts the whole run, so a renamed widget
    // shows up as a clear failure instead of a null dereference later.
    template <typename T>
    T* Find(const TGBROptionsDlg& dialog, const QString& name) {
        T* widget = dialog.findChild<T*>(name);
        if (!widget) qFatal("no widget %s", qPrintable(name));
        return widget;
    }
    // Finds a radio button by its visible caption inside the named group box; aborts with qFatal
    // if no caption matches.
    QAbstractButton* Radio(const TGBROptionsDlg& dialog, const QString& group, const QString& text);
    QStringList BandButtons(const TGBROptionsDlg& dialog);
};

// QtTest calls init before every test function, so each test starts from default designer
// settings; this matters because the unit tests leave MillimeterUnits set to true.
void TestReportOptions::init() { DesignerSettings() = TDesignerSettings(); }

QAbstractButton* TestReportOptions::Radio(const TGBROptionsDlg& dialog, const QString& group,
                                          const QString& text) {
    for (auto* radio : Find<QGroupBox>(dialog, group)->findChildren<QRadioButton*>())
        if (radio->text() == text) return radio;
    qFatal("no radio %s", qPrintable(text));
}

// "slot:caption" of every band button, in bar order.
QStringList TestReportOptions::BandButtons(const TGBROptionsDlg& dialog) {
    // findChildren returns buttons in creation order, so they are sorted by x position to get the
    // order in which the bar lays them out.
    QWidget* bar = Find<QWidget>(dialog, QStringLiteral("BandsBar"));
    QList<QToolButton*> buttons = bar->findChildren<QToolButton*>();
    std::sort(buttons.begin(), buttons.end(),
              [](QToolButton* a, QToolButton* b) { return a->x() < b->x(); });
    QStringList result;
    for (QToolButton* button : buttons)
        result << QStringLiteral("%1:%2").arg(button->property("slot").toInt()).arg(button->text());
    return result;
}

// One inch is 91 units: 45 units is 45/91 = 0.4945, shown as "0.49" with two decimals in inches,
// while 91 units in millimetres is 25.4, shown with one decimal.
void TestReportOptions::lengthTexts_data() {
    QTest::addColumn<int>("units");
    QTest::addColumn<bool>("millimeters");
    QTest::addColumn<QString>("text");
    QTest::newRow("45 units in inches") << 45 << false << "0.49";
    QTest::newRow("one inch") << 91 << false << "1.00";
    QTest::newRow("one inch in mm") << 91 << true << "25.4";
    QTest::newRow("zero") << 0 << true << "0.0";
}

void TestReportOptions::lengthTexts() {
    QFETCH(int, units);
    QFETCH(bool, millimeters);
    QFETCH(QString, text);
    QCOMPARE(LengthText(units, millimeters), text);
}

// Parsing multiplies inches by 91 or millimetres by 91/25.4, then rounds halves to even: 0.5 in is
// 45.5 and becomes 46, 1.5 in is 136.5 and becomes 136, and 10 mm is 35.83, giving 36.
void TestReportOptions::parsedLengths_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("millimeters");
    QTest::addColumn<int>("units");
    QTest::newRow("45.5 rounds up to even") << "0.5" << false << 46;
    QTest::newRow("136.5 rounds down to even") << "1.5" << false << 136;
    QTest::newRow("leading point") << ".5" << false << 46;
    QTest::newRow("10 mm is 35.83") << "10" << true << 36;
    QTest::newRow("25.4 mm is an inch") << "25.4" << true << 91;
    // Every text that is not plain digits with an optional point yields 0, the same as an empty
    // field: commas, surrounding blanks, exponents, signs and numbers too large for any paper.
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("word") << "abc" << false << 0;
    QTest::newRow("comma") << "0,5" << false << 0;
    QTest::newRow("blank around") << " 1" << false << 0;
    QTest::newRow("exponent") << "1e2" << false << 0;
    QTest::newRow("negative") << "-1" << false << 0;
    QTest::newRow("beyond any paper") << "99999999999999999999" << false << 0;
}

void TestReportOptions::parsedLengths() {
    QFETCH(QString, text);
    QFETCH(bool, millimeters);
    QFETCH(int, units);
    QCOMPARE(ParseLength(text, millimeters), units);
}

// A criteria report shows the Category grade sort no matter what sort the report held (1 here),
// and Apply then writes sort 4 into the report.
void TestReportOptions::criteriaAlwaysShowsCategorySort() {
    TGBReport report;
    MakeReport(report, gbcriteria);
    report.SetGradeSort(1);
    TGBROptionsDlg dialog;
    dialog.LoadReport(report);
    QVERIFY2(
        Radio(dialog, QStringLiteral("GradeSortGroup"), QStringLiteral("Category"))->isChecked(),
        "a criteria report sorts its grades by category");
    dialog.Apply();
    QCOMPARE(report.GradeSort(), 4);
}

// 45 units shows as "0.49"; retyping "0.5" parses to 46 units, so the margin grows by 1 and the
// memo's x moves by that same 1 unit.
void TestReportOptions::typedInchMarginRoundsHalvesToEven() {
    TGBReport report;
    MakeReport(report, gbprogress);
    report.Page(0).SetLeftMargin(45);
    const int memoX = FirstMemo(report).x;
    TGBROptionsDlg dialog;
    dialog.LoadReport(report);
    auto* left = Find<QLineEdit>(dialog, QStringLiteral("LeftEdit"));
    QCOMPARE(left->text(), QStringLiteral("0.49"));
    // Loading the report must not count as editing, otherwise untouched margins would be rewritten
    // on Apply.
    QVERIFY(!dialog.MarginsEdited());
    Retype(left, QStringLiteral("0.5"));
    QVERIFY(dialog.MarginsEdited());
    dialog.Apply();
    QCOMPARE(report.Page(0).LeftMargin(), 46);
    QCOMPARE(FirstMemo(report).x, memoX + 1);
}

void TestReportOptions::typedMillimetreMargin() {
    // With millimetres chosen in the settings, 91 units shows as "25.4"; typing "10" stores 36
    // units (10 mm = 35.83 units).
    DesignerSettings().MillimeterUnits = true;
    TGBReport report;
    MakeReport(report, gbprogress);
    report.Page(0).SetTopMargin(91);
    TGBROptionsDlg dialog;
    dialog.LoadReport(report);
    auto* top = Find<QLineEdit>(dialog, QStringLiteral("TopEdit"));
    QCOMPARE(top->text(), QStringLiteral("25.4"));
    Retype(top, QStringLiteral("10"));
    dialog.Apply();
    QCOMPARE(report.Page(0).TopMargin(), 36);
    // Applying must leave the unit choice in the shared settings.
    QVERIFY(DesignerSettings().MillimeterUnits);
}

// The right and bottom sides used the printer's margin; after the switch they hold it
// themselves.
void TestReportOptions::unitSwitchRereadsAllMargins() {
    TGBReport report;
    MakeReport(report, gbprogress);
    TReportPage& page = report.Page(0);
    page.SetLeftMargin(45);
    page.SetTopMargin(60);
    // A stored right or bottom margin of 0 means the printer's own margin; the printer value is
    // the distance between the paper edge and the printable edge.
    const int printerRight = page.Width() - page.RightEdge();
    const int printerBottom = page.Height() - page.BottomEdge();
    QCOMPARE(page.RightMargin(), 0);
    TGBROptionsDlg dialog;
    dialog.LoadReport(report);
    // Switching to millimetres redisplays all four margins, e.g. left 45 units = 12.56 mm, shown
    // "12.6".
    Radio(dialog, QStringLiteral("UnitGroup"), QStringLiteral("Millimeters"))->click();
    QCOMPARE(Find<QLineEdit>(dialog, QStringLiteral("LeftEdit"))->text(), QStringLiteral("12.6"));
    QVERIFY2(dialog.MarginsEdited(), "showing other units counts as editing the margins");
    dialog.Apply();
    // Although left shows 12.6 mm, which would parse to 45.15, Apply keeps 45 and 60, so the
    // redisplay does not drift the stored margins.
    QCOMPARE(page.LeftMargin(), 45);
    QCOMPARE(page.TopMargin(), 60);
    // The right and bottom sides, which were 0 (printer margin), now hold the printer's value
    // explicitly.
    QCOMPARE(page.RightMargin(), printerRight);
    QCOMPARE(page.BottomMargin(), printerBottom);
    QVERIFY(DesignerSettings().MillimeterUnits);
}

void TestReportOptions::clearedLeftMarginUsesPrinterMargin() {
    TGBReport report;
    MakeReport(report, gbprogress);
    report.Page(0).SetLeftMargin(45);
    const int memoX = FirstMemo(report).x;
    TGBROptionsDlg dialog;
    dialog.LoadReport(report);
    // clear() empties the field with no key events; the empty text still parses to 0.
    Find<QLineEdit>(dialog, QStringLiteral("LeftEdit"))->clear();
    dialog.Apply();
    QCOMPARE(report.Page(0).LeftMargin(), 0);
    // Going from 45 to the printer margin (0) shifts page objects left by the full 45 units.
    QCOMPARE(FirstMemo(report).x, memoX - 45);
}

void TestReportOptions::untouchedMarginsStay() {
    TGBReport report;
    MakeReport(report, gbprogress);
    TGBROptionsDlg dialog;
    dialog.LoadReport(report);
    dialog.Apply();
    // Loading and applying with no edits leaves all four margins at 0, i.e. still the printer's
    // margins.
    QCOMPARE(report.Page(0).Margins(), QMargins());
}

void TestReportOptions::marginsLeavingNoPrintableAreaRefused_data() {
    QTest::addColumn<QStringList>("margins");  // left, top, right, bottom in inches
    QTest::addColumn<bool>("landscape");
    // An empty field column means the margins are acceptable and the dialog closes accepted.
    QTest::addColumn<QString>("field");  // the field named and focused; empty: accepted
    QTest::newRow("fitting") << QStringList{"0.5", "0.5", "0.5", "0.5"} << false << QString();
    // Left 0.5 + right 8 = 8.5 in, which leaves no printable width on 8.5 in paper, so the right
    // margin is the one named.
    QTest::newRow("wide right margin")
        << QStringList{"0.5", "0.5", "8", "0.5"} << false << QStringLiteral("Right");
    QTest::newRow("left margin wider than the paper")
        << QStringList{"9", "0.5", "0.5", "0.5"} << false << QStringLiteral("Left");
    // Top 0.5 + bottom 10.6 = 11.1 in, taller than the 11 in page.
    QTest::newRow("tall bottom margin")
        << QStringList{"0.5", "0.5", "0.5", "10.6"} << false << QStringLiteral("Bottom");
    // 0.5 + 9 = 9.5 in fits the 11 in portrait height but not the 8.5 in height after turning to
    // landscape.
    QTest::newRow("fits portrait, not landscape")
        << QStringList{"0.5", "0.5", "0.5", "9"} << true << QStringLiteral("Bottom");
}

// Letter paper, 8.5 x 11 inches: margins must leave printable width and height.
void TestReportOptions::marginsLeavingNoPrintableAreaRefused() {
    QFETCH(QStringList, margins);
    QFETCH(bool, landscape);
    QFETCH(QString, field);
    TGBReport report;
    MakeReport(report, gbprogress);
    // 774 and 1001 units are 8.5 and 11 inches (773.5 rounded half to even, and 11 × 91).
    report.Page(0).SetPaper(kCustomPaper, 774, 1001, TOrientation::orPortrait);
    const int memoX = FirstMemo(report).x;
    // The scripted prompter records each message the dialog would show and answers it with OK, so
    // no modal box blocks the test.
    TScriptedPrompter prompter;
    TScopedPrompter scope(prompter);
    prompter.Answer(TButton::btOK);
    TGBROptionsDlg dialog;
    dialog.LoadReport(report);
    const QStringList names = {"LeftEdit", "TopEdit", "RightEdit", "BottomEdit"};
    for (int i = 0; i < 4; ++i) Retype(Find<QLineEdit>(dialog, names[i]), margins[i]);
    if (landscape)
        Radio(dialog, QStringLiteral("OrientGroup"), QStringLiteral("Landscape"))->click();
    dialog.show();
    // accept() runs the dialog's validation; a refused set of margins leaves the dialog visible
    // with exactly one message.
    dialog.accept();
    if (field.isEmpty()) {
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(prompter.Shown().empty());
        return;
    }
    QVERIFY2(dialog.isVisible(), "the dialog stays open");
    QCOMPARE(prompter.Shown().size(), std::size_t(1));
    const QString text = prompter.ShownTexts().first();
    // The message must start by naming the side, e.g. "The Right margin", so the user knows which
    // field to fix.
    QVERIFY2(text.startsWith(QStringLiteral("The ") + field + QStringLiteral(" margin")),
             qPrintable(text));
    // The test expects the tab widget on index 2 after a refusal, the tab holding the margin
    // fields.
    QCOMPARE(Find<QTabWidget>(dialog, QStringLiteral("PageControl"))->currentIndex(), 2);
    // Applied anyway (a cancelled new report), the margins stay as they were.
    dialog.Apply();
    // Apply is used as a cancelled new report would use it; refused margins are not written and
    // the memo is not moved.
    QCOMPARE(report.Page(0).Margins(), QMargins());
    QCOMPARE(FirstMemo(report).x, memoX);
}

void TestReportOptions::paperFieldsFollowCustomSize() {
    TGBReport report;
    MakeReport(report, gbprogress);
    TGBROptionsDlg dialog;
    dialog.LoadReport(report);
    auto* combo = Find<QComboBox>(dialog, QStringLiteral("PageSizeCombo"));
    auto* width = Find<QLineEdit>(dialog, QStringLiteral("WidthEdit"));
    // The combo's item data are paper codes, and the current item matches the page's code.
    QCOMPARE(combo->currentData().toInt(), report.Page(0).PaperCode());
    // Width and height fields are disabled and blank for any predefined paper; choosing the custom
    // entry enables them but leaves them blank until a custom size is loaded.
    QVERIFY(!width->isEnabled());
    QVERIFY(width->text().isEmpty());
    combo->setCurrentIndex(combo->findData(kCustomPaper));
    QVERIFY(width->isEnabled());
    QVERIFY(width->text().isEmpty());

    report.Page(0).SetPaper(kCustomPaper, 455, 600, TOrientation::orPortrait);
    dialog.LoadReport(report);
    QCOMPARE(combo->currentData().toInt(), kCustomPaper);
    // 455 units is exactly 5 × 91, shown as "5.00".
    QCOMPARE(width->text(), QStringLiteral("5.00"));
    report.Page(0).SetPaper(12345, 455, 600, TOrientation::orPortrait);
    dialog.LoadReport(report);
    // A paper code that matches no combo item selects the last entry.
    QCOMPARE(combo->currentIndex(), combo->count() - 1);
}

void TestReportOptions::emptyCustomWidthGivesLetterWidth() {
    TGBReport report;
    MakeReport(report, gbprogress);
    report.Page(0).SetPaper(kCustomPaper, 455, 600, TOrientation::orPortrait);
    TGBROptionsDlg dialog;
    dialog.LoadReport(report);
    // With the width field empty, Apply uses Letter's width of 774 units (8.5 in); the height of
    // 1.99 in is also stored as Letter's 1001 units.
    Find<QLineEdit>(dialog, QStringLiteral("WidthEdit"))->clear();
    Retype(Find<QLineEdit>(dialog, QStringLiteral("HeightEdit")), QStringLiteral("1.99"));
    dialog.Apply();
    QCOMPARE(report.Page(0).PaperCode(), kCustomPaper);
    QCOMPARE(report.Page(0).PaperWidth(), 774);
    QCOMPARE(report.Page(0).PaperHeight(), 1001);
}

void TestReportOptions::chosenPaperOrientationAndColumnsApplied() {
    TGBReport report;
    MakeReport(report, gbprogress);
    TGBROptionsDlg dialog;
    dialog.LoadReport(report);
    auto* combo = Find<QComboBox>(dialog, QStringLiteral("PageSizeCombo"));
    // Picks whichever of the first two entries is not current, so the paper truly changes whatever
    // the default is.
    const int other = combo->currentIndex() == 0 ? 1 : 0;
    combo->setCurrentIndex(other);
    Radio(dialog, QStringLiteral("OrientGroup"), QStringLiteral("Landscape"))->click();
    Find<QSpinBox>(dialog, QStringLiteral("ColSpin"))->setValue(3);
    dialog.Apply();
    const TReportPage& page = report.Page(0);
    QCOMPARE(page.PaperCode(), combo->itemData(other).toInt());
    QCOMPARE(page.Orientation(), TOrientation::orLandscape);
    // Landscape swaps the page's width and height, so the width exceeds the height.
    QVERIFY(page.Width() > page.Height());
    QCOMPARE(page.Columns, 3);
}

// Buttons appear only for slots the type lets the user toggle, and each type captions a slot its
// own way, e.g. slot 2 is "Grade Entry Header" in a progress report.
void TestReportOptions::bandButtonsInSlotOrder_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("buttons");
    QTest::newRow("gradebook") << int(gbgradebook)
                               << QStringList{"2:Grade Header",   "3:Student Header",
                                              "5:Student Footer", "6:Grade Footer",
                                              "8:Page Footer",    "9:Report Notes"};
    QTest::newRow("criteria") << int(gbcriteria)
                              << QStringList{"1:Category Header", "2:Grade Header",
                                             "6:Grade Footer",    "7:Category Footer",
                                             "8:Page Footer",     "9:Report Notes"};
    QTest::newRow("progress") << int(gbprogress)
                              << QStringList{"1:Student Header",     "2:Grade Entry Header",
                                             "6:Grade Entry Footer", "7:Student Footer",
                                             "8:Page Footer",        "9:Report Notes"};
}

void TestReportOptions::bandButtonsInSlotOrder() {
    QFETCH(int, type);
    QFETCH(QStringList, buttons);
    TGBReport report;
    MakeReport(report, static_cast<TGBReportType>(type));
    TGBROptionsDlg dialog;
    dialog.LoadReport(report);
    // Showing the dialog runs the layout, so the button x positions that give the bar order are
    // final.
    dialog.show();
    QCOMPARE(BandButtons(dialog), buttons);
}

void TestReportOptions::bandButtonsEditWantedBands() {
    TGBReport report;
    // Only the page footer is wanted at first, so button 8 starts checked and the group header
    // button 1 unchecked.
    MakeReport(report, gbprogress, 1u << kSlotPageFooter);
    TGBROptionsDlg dialog;
    dialog.StartTab = rotBands;
    dialog.LoadReport(report);
    dialog.show();
    auto* diagram = Find<TBandDiagram>(dialog, QStringLiteral("BandDiagram"));
    auto* group = Find<QToolButton>(dialog, QStringLiteral("BandButton1"));
    auto* footer = Find<QToolButton>(dialog, QStringLiteral("BandButton8"));
    QVERIFY(footer->isChecked());
    QVERIFY(!group->isChecked());
    QVERIFY(diagram->Bar(kSlotPageFooter)->isVisible());
    QVERIFY(!diagram->Bar(kSlotGroupHeader)->isVisible());
    // A hidden bar still carries its type-specific caption, ready for when its band is switched
    // on.
    QCOMPARE(diagram->Bar(kSlotGroupHeader)->text(), QStringLiteral("Student Group Header"));
    // The page header bar is visible even though it is not in the wanted bits, as a band the type
    // always has.
    QVERIFY(diagram->Bar(kSlotPageHeader)->isVisible());
    auto* newPage = Find<QCheckBox>(dialog, QStringLiteral("NewPageBox"));
    // The new-page-per-group box is enabled only while the group header band is wanted.
    QVERIFY2(!newPage->isEnabled(), "no group header, no new page per group");

    // Turning the group header on and the page footer off updates the bars and the checkbox at
    // once, before Apply.
    QTest::mouseClick(group, Qt::LeftButton);
    QTest::mouseClick(footer, Qt::LeftButton);
    QVERIFY(diagram->Bar(kSlotGroupHeader)->isVisible());
    QVERIFY(!diagram->Bar(kSlotPageFooter)->isVisible());
    QVERIFY(newPage->isEnabled());
    newPage->setChecked(true);
    dialog.Apply();
    const std::uint16_t present = report.GetBandsPresent();
    // After Apply the present bands are the two always present (page header, master data) plus the
    // chosen group header; the page footer is gone.
    QCOMPARE(present, std::uint16_t((1u << kSlotPageHeader) | (1u << kSlotGroupHeader) |
                                    (1u << kSlotMasterData)));
    QVERIFY(report.GetNewPageOnGroup());
}

void TestReportOptions::crosstabDiagramCornersFollowStudentColumns() {
    TGBReport report;
    // A gradebook report with both a master header and a cross header makes the diagram draw the
    // crosstab layout.
    MakeReport(report, gbgradebook, (1u << kSlotMasterHeader) | (1u << kSlotCrossHeader));
    TGBROptionsDlg dialog;
    dialog.StartTab = rotBands;
    dialog.LoadReport(report);
    dialog.show();
    auto* diagram = Find<TBandDiagram>(dialog, QStringLiteral("BandDiagram"));
    QVERIFY(diagram->Crosstab());
    QCOMPARE(diagram->Bar(kSlotMasterData)->text(), QStringLiteral("Grade Entry Detail"));
    QCOMPARE(diagram->Bar(kSlotMasterHeader)->text(), QStringLiteral("Grade Column Header"));
    QCOMPARE(diagram->Bar(kSlotCrossHeader)->text(), QStringLiteral("Student Header"));
    QVERIFY2(!diagram->Bar(kSlotGroupHeader)->isVisible(), "a gradebook report has no groups");
    // The two corner labels mark which side the student column stands on; with the student header
    // present, only the left corner shows.
    auto* headerLeft = Find<QLabel>(dialog, QStringLiteral("HeaderLeftCorner"));
    auto* headerRight = Find<QLabel>(dialog, QStringLiteral("HeaderRightCorner"));
    QVERIFY(headerLeft->isVisible());
    QVERIFY(!headerRight->isVisible());
    QVERIFY2(diagram->Bar(kSlotCrossHeader)->x() < diagram->Bar(kSlotMasterData)->x(),
             "the student header stands left of the grade entries");

    // The test expects the corners to swap, left hidden and right shown, after toggling buttons 3
    // and 5.
    QTest::mouseClick(Find<QToolButton>(dialog, QStringLiteral("BandButton3")), Qt::LeftButton);
    QTest::mouseClick(Find<QToolButton>(dialog, QStringLiteral("BandButton5")), Qt::LeftButton);
    QVERIFY(!headerLeft->isVisible());
    QVERIFY(headerRight->isVisible());
}

void TestReportOptions::barHighlightMovesAndToggles() {
    TGBReport report;
    MakeReport(report, gbprogress);
    TGBROptionsDlg dialog;
    dialog.StartTab = rotBands;
    dialog.LoadReport(report);
    dialog.show();
    auto* diagram = Find<TBandDiagram>(dialog, QStringLiteral("BandDiagram"));
    // Clicking a bar highlights its slot; clicking another bar moves the highlight there.
    QTest::mouseClick(diagram->Bar(kSlotPageHeader), Qt::LeftButton);
    QCOMPARE(diagram->HighlightedSlot(), kSlotPageHeader);
    QTest::mouseClick(diagram->Bar(kSlotMasterData), Qt::LeftButton);
    QCOMPARE(diagram->HighlightedSlot(), kSlotMasterData);
    // Clicking the highlighted bar again clears the highlight, reported as slot -1.
    QTest::mouseClick(diagram->Bar(kSlotMasterData), Qt::LeftButton);
    QCOMPARE(diagram->HighlightedSlot(), -1);
}

void TestReportOptions::titleSortsAndSwitchesApplied() {
    TGBReport report;
    MakeReport(report, gbprogress);
    // A zeroed settings block whose first entry holds the report type.
    TReportSettingsBlock block{};
    block[0] = gbprogress;
    report.SetSettings(block);
    report.Title = QStringLiteral("Old");
    TGBROptionsDlg dialog;
    dialog.LoadReport(report);
    QCOMPARE(Find<QLineEdit>(dialog, QStringLiteral("TitleEdit"))->text(), QStringLiteral("Old"));
    Retype(Find<QLineEdit>(dialog, QStringLiteral("TitleEdit")), QStringLiteral("Term 2"));
    Radio(dialog, QStringLiteral("StudentSortGroup"), QStringLiteral("Average"))->click();
    Radio(dialog, QStringLiteral("GradeSortGroup"), QStringLiteral("Date"))->click();
    dialog.Apply();
    QCOMPARE(report.Title, QStringLiteral("Term 2"));
    // The "Average" student sort and the "Date" grade sort are stored as 3 each.
    QCOMPARE(report.StudentSort(), 3);
    QCOMPARE(report.GradeSort(), 3);
    QCOMPARE(report.GBReportType(), gbprogress);
    // The test expects these four switches all on after Apply and the report marked modified.
    QVERIFY(report.UseShadedGrades() && report.UseOmitGradesAfter());
    QVERIFY(report.UseSelectedStudents() && report.UseSelectedGrades());
    QVERIFY(report.Modified());
}

void TestReportOptions::okAppliesCancelKeepsReport() {
    TGBReport report;
    MakeReport(report, gbprogress);
    TGBROptionsDlg dialog;
    // Outside new-report mode the title reads "Report Options" and the type cannot be changed.
    dialog.SetNewReportMode(false);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Report Options"));
    QVERIFY(!Find<QComboBox>(dialog, QStringLiteral("TypeBox"))->isEnabled());

    // A zero-delay timer queued before the modal call fires from within the dialog's event loop,
    // so the lambda edits and closes the dialog while it is shown.
    QTimer::singleShot(0, &dialog, [&] {
        Retype(Find<QLineEdit>(dialog, QStringLiteral("TitleEdit")), QStringLiteral("Kept?"));
        dialog.reject();
    });
    // A rejected dialog returns false and leaves the report's title empty and its modified flag
    // clear.
    QVERIFY(!dialog.ShowReportOptions(report));
    QVERIFY(report.Title.isEmpty());
    QVERIFY(!report.Modified());

    QTimer::singleShot(0, &dialog, [&] {
        Retype(Find<QLineEdit>(dialog, QStringLiteral("TitleEdit")), QStringLiteral("Applied"));
        dialog.accept();
    });
    // An accepted dialog returns true and writes the typed title.
    QVERIFY(dialog.ShowReportOptions(report));
    QCOMPARE(report.Title, QStringLiteral("Applied"));
}

namespace {

// A default template of `type` in `folder`: titled, with a page footer.
void WriteDefaultTemplate(const QString& folder, const QString& name, TGBReportType type) {
    // The file name is how the dialog finds a type's default template; grade sort 2 shows as "User
    // Defined".
    TGBReport report;
    MakeReport(report, type, 1u << kSlotPageFooter);
    report.Title = QStringLiteral("Default ") + name;
    report.SetGradeSort(2);
    report.SaveToFile(folder + QLatin1Char('/') + name);
}

}  // namespace

void TestReportOptions::newReportModeLoadsDefaultTemplate() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    WriteDefaultTemplate(folder.path(), QStringLiteral("progress.grt"), gbprogress);
    TGBReport report;
    MakeReport(report, gbgradebook);
    TGBROptionsDlg dialog;
    dialog.TemplateFolder = folder.path();
    // New-report mode changes the window title and enables the type box.
    dialog.SetNewReportMode(true);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("New Report Options"));
    dialog.LoadReport(report);
    auto* typeBox = Find<QComboBox>(dialog, QStringLiteral("TypeBox"));
    QVERIFY(typeBox->isEnabled());
    QCOMPARE(typeBox->currentText(), QStringLiteral("Gradebook"));
    // Loading a gradebook report leaves it untouched because the folder holds only a progress
    // template.
    QVERIFY2(report.Title.isEmpty(), "no default template for gradebook reports here");

    typeBox->setFocus();
    // Two steps down from Gradebook reach the progress type; choosing it loads "progress.grt" into
    // the dialog.
    QTest::keyClick(typeBox, Qt::Key_Down);
    QTest::keyClick(typeBox, Qt::Key_Down);
    QCOMPARE(dialog.ChosenType(), int(gbprogress));
    QCOMPARE(Find<QLineEdit>(dialog, QStringLiteral("TitleEdit"))->text(),
             QStringLiteral("Default progress.grt"));
    // The template's bands are also written into the report, so the dialog's wanted bands equal
    // the bands now present, including the page footer.
    QCOMPARE(dialog.WantedBands(), report.GetBandsPresent());
    QVERIFY(dialog.WantedBands() & (1u << kSlotPageFooter));
    QVERIFY(Radio(dialog, QStringLiteral("GradeSortGroup"), QStringLiteral("User Defined"))
                ->isChecked());
    QVERIFY(Find<QToolButton>(dialog, QStringLiteral("BandButton8"))->isChecked());

    // One step up selects criteria, which forces the Category grade sort as in the earlier
    // criteria test.
    QTest::keyClick(typeBox, Qt::Key_Up);
    QCOMPARE(dialog.ChosenType(), int(gbcriteria));
    QVERIFY(
        Radio(dialog, QStringLiteral("GradeSortGroup"), QStringLiteral("Category"))->isChecked());
    dialog.Apply();
    QCOMPARE(report.GBReportType(), gbcriteria);
    // Applying a criteria type leaves the page without a crosstab data band.
    QVERIFY2(!report.Page(0).HasBand(TBandKind::bkCrossData), "criteria reports have no crosstab");
}

void TestReportOptions::newReportCancelStillApplies() {
    TGBReport report;
    MakeReport(report, gbprogress);
    TGBROptionsDlg dialog;
    // A folder that does not exist gives no templates, so choosing a type loads nothing.
    dialog.TemplateFolder = QStringLiteral("/nonexistent");
    dialog.SetNewReportMode(true);
    QTimer::singleShot(0, &dialog, [&] {
        Retype(Find<QLineEdit>(dialog, QStringLiteral("TitleEdit")), QStringLiteral("New one"));
        dialog.reject();
    });
    // In new-report mode even a rejected dialog applies its fields (the title here) while still
    // returning false.
    QVERIFY(!dialog.ShowReportOptions(report));
    QCOMPARE(report.Title, QStringLiteral("New one"));
}

void TestReportOptions::damagedDefaultTemplateKeepsReport() {
    QTemporaryDir folder;
    // A file that cannot be read as a template, named for the grades type.
    QFile damaged(folder.filePath(QStringLiteral("grades.grt")));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a template at all");
    damaged.close();
    TGBReport report;
    MakeReport(report, gbprogress);
    report.Title = QStringLiteral("Mine");
    TScriptedPrompter prompter;
    TScopedPrompter scope(prompter);
    prompter.Answer(TButton::btOK);
    TGBROptionsDlg dialog;
    dialog.TemplateFolder = folder.path();
    dialog.SetNewReportMode(true);
    dialog.LoadReport(report);
    auto* typeBox = Find<QComboBox>(dialog, QStringLiteral("TypeBox"));
    typeBox->setFocus();
    QTest::keyClick(typeBox, Qt::Key_Down);
    // One step down from progress reaches the grades type, which tries the damaged template.
    QCOMPARE(dialog.ChosenType(), int(gbgrades));
    // The failure is reported once through the prompter, and the report keeps its title and its
    // three page objects.
    QCOMPARE(prompter.Shown().size(), std::size_t(1));
    QCOMPARE(report.Title, QStringLiteral("Mine"));
    QCOMPARE(report.Page(0).Count(), 3);
}

void TestReportOptions::helpTopicFollowsMode_data() {
    QTest::addColumn<bool>("newReport");
    QTest::addColumn<QString>("page");
    QTest::newRow("new report") << true << "CreatingaNewReport.htm";
    QTest::newRow("options") << false << "SettingReportOptions.htm";
}

void TestReportOptions::helpTopicFollowsMode() {
    QFETCH(bool, newReport);
    QFETCH(QString, page);
    QTemporaryDir folder;
    // Two stub pages, one per help topic, so opening either one can succeed.
    for (const char* name : {"CreatingaNewReport.htm", "SettingReportOptions.htm"}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<html><body>topic</body></html>");
    }
    THelpSystem help(folder.path(), FormwrightHelpTopics());
    // The help system is set as the global one only for the click; it is reset to null before
    // `help` goes out of scope.
    SetFormwrightHelp(&help);
    TGBROptionsDlg dialog;
    dialog.SetNewReportMode(newReport);
    // New-report mode opens the "creating a new report" topic; otherwise the report options topic
    // opens.
    QTest::mouseClick(Find<QPushButton>(dialog, QStringLiteral("HelpBtn")), Qt::LeftButton);
    SetFormwrightHelp(nullptr);
    QVERIFY2(help.Window(), "Help shows a page");
    // The file name of the page shown in the help browser identifies the topic that was opened.
    QCOMPARE(QFileInfo(help.Window()->Browser()->source().toLocalFile()).fileName(), page);
}

QTEST_MAIN(TestReportOptions)
#include "tst_report_options.moc"
