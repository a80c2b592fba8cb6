// Writes the report templates shipped beside the programs into the folder given on the command
// line: the standard reports "gradebook.tqr", "criteria.tqr" and "progress.tqr", the default
// templates the designer starts new reports from ("gradebook.grt", "criteria.grt",
// "progress.grt", "grades.grt"), and the chart templates "chart.frf" and "charttext.frf".
//
// Every template shares one look: a title block with the school, teacher and class, shaded
// column headings between thin rules, light rules under the rows and a footer with the print
// date and "Page n of N" (counted within the student in per-student reports), on Letter paper
// with half-inch margins.

#include <QColor>
#include <QDir>
#include <QMargins>
#include <QString>
#include <exception>
#include <functional>
#include <iostream>
#include <vector>

#include "gb_report.h"
#include "report_types.h"
#include "report_variables.h"

namespace {

using namespace tq;

constexpr int kLetterPaper = 1;
constexpr int kLetterWidth = 774;
constexpr int kLetterHeight = 1001;
// Half an inch.
constexpr int kMargin = 46;

const QColor kInk(0x1E, 0x23, 0x2B);
const QColor kMuted(0x5F, 0x67, 0x73);
const QColor kAccent(0x1F, 0x3A, 0x5F);
const QColor kHeadingFill(0xE4, 0xE9, 0xF0);
const QColor kGroupFill(0xF1, 0xF4, 0xF8);
const QColor kStrongRule(0x4A, 0x55, 0x66);
const QColor kLightRule(0xC9, 0xCF, 0xD8);

constexpr int kTitleBlockHeight = 74;
constexpr int kFooterHeight = 30;
constexpr int kRowHeight = 17;
// Rows of tables that must fit many grades on a page, in a smaller print.
constexpr int kCompactRowHeight = 15;
constexpr int kHeadingHeight = 20;

// How one framed text looks.
struct TLook {
    int Size = 9;
    int Style = 0;
    int Align = kAlignLeft | kAlignVCenter;
    QColor Color = kInk;
    QColor Fill;
    int Frame = 0;
    QColor FrameColor = kLightRule;
    int Flags = 0;
};

TLook Heading(int align = kAlignLeft) {
    TLook look;
    look.Size = 8;
    look.Style = kFontBold;
    look.Align = align | kAlignVCenter;
    look.Fill = kHeadingFill;
    look.Frame = kFrameTop | kFrameBottom;
    look.FrameColor = kStrongRule;
    return look;
}

// A table cell: long texts wrap, and the whole row grows with them so that its rules stay even.
TLook Cell(int align = kAlignLeft, int style = 0) {
    TLook look;
    look.Align = align | kAlignVCenter;
    look.Style = style;
    look.Frame = kFrameBottom;
    look.Flags = kMemoWordWrap | kMemoStretched;
    return look;
}

TLook Small(int align, QColor color = kMuted, int style = 0) {
    TLook look;
    look.Size = 8;
    look.Align = align | kAlignVCenter;
    look.Color = color;
    look.Style = style;
    return look;
}

TMemoView& AddText(TReportPage& page, const QRect& rect, const QString& text, const TLook& look) {
    TMemoView& memo = page.AddMemo(rect);
    if (!text.isEmpty()) memo.Lines = text.split(QLatin1Char('\n'));
    memo.FontSize = look.Size;
    memo.FontStyle = look.Style;
    memo.FontColor = look.Color;
    memo.Alignment = look.Align;
    memo.Flags = look.Flags;
    memo.FillColor = look.Fill;
    memo.FrameSides = look.Frame;
    memo.FrameColor = look.FrameColor;
    return memo;
}

// Framed text at a place inside a band.
TMemoView& AddIn(TReportPage& page, const TBandView& band, int x, int y, int width, int height,
                 const QString& text, const TLook& look) {
    return AddText(page, QRect(band.x + x, band.y + y, width, height), text, look);
}

// A cell of a crosstab: where the row band and the cross band (column) meet.
TMemoView& AddCell(TReportPage& page, const TBandView& row, const TBandView& column, int x,
                   int width, const QString& text, const TLook& look) {
    return AddText(page, QRect(column.x + x, row.y, width, row.dy), text, look);
}

TBandView& Band(TReportPage& page, TBandKind kind) {
    TBandView* band = page.FindBand(kind);
    if (!band) throw TReportError(QStringLiteral("A template lacks a band it is built with."));
    return *band;
}

int PrintableWidth(const TReportPage& page) { return page.RightEdge() - page.LeftEdge(); }

// Whether a template is a standard report (every column) or a designer's starting point.
enum class TVariant { vStandard, vStarter };

// A column of a table: its width, heading, the text of its cells and their alignment. Columns
// of standard reports only are left out of the starting points.
struct TTableColumn {
    int Width;
    const char* Caption;
    const char* Text;
    int Align = kAlignLeft;
    bool StandardOnly = false;
    // Remarks such as "Dropped" print in muted italics.
    bool Remark = false;
};

// The headings of the columns across `headings` (at `y`, the heading height) and their cells
// across the whole of `rows`. The kept columns share the printable width in proportion.
void AddTable(TReportPage& page, const TBandView& headings, int y, const TBandView& rows,
              const std::vector<TTableColumn>& columns, TVariant variant, int cellSize = 9) {
    std::vector<TTableColumn> kept;
    for (const TTableColumn& column : columns)
        if (variant == TVariant::vStandard || !column.StandardOnly) kept.push_back(column);
    int total = 0;
    for (const TTableColumn& column : kept) total += column.Width;
    const int width = PrintableWidth(page);
    int left = 0;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const TTableColumn& column = kept[i];
        const int right = i + 1 == kept.size() ? width : left + column.Width * width / total;
        AddIn(page, headings, left, y, right - left, kHeadingHeight,
              QString::fromUtf8(column.Caption), Heading(column.Align));
        TLook cell = Cell(column.Align, column.Remark ? kFontItalic : 0);
        cell.Size = cellSize;
        if (column.Remark) cell.Color = kMuted;
        AddIn(page, rows, left, 0, right - left, rows.dy, QString::fromUtf8(column.Text), cell);
        left = right;
    }
}

