/*
 * Builds the Print Chart dialog from a three-choice radio group, a Preview box and OK/Cancel
 * buttons. After OK it prints the chart of a TChartForm through TGBReports. Choosing "Both"
 * disables and clears the Preview box, while previewWanted_ keeps the user's choice for when
 * another option is picked. PrintChart saves the chart picture and points the reports at the
 * form's book and chart. It then runs the description template, the picture template, or both in
 * that order, and stops if the description fails.
 */
#include "print_chart_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include "chart_form.h"
#include "gb_reports.h"
#include "help.h"
#include "paths.h"
#include "print_options.h"
#include "prompter.h"
#include "report_types.h"

namespace tq {

namespace {

// Help contexts of the dialog's controls (their popup texts).
constexpr int kOptionHelpContext = 45;
constexpr int kPreviewHelpContext = 46;
constexpr int kOKHelpContext = 47;
constexpr int kCancelHelpContext = 48;

}  // namespace

TPrintChartDlg::TPrintChartDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PrintChartDlg"));
    setWindowTitle(QStringLiteral("Print Chart"));

    auto* group = new QGroupBox(QStringLiteral("Option"), this);
    group->setObjectName(QStringLiteral("RadioGroup1"));
    SetHelpContext(group, kOptionHelpContext);
    auto* column = new QVBoxLayout(group);
    option_ = new QButtonGroup(group);
    const QStringList options = {QStringLiteral("Chart graphic"),
                                 QStringLiteral("Chart description and detail"),
                                 QStringLiteral("Both")};
    for (int i = 0; i < options.size(); ++i) {
        auto* button = new QRadioButton(options[i], group);
        // Button ids 0 to 2 equal the TChartPrintOption values, so checkedId converts directly in
        // Option().
        button->setObjectName(QStringLiteral("RadioGroup1") + QString::number(i));
        option_->addButton(button, i);
        column->addWidget(button);
    }
    option_->button(cpGraphic)->setChecked(true);
    connect(option_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked) OptionChosen();
    });

    previewBox_ = new QCheckBox(QStringLiteral("Preview"), this);
    previewBox_->setObjectName(QStringLiteral("PreviewBox"));
    SetHelpContext(previewBox_, kPreviewHelpContext);
    connect(previewBox_, &QCheckBox::toggled, this, [this](bool on) {
        // OptionChosen disables the box before unchecking it for "Both". The toggle that follows
        // is therefore ignored here, and the earlier choice survives.
        if (previewBox_->isEnabled()) previewWanted_ = on;
    });

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setDefault(true);
    SetHelpContext(ok, kOKHelpContext);
    QPushButton* cancel =
        buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    SetHelpContext(cancel, kCancelHelpContext);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(previewBox_);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString TPrintChartDlg::TemplateFolder() const {
    return templateFolder_.isEmpty() ? ProgramFolder() : templateFolder_;
}

TChartPrintOption TPrintChartDlg::Option() const {
    // checkedId is -1 when no button is checked; std::max turns that into cpGraphic.
    return static_cast<TChartPrintOption>(std::max(0, option_->checkedId()));
}

void TPrintChartDlg::SetOption(TChartPrintOption option) {
    option_->button(option)->setChecked(true);
}

bool TPrintChartDlg::PreviewChecked() const { return previewBox_->isChecked(); }

// "Both" prints without a preview; the other choices offer it again, as it was.
void TPrintChartDlg::OptionChosen() {
    const bool both = Option() == cpBoth;
    previewBox_->setEnabled(!both);
    previewBox_->setChecked(!both && previewWanted_);
}

bool TPrintChartDlg::Execute(TChartForm& form, TGBReports& reports) {
    // The dialog is sized first so that rect() has its final size when it is centred on the
    // screen.
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    if (exec() != QDialog::Accepted) return false;
    PrintChart(form, reports);
    return true;
}

void TPrintChartDlg::PrintChart(TChartForm& form, TGBReports& reports) {
    // Without a picture the chart template prints without it; the engine warns of that.
    form.SaveChartPicture();
    // The chart templates' headers and footers (teacher, class) describe the charted book, not
    // whatever book the last print command copied.
    if (const TGradebookData* book = form.Book()) reports.AssignGradebook(*book);
    reports.SetChart(&form);
    const TChartPrintOption option = Option();
    // "Both" never previews, whatever state the box is in.
    const bool preview = option != cpBoth && PreviewChecked();
    // For cpDescription and cpBoth the text template runs first; if it fails to load or run, the
    // picture template is skipped.
    if (option != cpGraphic && !RunTemplate(reports, kChartTextTemplate, preview)) return;
    if (option != cpDescription) RunTemplate(reports, kChartTemplate, preview);
}

bool TPrintChartDlg::RunTemplate(TGBReports& reports, const QString& name, bool preview) {
    try {
        reports.Report().LoadFromFile(QDir(TemplateFolder()).filePath(name));
    } catch (const TReportError& e) {
        Prompter().Error(e.Message());
        return false;
    }
    // The preview's "Options" button simply closes it here.
    return RunLoadedReport(reports.Report(), preview, this) != TReportRunResult::rrFailed;
}

}  // namespace tq
