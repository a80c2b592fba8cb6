#pragma once
// What the printing tests share: report templates written in code, the printed lines of a
// prepared report, and a printer that writes every printed report to a PDF file in a folder
// and remembers the order.

#include <QDir>
#include <QStringList>
#include <memory>

#include "gb_report.h"
#include "prepared_report.h"
#include "print_options.h"
#include "report_output.h"
#include "report_page.h"

namespace tq {

// Every printed line of the prepared report, all pages together.
inline QStringList PrintedLines(const TPreparedReport& prepared) {
    QStringList lines;
    for (const TPreparedPage& page : prepared.Pages)
        for (const TPreparedItem& item : page.Items) lines << item.Lines;
    return lines;
}

inline TMemoView& AddBandText(TReportPage& page, TBandKind kind, int x, const QString& text) {
    const TBandView* band = page.FindBand(kind);
    TMemoView& memo = page.AddMemo(QRect(band->x + x, band->y + 2, 60, 18));
    memo.Lines = QStringList{text};
    return memo;
}

// A grade table (a report of the gradebook type): one row per printed student, one column per
// printed grade with its name.
inline void MakeGradeTable(TGBReport& report) {
    report.SetBands(1u << kSlotMasterHeader | 1u << kSlotCrossHeader);
    report.AssignBandSources();
    TReportPage& page = report.Page(0);
    AddBandText(page, TBandKind::bkCrossData, 0, QStringLiteral("[Grade Name]"));
    const TBandView* data = page.FindBand(TBandKind::bkMasterData);
    TMemoView& name =
        page.AddMemo(QRect(page.FindBand(TBandKind::bkCrossHeader)->x, data->y + 2, 60, 18));
    name.Lines = QStringList{QStringLiteral("[Student Name]")};
    page.LinkObjectsToBands();
}

// Writes a grade-table template with `title` and the settings `block` to `path`.
inline void WriteTemplate(const QString& path, const QString& title,
                          const TReportSettingsBlock& block = TGBReport::DefaultSettings()) {
    TGBReport report;
    MakeGradeTable(report);
    // The block only as stored: the test reads what the template says, not its bands.
    report.SetSettings(block);
    report.Title = title;
    report.SaveToFile(path);
}

// The settings block of a report of `type` with the shading and omit switches given.
inline TReportSettingsBlock SettingsOf(TGBReportType type, bool shaded, bool omit) {
    TGBReport report;
    report.SetGBReportType(type);
    report.SetUseShadedGrades(shaded);
    report.SetUseOmitGradesAfter(omit);
    return report.Settings();
}

// Installed for its lifetime in place of the print dialog: every report printed goes to the
// next numbered PDF file in `folder`.
class TPdfPrinting {
  public:
    explicit TPdfPrinting(const QString& folder) : folder_(folder) {
        previous_ = SetReportPrintFunction([this](const TPreparedReport& report, QWidget*) {
            Titles << report.Title;
            Lines << PrintedLines(report);
            const QString path = QDir(folder_).filePath(QString::number(Titles.size()) + ".pdf");
            WritePdfFile(report, path);
            Files << path;
            return true;
        });
    }
    ~TPdfPrinting() { SetReportPrintFunction(std::move(previous_)); }
    TPdfPrinting(const TPdfPrinting&) = delete;
    TPdfPrinting& operator=(const TPdfPrinting&) = delete;

    // Per printed report, in order.
    QStringList Titles;
    QList<QStringList> Lines;
    QStringList Files;

  private:
    QString folder_;
    TReportPrintFunction previous_;
};

}  // namespace tq