// School, teacher and class at the top of every page, with the report's title.
void AddTitleBlock(TReportPage& page, const QString& title, const QString& subtitle) {
    const TBandView& band = Band(page, TBandKind::bkPageHeader);
    const int width = PrintableWidth(page);
    const int half = width / 2;
    AddIn(page, band, 0, 0, half, 14, QStringLiteral("[School]"), Small(kAlignLeft, kMuted));
    AddIn(page, band, half, 0, width - half, 14, QStringLiteral("Teacher: [Teacher]"),
          Small(kAlignRight, kMuted));
    TLook titleLook;
    titleLook.Size = 16;
    titleLook.Style = kFontBold;
    titleLook.Color = kAccent;
    AddIn(page, band, 0, 16, width * 3 / 5, 26, title, titleLook);
    TLook classLook = titleLook;
    classLook.Size = 12;
    classLook.Color = kInk;
    classLook.Align = kAlignRight | kAlignVCenter;
    AddIn(page, band, width * 3 / 5, 16, width - width * 3 / 5, 26,
          QStringLiteral("[Class Name] [Class Number]"), classLook);
    AddIn(page, band, 0, 44, width / 2, 14, subtitle, Small(kAlignLeft, kMuted, kFontItalic));
    TLook rule;
    rule.Frame = kFrameBottom;
    rule.FrameColor = kAccent;
    AddIn(page, band, 0, 58, width, 4, QString(), rule).FrameWidth = 2;
}

// How pages are numbered: across the report, or within each group (a student's pages).
enum class TPaging { pReport, pGroup };

// What the shading of curved entries means, beside the subtitle of a report that prints grade
// entries; empty unless the entries are shaded.
void AddShadingLegend(TReportPage& page) {
    const TBandView& band = Band(page, TBandKind::bkPageHeader);
    const int half = PrintableWidth(page) / 2;
    AddIn(page, band, half, 44, PrintableWidth(page) - half, 14,
          QStringLiteral("[Curved Shading Legend]"), Small(kAlignRight, kMuted, kFontItalic));
}

