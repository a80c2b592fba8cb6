// Writes the report templates shipped beside the programs into the folder given on the command
// line: the standard reports "gradebook.tqr", "criteria.tqr" and "progress.tqr", the default
// templates the designer starts new reports from ("gradebook.grt", "criteria.grt",
// "progress.grt", "grades.grt"), and the chart templates "chart.frf" and "charttext.frf".
//
// Every template shares one look: a title block with the school, teacher and class, shaded
// column headings between thin rules, light rules under the rows and a footer with the print
// date and "Page n of N", on Letter paper with half-inch margins.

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

// The column that a framed text lies in: its left edge and width inside its band.
struct TColumn {
    int Left;
    int Width;
};

// Columns of the given widths, left to right from 0.
std::vector<TColumn> Columns(std::initializer_list<int> widths) {
    std::vector<TColumn> columns;
    int left = 0;
    for (const int width : widths) {
        columns.push_back({left, width});
        left += width;
    }
    return columns;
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

// Framed text at a place inside a band (and inside a cross band for the crosstab's cells).
TMemoView& AddIn(TReportPage& page, const TBandView& row, int x, int y, int width, int height,
                 const QString& text, const TLook& look) {
    return AddText(page, QRect(row.x + x, row.y + y, width, height), text, look);
}

TMemoView& AddCell(TReportPage& page, const TBandView& row, const TBandView& column, int x,
                   int width, const QString& text, const TLook& look) {
    return AddText(page, QRect(column.x + x, row.y, width, row.dy), text, look);
}

// One framed text per column across a band, its whole height.
void AddRow(TReportPage& page, const TBandView& band, const std::vector<TColumn>& columns,
            const QStringList& texts, const std::vector<TLook>& looks) {
    for (std::size_t i = 0; i < columns.size(); ++i)
        AddIn(page, band, columns[i].Left, 0, columns[i].Width, band.dy,
              texts.value(static_cast<qsizetype>(i)), looks[i]);
}

TBandView& Band(TReportPage& page, TBandKind kind) {
    TBandView* band = page.FindBand(kind);
    if (!band) throw TReportError(QStringLiteral("A template lacks a band it is built with."));
    return *band;
}

int PrintableWidth(const TReportPage& page) { return page.RightEdge() - page.LeftEdge(); }

// A report of `type` on Letter paper with half-inch margins, the type's required bands and
// the optional ones of `wanted`, their datasets set.
void StartReport(TGBReport& report, const QString& title, TGBReportType type,
                 TOrientation orientation, std::uint16_t wanted) {
    report.Title = title;
    report.SetGBReportType(type);
    report.SetGradeSort(ReportTypeRecord(type).DefaultGradeSort);
    for (const auto& variable : GBReportVariables)
        report.Variables << QString::fromUtf8(variable.Name);
    TReportPage& page = report.AddPage();
    page.SetPaper(kLetterPaper, kLetterWidth, kLetterHeight, orientation);
    page.SetMargins(QMargins(kMargin, kMargin, kMargin, kMargin));
    report.SetBands(wanted);
    report.AssignBandSources();
}

void SizeBand(TReportPage& page, TBandKind kind, int size) {
    TBandView& band = Band(page, kind);
    if (band.IsCross()) {
        band.dx = size;
    } else {
        band.dy = size;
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
    AddIn(page, band, 0, 44, width, 14, subtitle, Small(kAlignLeft, kMuted, kFontItalic));
    TLook rule;
    rule.Frame = kFrameBottom;
    rule.FrameColor = kAccent;
    AddIn(page, band, 0, 58, width, 4, QString(), rule).FrameWidth = 2;
}

// The print date, the class and the page count at the bottom of every page.
void AddFooter(TReportPage& page) {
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
    AddIn(page, band, width - third, 12, third, 14, QStringLiteral("Page [PAGE#] of [TOTALPAGES]"),
          Small(kAlignRight));
}

// Whether a template is a standard report (all columns) or a designer's starting point.
enum class TVariant { vStandard, vStarter };

// The class grade table: a row per student, a column per grade, then the average and letter.
// Grades that do not fit across the page continue on further pages with the names repeated.
void BuildGradebook(TGBReport& report, TVariant variant) {
    const bool standard = variant == TVariant::vStandard;
    const std::uint16_t wanted =
        1u << kSlotMasterHeader | 1u << kSlotCrossHeader | 1u << kSlotCrossFooter |
        1u << kSlotMasterFooter | 1u << kSlotPageFooter;
    StartReport(report, standard ? QStringLiteral("Class Grade Report")
                                 : QStringLiteral("Gradebook Report"),
                gbgradebook, TOrientation::orLandscape, wanted);
    TReportPage& page = report.Page(0);
    page.RepeatCrossHeader = true;
    const int averageWidth = 64;
    const int letterWidth = standard ? 48 : 0;
    SizeBand(page, TBandKind::bkPageHeader, kTitleBlockHeight);
    SizeBand(page, TBandKind::bkMasterHeader, 46);
    SizeBand(page, TBandKind::bkMasterData, kRowHeight);
    SizeBand(page, TBandKind::bkMasterFooter, kHeadingHeight);
    SizeBand(page, TBandKind::bkPageFooter, kFooterHeight);
    SizeBand(page, TBandKind::bkCrossHeader, 170);
    SizeBand(page, TBandKind::bkCrossData, 52);
    SizeBand(page, TBandKind::bkCrossFooter, averageWidth + letterWidth);
    report.ArrangeBands();

    AddTitleBlock(page, report.Title,
                  QStringLiteral("Every grade as entered, with each student's weighted average"));
    const TBandView& header = Band(page, TBandKind::bkMasterHeader);
    const TBandView& data = Band(page, TBandKind::bkMasterData);
    const TBandView& footer = Band(page, TBandKind::bkMasterFooter);
    const TBandView& names = Band(page, TBandKind::bkCrossHeader);
    const TBandView& grades = Band(page, TBandKind::bkCrossData);
    const TBandView& totals = Band(page, TBandKind::bkCrossFooter);

    TLook bottomHeading = Heading();
    bottomHeading.Align = kAlignLeft | kAlignBottom;
    AddCell(page, header, names, 0, names.dx, QStringLiteral("Student"), bottomHeading);
    TLook gradeName = Heading(kAlignCenter);
    gradeName.Size = 7;
    gradeName.Align = kAlignCenter | kAlignBottom;
    gradeName.Flags = kMemoWordWrap;
    gradeName.Frame = kFrameTop;
    const int pointsHeight = standard ? 14 : 0;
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
    AddCell(page, footer, grades, 0, grades.dx, QStringLiteral("[Class Average Number]"),
            classRow);
    AddCell(page, footer, totals, 0, totals.dx, QString(), classRow);
    AddFooter(page);
}

// Grades grouped by category: each category's share of the grade and its drop rule, and every
// grade in it with its date, points, weight and share of the final grade.
void BuildCriteria(TGBReport& report, TVariant variant) {
    const bool standard = variant == TVariant::vStandard;
    const std::uint16_t wanted = 1u << kSlotGroupHeader | 1u << kSlotMasterHeader |
                                 1u << kSlotGroupFooter | 1u << kSlotPageFooter;
    StartReport(report,
                standard ? QStringLiteral("Grades by Category") : QStringLiteral("Criteria Report"),
                gbcriteria, TOrientation::orPortrait, wanted);
    TReportPage& page = report.Page(0);
    SizeBand(page, TBandKind::bkPageHeader, kTitleBlockHeight);
    SizeBand(page, TBandKind::bkGroupHeader, 30);
    SizeBand(page, TBandKind::bkMasterHeader, kHeadingHeight);
    SizeBand(page, TBandKind::bkMasterData, kRowHeight);
    SizeBand(page, TBandKind::bkGroupFooter, 30);
    SizeBand(page, TBandKind::bkPageFooter, kFooterHeight);
    report.ArrangeBands();
    AddTitleBlock(page, report.Title,
                  QStringLiteral("How each grade counts toward the final grade"));

    const std::vector<TColumn> columns = standard ? Columns({160, 84, 54, 54, 50, 66, 96, 118})
                                                  : Columns({250, 100, 80, 80, 172});
    QStringList captions = {QStringLiteral("Grade"), QStringLiteral("Date"),
                            QStringLiteral("Points"), QStringLiteral("Weight")};
    QStringList cells = {QStringLiteral("[Grade Name]"), QStringLiteral("[Grade Date Short]"),
                         QStringLiteral("[Grade Points]"), QStringLiteral("[Grade Weight]")};
    std::vector<TLook> headingLooks = {Heading(), Heading(), Heading(kAlignRight),
                                       Heading(kAlignRight)};
    std::vector<TLook> cellLooks = {Cell(), Cell(), Cell(kAlignRight), Cell(kAlignRight)};
    if (standard) {
        captions << QStringLiteral("Curve") << QStringLiteral("Extra credit");
        cells << QStringLiteral("[Grade Curve Amount]")
              << QStringLiteral("[Grade Extra Credit Yes Only]");
        headingLooks.insert(headingLooks.end(), {Heading(kAlignRight), Heading(kAlignCenter)});
        cellLooks.insert(cellLooks.end(), {Cell(kAlignRight), Cell(kAlignCenter)});
    }
    captions << QStringLiteral("% of final grade");
    cells << QStringLiteral("[Grade Percent of Grade]%");
    headingLooks.push_back(Heading(kAlignRight));
    cellLooks.push_back(Cell(kAlignRight));
    if (standard) {
        captions << QStringLiteral("Class average");
        cells << QStringLiteral("[Class Average Number]  [Class Average Letter]");
        headingLooks.push_back(Heading(kAlignRight));
        cellLooks.push_back(Cell(kAlignRight));
    }
    AddRow(page, Band(page, TBandKind::bkMasterHeader), columns, captions, headingLooks);
    AddRow(page, Band(page, TBandKind::bkMasterData), columns, cells, cellLooks);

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
    AddFooter(page);
}

// One section per student, each on its own page: every grade with the entry, its percent,
// whether it was dropped, and the student's average and letter.
void BuildProgress(TGBReport& report, TVariant variant) {
    const bool standard = variant == TVariant::vStandard;
    const std::uint16_t wanted =
        1u << kSlotGroupHeader | 1u << kSlotGroupFooter | 1u << kSlotPageFooter;
    StartReport(report,
                standard ? QStringLiteral("Student Progress Report")
                         : QStringLiteral("Progress Report"),
                gbprogress, TOrientation::orPortrait, wanted);
    report.SetNewPageOnGroup(true);
    TReportPage& page = report.Page(0);
    SizeBand(page, TBandKind::bkPageHeader, kTitleBlockHeight);
    SizeBand(page, TBandKind::bkGroupHeader, 60);
    SizeBand(page, TBandKind::bkMasterData, kRowHeight);
    SizeBand(page, TBandKind::bkGroupFooter, standard ? 100 : 40);
    SizeBand(page, TBandKind::bkPageFooter, kFooterHeight);
    report.ArrangeBands();
    AddTitleBlock(page, report.Title, QStringLiteral("Grades to date and the current average"));

    const int width = PrintableWidth(page);
    const TBandView& group = Band(page, TBandKind::bkGroupHeader);
    TLook name;
    name.Size = 14;
    name.Style = kFontBold;
    name.Align = kAlignLeft | kAlignVCenter;
    AddIn(page, group, 0, 6, width * 2 / 3, 24, QStringLiteral("[Student Name]"), name);
    AddIn(page, group, width * 2 / 3, 6, width - width * 2 / 3, 24,
          QStringLiteral("Student ID: [Student ID]"), Small(kAlignRight));

    const std::vector<TColumn> columns = standard ? Columns({168, 98, 84, 92, 56, 76, 108})
                                                  : Columns({220, 130, 120, 100, 112});
    QStringList captions = {QStringLiteral("Grade"), QStringLiteral("Category")};
    QStringList cells = {QStringLiteral("[Grade Name]"), QStringLiteral("[Grade Category]")};
    if (standard) {
        captions << QStringLiteral("Date");
        cells << QStringLiteral("[Grade Date Short]");
    }
    captions << QStringLiteral("Score");
    cells << QStringLiteral("[Grade Entry]");
    if (standard) {
        captions << QStringLiteral("Out of");
        cells << QStringLiteral("[Grade Points]");
    }
    captions << QStringLiteral("Percent") << QStringLiteral("Dropped");
    cells << QStringLiteral("[Grade Entry Percent]") << QStringLiteral("[Grade Entry Dropped]");
    std::vector<TLook> headingLooks(columns.size(), Heading());
    std::vector<TLook> cellLooks(columns.size(), Cell());
    // Score, points and percent read as numbers: right-aligned.
    const auto score = static_cast<std::size_t>(captions.indexOf(QStringLiteral("Score")));
    for (std::size_t i = score; i + 1 < columns.size(); ++i) {
        headingLooks[i] = Heading(kAlignRight);
        cellLooks[i] = Cell(kAlignRight);
    }
    headingLooks.back() = Heading(kAlignCenter);
    cellLooks.back() = Cell(kAlignCenter, kFontItalic);
    cellLooks.back().Color = kMuted;
    for (std::size_t i = 0; i < columns.size(); ++i)
        AddIn(page, group, columns[i].Left, group.dy - kHeadingHeight, columns[i].Width,
              kHeadingHeight, captions.value(static_cast<qsizetype>(i)), headingLooks[i]);
    AddRow(page, Band(page, TBandKind::bkMasterData), columns, cells, cellLooks);

    const TBandView& footer = Band(page, TBandKind::bkGroupFooter);
    TLook average;
    average.Size = 11;
    average.Style = kFontBold;
    average.Align = kAlignRight | kAlignVCenter;
    average.Fill = kHeadingFill;
    average.Frame = kFrameTop | kFrameBottom;
    average.FrameColor = kStrongRule;
    AddIn(page, footer, 0, 8, width, 24, QString(), average);
    average.Fill = QColor();
    average.Frame = 0;
    AddIn(page, footer, 8, 8, width - 16, 24,
          QStringLiteral("Current average: [Student Average Number]    Letter grade: "
                         "[Student Average Letter]"),
          average);
    if (!standard) return AddFooter(page);
    AddIn(page, footer, 0, 40, width, 14,
          QStringLiteral("Grades marked Dropped do not count toward the average."),
          Small(kAlignLeft, kMuted, kFontItalic));
    AddIn(page, footer, 0, 76, width, 16,
          QStringLiteral("Parent or guardian signature ______________________________    "
                         "Date ______________"),
          Small(kAlignLeft, kInk));
    AddFooter(page);
}

// Every grade with each student's entry: a section per grade with its class average.
void BuildGrades(TGBReport& report) {
    const std::uint16_t wanted =
        1u << kSlotGroupHeader | 1u << kSlotGroupFooter | 1u << kSlotPageFooter;
    StartReport(report, QStringLiteral("Grades Report"), gbgrades, TOrientation::orPortrait,
                wanted);
    TReportPage& page = report.Page(0);
    SizeBand(page, TBandKind::bkPageHeader, kTitleBlockHeight);
    SizeBand(page, TBandKind::bkGroupHeader, 56);
    SizeBand(page, TBandKind::bkMasterData, kRowHeight);
    SizeBand(page, TBandKind::bkGroupFooter, 34);
    SizeBand(page, TBandKind::bkPageFooter, kFooterHeight);
    report.ArrangeBands();
    AddTitleBlock(page, report.Title, QStringLiteral("Each grade with every student's result"));

    const int width = PrintableWidth(page);
    const TBandView& group = Band(page, TBandKind::bkGroupHeader);
    TLook name;
    name.Size = 12;
    name.Style = kFontBold;
    name.Color = kAccent;
    AddIn(page, group, 0, 6, width / 2, 22, QStringLiteral("[Grade Name]"), name);
    AddIn(page, group, width / 2, 6, width - width / 2, 22,
          QStringLiteral("[Grade Category], [Grade Date Short], [Grade Points] points"),
          Small(kAlignRight));
    const std::vector<TColumn> columns = Columns({280, 140, 130, 132});
    const QStringList captions = {QStringLiteral("Student"), QStringLiteral("Entry"),
                                  QStringLiteral("Percent"), QStringLiteral("Letter")};
    const std::vector<TLook> headingLooks = {Heading(), Heading(kAlignRight),
                                             Heading(kAlignRight), Heading(kAlignCenter)};
    for (std::size_t i = 0; i < columns.size(); ++i)
        AddIn(page, group, columns[i].Left, group.dy - kHeadingHeight, columns[i].Width,
              kHeadingHeight, captions[static_cast<qsizetype>(i)], headingLooks[i]);
    AddRow(page, Band(page, TBandKind::bkMasterData), columns,
           {QStringLiteral("[Student]"), QStringLiteral("[Grade Entry]"),
            QStringLiteral("[Grade Entry Percent]"), QStringLiteral("[Grade Entry Letter]")},
           {Cell(), Cell(kAlignRight), Cell(kAlignRight), Cell(kAlignCenter)});
    TLook average = Heading(kAlignRight);
    average.Size = 9;
    AddIn(page, Band(page, TBandKind::bkGroupFooter), 0, 4, width, 20,
          QStringLiteral("Class average: [Class Average Number]  [Class Average Letter]"),
          average);
    AddFooter(page);
}

// A chart template: the title block and the chart's description on every page. Its bands
// name no dataset of a report type, so it has none.
TReportPage& StartChartReport(TGBReport& report, const QString& title) {
    report.Title = title;
    report.SetGBReportType(gbnone);
    for (const auto& variable : GBReportVariables)
        report.Variables << QString::fromUtf8(variable.Name);
    TReportPage& page = report.AddPage();
    page.SetPaper(kLetterPaper, kLetterWidth, kLetterHeight, TOrientation::orPortrait);
    page.SetMargins(QMargins(kMargin, kMargin, kMargin, kMargin));
    const QRect band(page.LeftEdge(), page.TopEdge(), PrintableWidth(page), 0);
    page.AddBand(TBandKind::bkPageHeader, band).dy = kTitleBlockHeight + 30;
    page.AddBand(TBandKind::bkMasterData, band);
    page.AddBand(TBandKind::bkPageFooter, band).dy = kFooterHeight;
    return page;
}

// The description grows downwards with its text, so it is the page header's last object.
void AddChartDescription(TReportPage& page) {
    TLook description;
    description.Flags = kMemoWordWrap | kMemoStretched;
    description.Align = kAlignLeft | kAlignTop;
    AddIn(page, Band(page, TBandKind::bkPageHeader), 0, kTitleBlockHeight, PrintableWidth(page),
          16, QStringLiteral("[Chart Description]"), description);
}

// The chart picture written by the charts window, below its description.
void BuildChart(TGBReport& report) {
    TReportPage& page = StartChartReport(report, QStringLiteral("Chart"));
    SizeBand(page, TBandKind::bkMasterData, 680);
    report.ArrangeBands();
    AddTitleBlock(page, report.Title, QStringLiteral("The chart as shown in the charts window"));
    AddChartDescription(page);
    const TBandView& data = Band(page, TBandKind::bkMasterData);
    auto& picture =
        static_cast<TPictureView&>(page.Add(NewView(TViewKind::vkPicture)));
    picture.SetRect(QRect(data.x, data.y + 10, data.dx, data.dy - 20));
    picture.KeepAspect = true;
    AddFooter(page);
}

// The chart's description and one row per chart entry.
void BuildChartText(TGBReport& report) {
    TReportPage& page = StartChartReport(report, QStringLiteral("Chart Description and Detail"));
    page.AddBand(TBandKind::bkMasterHeader, QRect(page.LeftEdge(), page.TopEdge(), 0, 0));
    SizeBand(page, TBandKind::bkMasterHeader, kHeadingHeight);
    SizeBand(page, TBandKind::bkMasterData, kRowHeight);
    Band(page, TBandKind::bkMasterData).DataSet = QStringLiteral("ChartSource");
    page.ReorderObjects();
    report.ArrangeBands();
    AddTitleBlock(page, report.Title, QStringLiteral("The charted values, one row each"));
    AddChartDescription(page);
    const std::vector<TColumn> columns = Columns({50, 110, 382, 140});
    AddRow(page, Band(page, TBandKind::bkMasterHeader), columns,
           {QStringLiteral("No."), QStringLiteral("Label"), QStringLiteral("Name"),
            QStringLiteral("Value")},
           {Heading(kAlignCenter), Heading(), Heading(), Heading(kAlignRight)});
    AddRow(page, Band(page, TBandKind::bkMasterData), columns,
           {QStringLiteral("[Chart Number]"), QStringLiteral("[Chart Inits]"),
            QStringLiteral("[Chart Name]"), QStringLiteral("[Chart Value]")},
           {Cell(kAlignCenter), Cell(), Cell(), Cell(kAlignRight)});
    AddFooter(page);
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
