#pragma once
// TPrintChartDlg: the Print Chart dialog of the charts window. It prints the current chart
// through the two chart templates beside the program: "chart.frf" (the chart picture) and
// "charttext.frf" (the chart's description with one row per chart entry), or both, the
// description first.

#include <QDialog>
#include <QString>

class QButtonGroup;
class QCheckBox;

namespace tq {

class TChartForm;
class TGBReports;

// The "Option" choices.
enum TChartPrintOption { cpGraphic = 0, cpDescription = 1, cpBoth = 2 };

// The template files of chart printing.
inline const QString kChartTemplate = QStringLiteral("chart.frf");
inline const QString kChartTextTemplate = QStringLiteral("charttext.frf");

class TPrintChartDlg : public QDialog {
    Q_OBJECT

  public:
    explicit TPrintChartDlg(QWidget* parent = nullptr);

    // The folder the templates are read from: the program folder unless replaced (tests).
    void SetTemplateFolder(const QString& folder) { templateFolder_ = folder; }
    QString TemplateFolder() const;

    // Shows the dialog modally (centred on the screen) and, after "&OK", prints the chart of
    // `form` through `reports`. True when the dialog was closed with "&OK".
    bool Execute(TChartForm& form, TGBReports& reports);

    TChartPrintOption Option() const;
    void SetOption(TChartPrintOption option);
    bool PreviewChecked() const;

    // What "&OK" does once the dialog closed: writes the chart picture, then previews or prints
    // the chosen templates ("Both": the description, then the picture).
    void PrintChart(TChartForm& form, TGBReports& reports);

  private:
    void OptionChosen();
    // Loads the template `name` into the report and previews or prints it; false when it could
    // not be loaded or prepared.
    bool RunTemplate(TGBReports& reports, const QString& name, bool preview);

    QString templateFolder_;
    QButtonGroup* option_ = nullptr;
    QCheckBox* previewBox_ = nullptr;
    // The preview choice kept while "Both" disables the box.
    bool previewWanted_ = false;
};

}  // namespace tq