// The print date, the class and the page count at the bottom of every page.
void AddFooter(TReportPage& page, TPaging paging) {
    const TBandView& band = Band(page, TBandKind::bkPageFooter);
    const int width = PrintableWidth(page);
    TLook rule;
    rule.Frame = kFrameTop;
    rule.FrameColor = kLightRule;
    AddIn(page, band, 0, 8, width, 4, QString(), rule);
    const int third = width / 3;
    AddIn(page, band, 0, 12, third, 14, QStringLiteral("Printed [DATE]"), Small(kAlignLeft));
    AddIn(page, band, third, 12, width - 2 * third, 14,
          QStringLiteral("[Class Name] [Class Number], [Teacher]"), Small(kAlignCenter));
    AddIn(page, band, width - third, 12, third, 14,
          paging == TPaging::pGroup ? QStringLiteral("Page [GROUPPAGE#] of [GROUPTOTALPAGES]")
                                    : QStringLiteral("Page [PAGE#] of [TOTALPAGES]"),
          Small(kAlignRight));
}

// A band's height, or a cross band's width.
struct TBandSize {
    TBandKind Kind;
    int Size;
};

// What a template is: its title, the line under it, the paper's orientation and the sizes of
// the bands between the title block and the footer.
struct TLayout {
    QString Title;
    QString Subtitle;
    TOrientation Orientation = TOrientation::orPortrait;
    std::vector<TBandSize> Sizes;
    TPaging Paging = TPaging::pReport;
};

// The report's one page: Letter paper, half-inch margins; the report keeps every variable name
// for the designer's insert lists.
TReportPage& AddLetterPage(TGBReport& report, const TLayout& layout) {
    report.Title = layout.Title;
    for (const auto& variable : GBReportVariables)
        report.Variables << QString::fromUtf8(variable.Name);
    TReportPage& page = report.AddPage();
    page.SetPaper(kLetterPaper, kLetterWidth, kLetterHeight, layout.Orientation);
    page.SetMargins(QMargins(kMargin, kMargin, kMargin, kMargin));
    return page;
}

// Sizes and stacks the bands, then adds the title block and the footer.
void LayOut(TGBReport& report, const TLayout& layout) {
    TReportPage& page = report.Page(0);
    Band(page, TBandKind::bkPageHeader).dy = kTitleBlockHeight;
    Band(page, TBandKind::bkPageFooter).dy = kFooterHeight;
    for (const TBandSize& size : layout.Sizes) {
        TBandView& band = Band(page, size.Kind);
        (band.IsCross() ? band.dx : band.dy) = size.Size;
    }
    report.ArrangeBands();
    AddTitleBlock(page, layout.Title, layout.Subtitle);
    AddFooter(page, layout.Paging);
}

// A report of `type` with its required bands, the page footer and the optional `wanted` ones,
// their datasets and group condition set, laid out.
TReportPage& StartReport(TGBReport& report, TGBReportType type, std::uint16_t wanted,
                         const TLayout& layout) {
    TReportPage& page = AddLetterPage(report, layout);
    report.SetGBReportType(type);
    report.SetGradeSort(ReportTypeRecord(type).DefaultGradeSort);
    report.SetBands(wanted | 1u << kSlotPageFooter);
    report.AssignBandSources();
    LayOut(report, layout);
    return page;
}

// The class grade table: a row per student, a column per grade, then the average and letter.
// Grades that do not fit across the page continue on further pages with the names repeated.
void BuildGradebook(TGBReport& report, TVariant variant) {
    const bool standard = variant == TVariant::vStandard;
    const int averageWidth = 64;
    const int letterWidth = standard ? 48 : 0;
    const int pointsHeight = standard ? 14 : 0;
    TReportPage& page = StartReport(
        report, gbgradebook,
        1u << kSlotMasterHeader | 1u << kSlotCrossHeader | 1u << kSlotCrossFooter |
            1u << kSlotMasterFooter,
        {standard ? QStringLiteral("Class Grade Report") : QStringLiteral("Gradebook Report"),
         QStringLiteral("Grade entries [Entry Print Kind], with each student's weighted average"),
         TOrientation::orLandscape,
         {{TBandKind::bkMasterHeader, 46},
          {TBandKind::bkMasterData, kRowHeight},
          {TBandKind::bkMasterFooter, kHeadingHeight},
          {TBandKind::bkCrossHeader, 150},
          {TBandKind::bkCrossData, 52},
          {TBandKind::bkCrossFooter, averageWidth + letterWidth}}});
    page.RepeatCrossHeader = true;
    AddShadingLegend(page);
    const TBandView& header = Band(page, TBandKind::bkMasterHeader);
    const TBandView& data = Band(page, TBandKind::bkMasterData);
    const TBandView& footer = Band(page, TBandKind::bkMasterFooter);
    const TBandView& names = Band(page, TBandKind::bkCrossHeader);
    const TBandView& grades = Band(page, TBandKind::bkCrossData);
    const TBandView& totals = Band(page, TBandKind::bkCrossFooter);

    // Grade names wrap between words; the heading row grows to the tallest one, and the other
    // headings grow with it.
    TLook bottomHeading = Heading();
    bottomHeading.Align = kAlignLeft | kAlignBottom;
    bottomHeading.Flags = kMemoStretched;
    AddCell(page, header, names, 0, names.dx, QStringLiteral("Student"), bottomHeading);
    TLook gradeName = Heading(kAlignCenter);
    gradeName.Size = 7;
    gradeName.Style = 0;
    gradeName.Align = kAlignCenter | kAlignBottom;
    gradeName.Flags = kMemoWordWrap | kMemoStretched;
    gradeName.Frame = kFrameTop;
    AddText(page, QRect(grades.x, header.y, grades.dx, header.dy - pointsHeight),
            QStringLiteral("[Grade Name]"), gradeName);
    if (standard) {
        TLook points = Heading(kAlignCenter);
        points.Style = 0;
        points.Size = 7;
        points.Color = kMuted;
        points.Frame = kFrameBottom;
        points.Align = kAlignCenter | kAlignTop;
        AddText(page, QRect(grades.x, header.Bottom() - pointsHeight, grades.dx, pointsHeight),
                QStringLiteral("[Grade Points] pts"), points);
    }
    bottomHeading.Align = kAlignRight | kAlignBottom;
    AddCell(page, header, totals, 0, averageWidth, QStringLiteral("Average"), bottomHeading);
    bottomHeading.Align = kAlignCenter | kAlignBottom;
    if (standard)
        AddCell(page, header, totals, averageWidth, letterWidth, QStringLiteral("Letter"),
                bottomHeading);

    AddCell(page, data, names, 0, names.dx, QStringLiteral("[Student]"), Cell());
    TLook entry = Cell(kAlignCenter);
    entry.Size = 8;
    AddCell(page, data, grades, 0, grades.dx, QStringLiteral("[Grade Entry]"), entry);
    AddCell(page, data, totals, 0, averageWidth, QStringLiteral("[Student Average Number]"),
            Cell(kAlignRight, kFontBold));
    if (standard)
        AddCell(page, data, totals, averageWidth, letterWidth,
                QStringLiteral("[Student Average Letter]"), Cell(kAlignCenter, kFontBold));

    TLook classRow = Heading();
    AddCell(page, footer, names, 0, names.dx, QStringLiteral("Class average"), classRow);
    classRow.Align = kAlignCenter | kAlignVCenter;
    AddCell(page, footer, grades, 0, grades.dx, QStringLiteral("[Class Average Number]"), classRow);
    AddCell(page, footer, totals, 0, totals.dx, QString(), classRow);
}

// The bold heading that opens a group: `text` on the left, `detail` in small print on the right.
// A long text wraps and the heading grows with it (the table headings below move down), so
// that no name is cut.
void AddGroupHeading(TReportPage& page, const TBandView& group, int size, const QString& text,
                     const QString& detail) {
    const int width = PrintableWidth(page);
    TLook heading;
    heading.Size = size;
    heading.Style = kFontBold;
    heading.Color = size > 12 ? kInk : kAccent;
    heading.Flags = kMemoWordWrap | kMemoStretched;
    AddIn(page, group, 0, 6, width * 2 / 3, 26, text, heading);
    AddIn(page, group, width * 2 / 3, 6, width - width * 2 / 3, 26, detail, Small(kAlignRight));
}

// Grades grouped by category: each category's share of the grade and its drop rule, and every
// grade in it with its date, points, weight and share of the final grade.
void BuildCriteria(TGBReport& report, TVariant variant) {
    const bool standard = variant == TVariant::vStandard;
    TReportPage& page = StartReport(
        report, gbcriteria,
        1u << kSlotGroupHeader | 1u << kSlotMasterHeader | 1u << kSlotGroupFooter,
        {standard ? QStringLiteral("Grades by Category") : QStringLiteral("Criteria Report"),
         QStringLiteral("How each grade counts toward the final grade"),
         TOrientation::orPortrait,
         {{TBandKind::bkGroupHeader, 30},
          {TBandKind::bkMasterHeader, kHeadingHeight},
          {TBandKind::bkMasterData, kRowHeight},
          {TBandKind::bkGroupFooter, 30}}});
    AddTable(page, Band(page, TBandKind::bkMasterHeader), 0, Band(page, TBandKind::bkMasterData),
             {{160, "Grade", "[Grade Name]"},
              {84, "Date", "[Grade Date Short]"},
              {54, "Points", "[Grade Points]", kAlignRight},
              {54, "Weight", "[Grade Weight]", kAlignRight},
              {50, "Curve", "[Grade Curve Amount]", kAlignRight, true},
              {74, "Extra credit", "[Grade Extra Credit Yes Only]", kAlignCenter, true},
              {108, "% of final grade", "[Grade Percent of Grade]%", kAlignRight},
              {100, "Class average", "[Class Average Number]  [Class Average Letter]", kAlignRight,
               true}},
             variant);

    const int width = PrintableWidth(page);
    TLook category;
    category.Size = 11;
    category.Style = kFontBold;
    category.Color = kAccent;
    category.Align = kAlignLeft | kAlignBottom;
    category.Frame = kFrameBottom;
    category.FrameColor = kStrongRule;
    AddIn(page, Band(page, TBandKind::bkGroupHeader), 0, 6, width, 24,
          QStringLiteral("[Grade Category]"), category);
    // The category's own values are read in the footer, where the last grade of the group has
    // set the current category.
    const TBandView& footer = Band(page, TBandKind::bkGroupFooter);
    TLook summary = Small(kAlignLeft, kInk);
    summary.Fill = kGroupFill;
    AddIn(page, footer, 0, 2, width / 2, 18,
          QStringLiteral("[Category Name]: [Category Percent of Grade] of the final grade"),
          summary);
    summary.Align = kAlignRight | kAlignVCenter;
    summary.Color = kMuted;
    AddIn(page, footer, width / 2, 2, width - width / 2, 18,
          standard ? QStringLiteral("[Category Drop the Lowest Text]   Total points "
                                    "[Category Total Points], total weights "
                                    "[Category Total Weights]")
                   : QStringLiteral("[Category Drop the Lowest Text]"),
          summary);
}

// One section per student, each starting a page of its own: every grade with the entry, its
// percent, whether it was dropped, and the student's average and letter. A usual term (up to 40
// grades) fits one Letter page; a longer one continues on the next with the headings repeated,
// the summary kept with the last grades, and the pages numbered within the student.
void BuildProgress(TGBReport& report, TVariant variant) {
    const bool standard = variant == TVariant::vStandard;
    TReportPage& page = StartReport(
        report, gbprogress, 1u << kSlotGroupHeader | 1u << kSlotGroupFooter,
        {standard ? QStringLiteral("Student Progress Report") : QStringLiteral("Progress Report"),
         QStringLiteral("Grades to date and the current average"),
         TOrientation::orPortrait,
         {{TBandKind::bkGroupHeader, 56},
          {TBandKind::bkMasterData, kCompactRowHeight},
          {TBandKind::bkGroupFooter, standard ? 84 : 40}},
         TPaging::pGroup});
    report.SetNewPageOnGroup(true);
    Band(page, TBandKind::bkGroupFooter).KeepTogether = true;
    AddShadingLegend(page);
    const TBandView& group = Band(page, TBandKind::bkGroupHeader);
    AddGroupHeading(page, group, 14, QStringLiteral("[Student Name]"),
                    QStringLiteral("Student ID: [Student ID]"));
    AddTable(page, group, group.dy - kHeadingHeight, Band(page, TBandKind::bkMasterData),
             {{168, "Grade", "[Grade Name]"},
              {98, "Category", "[Grade Category]"},
              {84, "Date", "[Grade Date Short]", kAlignLeft, true},
              {92, "Score", "[Grade Entry]", kAlignRight},
              {56, "Out of", "[Grade Points]", kAlignRight, true},
              {76, "Percent", "[Grade Entry Percent]", kAlignRight},
              {108, "Dropped", "[Grade Entry Dropped]", kAlignCenter, false, true}},
             variant, 8);

    const int width = PrintableWidth(page);
    const TBandView& footer = Band(page, TBandKind::bkGroupFooter);
    TLook average = Heading(kAlignRight);
    average.Size = 11;
    AddIn(page, footer, 0, 6, width, 24, QString(), average);
    average.Fill = QColor();
    average.Frame = 0;
    AddIn(page, footer, 8, 6, width - 16, 24,
          QStringLiteral("Current average: [Student Average Number]    Letter grade: "
                         "[Student Average Letter]"),
          average);
    if (!standard) return;
    AddIn(page, footer, 0, 34, width, 14,
          QStringLiteral("Grades marked Dropped do not count toward the average."),
          Small(kAlignLeft, kMuted, kFontItalic));
    AddIn(page, footer, 0, 62, width, 16,
          QStringLiteral("Parent or guardian signature ______________________________    "
                         "Date ______________"),
          Small(kAlignLeft, kInk));
}

// Every grade with each student's entry: a section per grade with its class average.
void BuildGrades(TGBReport& report) {
    TReportPage& page =
        StartReport(report, gbgrades, 1u << kSlotGroupHeader | 1u << kSlotGroupFooter,
                    {QStringLiteral("Grades Report"),
                     QStringLiteral("Each grade with every student's result"),
                     TOrientation::orPortrait,
                     {{TBandKind::bkGroupHeader, 56},
                      {TBandKind::bkMasterData, kRowHeight},
                      {TBandKind::bkGroupFooter, 34}}});
    AddShadingLegend(page);
    const TBandView& group = Band(page, TBandKind::bkGroupHeader);
    AddGroupHeading(page, group, 12, QStringLiteral("[Grade Name]"),
                    QStringLiteral("[Grade Category], [Grade Date Short], [Grade Points] points"));
    AddTable(page, group, group.dy - kHeadingHeight, Band(page, TBandKind::bkMasterData),
             {{280, "Student", "[Student]"},
              {140, "Entry", "[Grade Entry]", kAlignRight},
              {130, "Percent", "[Grade Entry Percent]", kAlignRight},
              {132, "Letter", "[Grade Entry Letter]", kAlignCenter}},
             TVariant::vStandard);
    TLook average = Heading(kAlignRight);
    average.Size = 9;
    AddIn(page, Band(page, TBandKind::bkGroupFooter), 0, 4, PrintableWidth(page), 20,
          QStringLiteral("Class average: [Class Average Number]  [Class Average Letter]"), average);
}

// A chart template: the chart's description under the title block on every page, and a body of
// one row (the picture) or of one row per chart entry. Its bands name no dataset of a report
// type, so it has none.
TReportPage& StartChartReport(TGBReport& report, const TLayout& layout, bool entryRows) {
    TReportPage& page = AddLetterPage(report, layout);
    report.SetGBReportType(gbnone);
    const QRect area(page.LeftEdge(), page.TopEdge(), PrintableWidth(page), 0);
    page.AddBand(TBandKind::bkPageHeader, area);
    if (entryRows) page.AddBand(TBandKind::bkMasterHeader, area);
    page.AddBand(TBandKind::bkMasterData, area).DataSet =
        entryRows ? QStringLiteral("ChartSource") : QString();
    page.AddBand(TBandKind::bkPageFooter, area);
    TLayout withDescription = layout;
    withDescription.Sizes.push_back({TBandKind::bkPageHeader, kTitleBlockHeight + 30});
    LayOut(report, withDescription);
    // The description grows downwards with its text, so it is the page header's last object.
    const TBandView& header = Band(page, TBandKind::bkPageHeader);
    TLook description;
    description.Flags = kMemoWordWrap | kMemoStretched;
    description.Align = kAlignLeft | kAlignTop;
    AddIn(page, header, 0, kTitleBlockHeight, PrintableWidth(page), 16,
          QStringLiteral("[Chart Description]"), description);
    return page;
}

// The chart picture written by the charts window, below its description.
void BuildChart(TGBReport& report) {
    TReportPage& page = StartChartReport(report,
                                         {QStringLiteral("Chart"),
                                          QStringLiteral("The chart as shown in the charts window"),
                                          TOrientation::orPortrait,
                                          {{TBandKind::bkMasterData, 680}}},
                                         false);
    const TBandView& data = Band(page, TBandKind::bkMasterData);
    auto& picture = static_cast<TPictureView&>(page.Add(NewView(TViewKind::vkPicture)));
    picture.SetRect(QRect(data.x, data.y + 10, data.dx, data.dy - 20));
    picture.KeepAspect = true;
}

// The chart's description and one row per chart entry.
void BuildChartText(TGBReport& report) {
    TReportPage& page = StartChartReport(
        report,
        {QStringLiteral("Chart Description and Detail"),
         QStringLiteral("The charted values, one row each"),
         TOrientation::orPortrait,
         {{TBandKind::bkMasterHeader, kHeadingHeight}, {TBandKind::bkMasterData, kRowHeight}}},
        true);
    AddTable(page, Band(page, TBandKind::bkMasterHeader), 0, Band(page, TBandKind::bkMasterData),
             {{50, "No.", "[Chart Number]", kAlignCenter},
              {110, "Label", "[Chart Inits]"},
              {382, "Name", "[Chart Name]"},
              {140, "Value", "[Chart Value]", kAlignRight}},
             TVariant::vStandard);
}

struct TShippedTemplate {
    const char* FileName;
    std::function<void(TGBReport&)> Build;
};

const std::vector<TShippedTemplate>& ShippedTemplates() {
    static const std::vector<TShippedTemplate> templates = {
        {"gradebook.tqr", [](TGBReport& r) { BuildGradebook(r, TVariant::vStandard); }},
        {"criteria.tqr", [](TGBReport& r) { BuildCriteria(r, TVariant::vStandard); }},
        {"progress.tqr", [](TGBReport& r) { BuildProgress(r, TVariant::vStandard); }},
        {"gradebook.grt", [](TGBReport& r) { BuildGradebook(r, TVariant::vStarter); }},
        {"criteria.grt", [](TGBReport& r) { BuildCriteria(r, TVariant::vStarter); }},
        {"progress.grt", [](TGBReport& r) { BuildProgress(r, TVariant::vStarter); }},
        {"grades.grt", BuildGrades},
        {"chart.frf", BuildChart},
        {"charttext.frf", BuildChartText},
    };
    return templates;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::cerr << "usage: tq_make_report_templates FOLDER\n";
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    try {
        for (const TShippedTemplate& shipped : ShippedTemplates()) {
            TGBReport report;
            shipped.Build(report);
            report.SaveToFile(folder.filePath(QString::fromLatin1(shipped.FileName)));
        }
    } catch (const std::exception& e) {
        std::cerr << "The report templates could not be written: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
