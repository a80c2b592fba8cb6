/*
 * Builds the four-tab report options dialog and carries one report's settings through it.
 * ShowReportOptions loads page 0 and the report into member copies (sorts, bands wanted, margins,
 * paper size and columns), runs the dialog modally, then writes them back with Apply on OK, or
 * even on Cancel in new-report mode. Lengths are kept as integer units and shown as inches or
 * millimetres; the loading_ flag stops text set by code from being read back as user edits. done
 * refuses OK while the margins leave fewer than kMinPrintable units to print on.
 */
#include "report_options_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

#include "band_diagram.h"
#include "designer_settings.h"
#include "formwright_help.h"
#include "paper.h"
#include "paths.h"
#include "prompter.h"

namespace tq {

namespace {

// The window title and error caption in normal mode; kNewCaption replaces the title in new-report
// mode.
const QString kOptionsCaption = QStringLiteral("Report Options");
const QString kNewCaption = QStringLiteral("New Report Options");

// Exact by definition, so inch-to-millimetre conversions introduce no error of their own.
constexpr double kMillimetersPerInch = 25.4;
// Lengths beyond 100 inches are no paper or margin; such text reads as 0.
constexpr double kMaxLengthUnits = 100.0 * kUnitsPerInch;
// A custom paper narrower or lower than 2 inches becomes Letter-sized on that side.
constexpr int kMinPaperSide = 182;
constexpr int kDefaultPaperWidth = 774;
constexpr int kDefaultPaperHeight = 1001;
// The column spin box accepts 0 through this value.
constexpr int kMaxColumns = 100;
// The least printable width and height the margins must leave (as a margin drag keeps).
constexpr int kMinPrintable = 20;

// Positions are report type values. The type combo box, kDefaultTemplates and every `type <
// kTypeCount` check rely on this order.
const char* const kTypeNames[] = {"Gradebook", "Criteria", "Progress", "Grades"};
const char* const kStudentSorts[] = {"None", "Name", "User Defined ", "Average", "ID"};
const char* const kGradeSorts[] = {"None", "Name", "User Defined", "Date", "Category"};
const char* const kOrientations[] = {"Portrait", "Landscape"};
const char* const kUnits[] = {"Inches", "Millimeters"};
// One template file per report type, matched to kTypeNames by position.
const char* const kDefaultTemplates[] = {"gradebook.grt", "criteria.grt", "progress.grt",
                                         "grades.grt"};
constexpr int kTypeCount = static_cast<int>(std::size(kTypeNames));

// Tests bit `slot` of the mask, slot 0 being the lowest bit; for mask 0b0101, slots 0 and 2 are
// set and slot 1 is not.
bool HasSlot(std::uint16_t mask, int slot) { return (mask >> slot) & 1; }

// A radio group of `names` in `columns` columns, filled column by column; button ids are the
// entries' positions.
template <std::size_t N>
QGroupBox* RadioGroup(const QString& title, const QString& name, const char* const (&names)[N],
                      QButtonGroup* buttons, QWidget* parent, int columns = 2) {
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(name);
    auto* grid = new QGridLayout(box);
    // Rows are the entry count divided by columns, rounded up. With five entries in 2 columns,
    // rows is 3: entries 0–2 fill column 0 and entries 3–4 fill column 1. With one column, all
    // entries stack in one column.
    const int rows = (static_cast<int>(N) + columns - 1) / columns;
    for (int i = 0; i < static_cast<int>(N); ++i) {
        auto* radio = new QRadioButton(QString::fromUtf8(names[i]), box);
        buttons->addButton(radio, i);
        grid->addWidget(radio, i % rows, i / rows);
    }
    return box;
}

// Checks the button of `id`; an id without a button leaves none checked.
void CheckId(QButtonGroup* group, int id) {
    // button() returns null for an id no button has, such as -1 or an out-of-range report value.
    QAbstractButton* button = group->button(id);
    if (button) {
        button->setChecked(true);
        return;
    }
    // An exclusive group refuses to uncheck its checked button, so exclusivity is switched off
    // while every button is cleared.
    group->setExclusive(false);
    for (QAbstractButton* other : group->buttons()) other->setChecked(false);
    group->setExclusive(true);
}

}  // namespace

// Millimetres are shown with one decimal, inches with two; a length of exactly kUnitsPerInch shows
// as "25.4" or "1.00".
QString LengthText(int units, bool millimeters) {
    if (millimeters) return QString::number(units * kMillimetersPerInch / kUnitsPerInch, 'f', 1);
    return QString::number(static_cast<double>(units) / kUnitsPerInch, 'f', 2);
}

// Accepts only an unsigned plain decimal such as "12", "1.5", "3." or ".5". Signs, exponents,
// commas, spaces and empty text give 0, as do lengths over 100 inches. So "1.5" in inches gives
// 1.5 × kUnitsPerInch, rounded to whole units.
int ParseLength(const QString& text, bool millimeters) {
    static const QRegularExpression number(QStringLiteral("^(\\d+\\.?\\d*|\\.\\d+)$"));
    if (!number.match(text).hasMatch()) return 0;
    const double value = text.toDouble();
    const double units =
        millimeters ? value * kUnitsPerInch / kMillimetersPerInch : value * kUnitsPerInch;
    // Written as a negated comparison so that a NaN would also give 0.
    if (!(units <= kMaxLengthUnits)) return 0;
    // nearbyint rounds in the default mode: to nearest, halves to the even neighbour.
    return static_cast<int>(std::nearbyint(units));
}

// The tabs are added in the order the rot* indices name them, so the help contexts below attach to
// the right pages.
TGBROptionsDlg::TGBROptionsDlg(QWidget* parent) : QDialog(parent), tabs_(new QTabWidget(this)) {
    setObjectName(QStringLiteral("GBROptionsDlg"));
    setWindowTitle(kOptionsCaption);
    setModal(true);
    tabs_->setObjectName(QStringLiteral("PageControl"));
    tabs_->addTab(CreateTypeSortPage(), QStringLiteral("Type/Sort"));
    tabs_->addTab(CreateBandsPage(), QStringLiteral("Bands"));
    tabs_->addTab(CreatePagePage(), QStringLiteral("Page"));
    tabs_->addTab(CreateOtherPage(), QStringLiteral("Other"));
    SetHelpContext(tabs_->widget(rotTypeSort), fhReportType);
    SetHelpContext(tabs_->widget(rotBands), fhReportBands);
    SetHelpContext(tabs_->widget(rotPage), fhReportPage);
    SetHelpContext(tabs_->widget(rotOther), fhReportOther);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_, 1);
    layout->addLayout(CreateButtons());
    // Comes last because it enables typeBox_, which exists only after CreateTypeSortPage.
    SetNewReportMode(false);
}

QWidget* TGBROptionsDlg::CreateTypeSortPage() {
    auto* page = new QWidget(tabs_);
    typeBox_ = new QComboBox(page);
    typeBox_->setObjectName(QStringLiteral("TypeBox"));
    for (const char* name : kTypeNames) typeBox_->addItem(QString::fromUtf8(name));
    // activated fires only for a user's pick, not for setCurrentIndex in LoadReport.
    connect(typeBox_, &QComboBox::activated, this, [this](int index) { ChangeType(index); });
    descMemo_ = new QPlainTextEdit(page);
    descMemo_->setObjectName(QStringLiteral("DescMemo"));
    descMemo_->setReadOnly(true);
    // The description box is capped at four text lines.
    descMemo_->setMaximumHeight(descMemo_->fontMetrics().lineSpacing() * 4);
    studentSort_ = new QButtonGroup(this);
    gradeSort_ = new QButtonGroup(this);

    auto* typeRow = new QHBoxLayout;
    auto* typeLabel = new QLabel(QStringLiteral("Report Type"), page);
    typeLabel->setBuddy(typeBox_);
    typeRow->addWidget(typeLabel);
    typeRow->addWidget(typeBox_, 1);
    auto* sorts = new QHBoxLayout;
    sorts->addWidget(RadioGroup(QStringLiteral("Student Sort"), QStringLiteral("StudentSortGroup"),
                                kStudentSorts, studentSort_, page));
    sorts->addWidget(RadioGroup(QStringLiteral("Grade Sort"), QStringLiteral("GradeSortGroup"),
                                kGradeSorts, gradeSort_, page));
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(typeRow);
    layout->addWidget(descMemo_);
    layout->addLayout(sorts);
    layout->addStretch(1);
    return page;
}

QWidget* TGBROptionsDlg::CreateBandsPage() {
    auto* page = new QWidget(tabs_);
    bandsBar_ = new QWidget(page);
    bandsBar_->setObjectName(QStringLiteral("BandsBar"));
    bandsBarLayout_ = new QHBoxLayout(bandsBar_);
    bandsBarLayout_->setContentsMargins(0, 0, 0, 0);
    bandsBarLayout_->setSpacing(2);
    // The stretch stays last; RebuildBandButtons inserts the band buttons before it, so they pack
    // to the left.
    bandsBarLayout_->addStretch(1);
    newPageBox_ = new QCheckBox(QStringLiteral("New Page on Main Group Change"), page);
    newPageBox_->setObjectName(QStringLiteral("NewPageBox"));
    bandDiagram_ = new TBandDiagram(page);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(bandsBar_);
    layout->addWidget(newPageBox_);
    layout->addWidget(bandDiagram_, 1);
    return page;
}

QWidget* TGBROptionsDlg::CreatePagePage() {
    auto* page = new QWidget(tabs_);
    auto* sizeBox = new QGroupBox(QStringLiteral("Page Size"), page);
    pageSizeCombo_ = new QComboBox(sizeBox);
    pageSizeCombo_->setObjectName(QStringLiteral("PageSizeCombo"));
    pageSizeCombo_->setMaxVisibleItems(16);
    // Rebuilding the list in FillPaperSizes also emits this signal, and PaperChosen ignores those
    // emissions because loading_ is set then.
    connect(pageSizeCombo_, &QComboBox::currentIndexChanged, this, [this] { PaperChosen(); });
    // Paper sides pass `false`, so typing a width or height does not mark the margins as edited.
    widthEdit_ = CreateLengthEdit(QStringLiteral("WidthEdit"), sizeBox, &width_, false);
    heightEdit_ = CreateLengthEdit(QStringLiteral("HeightEdit"), sizeBox, &height_, false);
    auto* sizeLayout = new QFormLayout(sizeBox);
    sizeLayout->addRow(pageSizeCombo_);
    sizeLayout->addRow(QStringLiteral("Width"), widthEdit_);
    sizeLayout->addRow(QStringLiteral("Height"), heightEdit_);

    auto* marginBox = new QGroupBox(QStringLiteral("Margins"), page);
    leftEdit_ = CreateLengthEdit(QStringLiteral("LeftEdit"), marginBox, &left_, true);
    topEdit_ = CreateLengthEdit(QStringLiteral("TopEdit"), marginBox, &top_, true);
    rightEdit_ = CreateLengthEdit(QStringLiteral("RightEdit"), marginBox, &right_, true);
    bottomEdit_ = CreateLengthEdit(QStringLiteral("BottomEdit"), marginBox, &bottom_, true);
    auto* marginLayout = new QFormLayout(marginBox);
    marginLayout->addRow(QStringLiteral("Left"), leftEdit_);
    marginLayout->addRow(QStringLiteral("Top"), topEdit_);
    marginLayout->addRow(QStringLiteral("Right"), rightEdit_);
    marginLayout->addRow(QStringLiteral("Bottom"), bottomEdit_);
    unitNote_ = new QLabel(marginBox);
    unitNote_->setObjectName(QStringLiteral("UnitNote"));
    // Disabled only to draw the note greyed.
    unitNote_->setEnabled(false);
    marginLayout->addRow(unitNote_);

    orientGroup_ = new QButtonGroup(this);
    QGroupBox* orientBox = RadioGroup(QStringLiteral("Orientation"), QStringLiteral("OrientGroup"),
                                      kOrientations, orientGroup_, page, 1);
    colSpin_ = new QSpinBox(page);
    colSpin_->setObjectName(QStringLiteral("ColSpin"));
    colSpin_->setRange(0, kMaxColumns);
    auto* columnsRow = new QHBoxLayout;
    auto* columnsLabel = new QLabel(QStringLiteral("Columns"), page);
    columnsLabel->setBuddy(colSpin_);
    columnsRow->addWidget(columnsLabel);
    columnsRow->addWidget(colSpin_);
    columnsRow->addStretch(1);

    auto* layout = new QGridLayout(page);
    layout->addWidget(sizeBox, 0, 0);
    // The margins box spans rows 0 and 1, beside both the size box and the orientation box.
    layout->addWidget(marginBox, 0, 1, 2, 1);
    layout->addWidget(orientBox, 1, 0);
    layout->addLayout(columnsRow, 2, 0, 1, 2);
    layout->setRowStretch(3, 1);
    return page;
}

QWidget* TGBROptionsDlg::CreateOtherPage() {
    auto* page = new QWidget(tabs_);
    titleEdit_ = new QLineEdit(page);
    titleEdit_->setObjectName(QStringLiteral("TitleEdit"));
    unitGroup_ = new QButtonGroup(this);
    QGroupBox* unitBox = RadioGroup(QStringLiteral("Units"), QStringLiteral("UnitGroup"), kUnits,
                                    unitGroup_, page, 1);
    // idToggled fires for the button switched off as well as the one switched on; acting only on
    // `checked` makes UnitsChosen run once per switch.
    connect(unitGroup_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked) UnitsChosen();
    });

    auto* layout = new QGridLayout(page);
    auto* titleLabel = new QLabel(QStringLiteral("Title"), page);
    titleLabel->setBuddy(titleEdit_);
    layout->addWidget(titleLabel, 0, 0);
    layout->addWidget(titleEdit_, 0, 1);
    layout->addWidget(unitBox, 1, 0, 1, 2, Qt::AlignLeft);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(2, 1);
    return page;
}

QLayout* TGBROptionsDlg::CreateButtons() {
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel =
        buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    QPushButton* help = buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
    ok->setObjectName(QStringLiteral("OKBtn"));
    // Enter presses OK, which goes through accept into done and so through the margin check.
    ok->setDefault(true);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    help->setObjectName(QStringLiteral("HelpBtn"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [this] { ShowHelp(); });
    auto* row = new QHBoxLayout;
    row->addWidget(buttons);
    return row;
}

// A length field: every change typed while not loading is read back into `value`.
QLineEdit* TGBROptionsDlg::CreateLengthEdit(const QString& name, QWidget* parent, int* value,
                                            bool margin) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    // Wide enough for twice the text "0000.00".
    edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000.00")) * 2);
    // textChanged also fires on setText, so the loading_ guard keeps text shown by code from being
    // stored back.
    connect(edit, &QLineEdit::textChanged, this, [this, value, margin](const QString& text) {
        if (loading_) return;
        *value = ParseLength(text, Millimeters());
        if (margin) marginsEdited_ = true;
    });
    return edit;
}

// The report type can only be changed while creating a new report; the title and help context
// follow the mode.
void TGBROptionsDlg::SetNewReportMode(bool on) {
    newReportMode_ = on;
    setWindowTitle(on ? kNewCaption : kOptionsCaption);
    typeBox_->setEnabled(on);
    SetHelpContext(this, on ? fhNewReport : fhReportOptions);
}

bool TGBROptionsDlg::ShowReportOptions(TGBReport& report) {
    // The designer window registers its help after creating this dialog.
    if (THelpSystem* help = FormwrightHelp(); help && !helpKeyInstalled_) {
        help->InstallHelpKey(this);
        helpKeyInstalled_ = true;
    }
    LoadReport(report);
    const bool accepted = exec() == QDialog::Accepted;
    // A new report is applied even when cancelled, so it still gets the loaded template's
    // settings. The return value tells only whether OK was pressed.
    if (accepted || newReportMode_) Apply();
    return accepted;
}

void TGBROptionsDlg::LoadReport(TGBReport& report) {
    report_ = &report;
    // Everything below reads Page(0), so an empty report first gets a page.
    if (report.PageCount() == 0) report.AddPage();
    const int type = report.GBReportType();
    {
        const QSignalBlocker blocker(typeBox_);
        // A type outside kTypeNames shows no entry; the blocker stops the change from emitting the
        // box's signals.
        typeBox_->setCurrentIndex(type < kTypeCount ? type : -1);
    }
    ChangeType(type);
    // Reset after ChangeType, so the page's stored margins count as unedited until the user types.
    marginsEdited_ = false;
}

void TGBROptionsDlg::ChangeType(int type) {
    type_ = type;
    // In new-report mode the template is loaded before the fields are filled, so they show the
    // template's values.
    if (newReportMode_) LoadDefaultTemplate(type);
    FillFromReport();
    const TGBReportTypeRecord& record = ReportTypeRecord(type);
    descMemo_->setPlainText(QString::fromUtf8(record.Description));
    // A type's nonzero default grade sort overrides the report's own sort.
    if (record.DefaultGradeSort != 0) CheckId(gradeSort_, record.DefaultGradeSort);
    bandDiagram_->SetCrosstab(type == gbgradebook);
    for (int slot = 0; slot < kBandSlotCount; ++slot) {
        // The crosstab header and footer slots get titles with the last argument false; every
        // other slot gets true.
        const bool column = slot == kSlotCrossHeader || slot == kSlotCrossFooter;
        bandDiagram_->SetBarTitle(slot, GetBandTitle(type, slot, !column));
    }
    // The buttons are rebuilt before the bars are updated, both from the type_ just set.
    RebuildBandButtons();
    UpdateBandBars();
}

// A damaged default template leaves the report as it was; the teacher is told why.
void TGBROptionsDlg::LoadDefaultTemplate(int type) {
    if (type < 0 || type >= kTypeCount) return;
    // An empty TemplateFolder falls back to the program's folder.
    const QString folder = TemplateFolder.isEmpty() ? ProgramFolder() : TemplateFolder;
    const QString path = folder + QLatin1Char('/') + QString::fromUtf8(kDefaultTemplates[type]);
    // A missing template file leaves the report unchanged, with no message.
    if (!QFile::exists(path)) return;
    try {
        report_->LoadFromFile(path);
    } catch (const TReportError& error) {
        Prompter().Error(error.Message());
    }
    // A failed load may leave no page, and the fill that follows needs Page(0).
    if (report_->PageCount() == 0) report_->AddPage();
    wantedBands_ = report_->GetBandsPresent();
}

void TGBROptionsDlg::FillFromReport() {
    loading_ = true;
    const TGBReport& report = *report_;
    const TReportPage& page = report.Page(0);
    // The unit choice comes from the designer settings, not the report, and is written back there
    // by Apply.
    CheckId(unitGroup_, DesignerSettings().MillimeterUnits ? 1 : 0);
    colSpin_->setValue(page.Columns);
    newPageBox_->setChecked(report.GetNewPageOnGroup());
    CheckId(studentSort_, report.StudentSort());
    CheckId(gradeSort_, report.GradeSort());
    left_ = page.LeftEdge();
    top_ = page.TopEdge();
    // Stored margins are distances from each paper edge; for example, a right edge at Width − m
    // gives right_ = m.
    right_ = page.Width() - page.RightEdge();
    bottom_ = page.Height() - page.BottomEdge();
    CheckId(orientGroup_, page.Orientation() == TOrientation::orLandscape ? 1 : 0);
    wantedBands_ = report.GetBandsPresent();
    titleEdit_->setText(report.Title);
    FillPaperSizes(page.PaperCode());
    const bool custom = page.PaperCode() == kCustomPaper;
    // A standard paper keeps width_ and height_ at 0, so its size edits are shown empty.
    width_ = custom ? page.PaperWidth() : 0;
    height_ = custom ? page.PaperHeight() : 0;
    ShowLengths();
    widthEdit_->setEnabled(IsCustomPaper());
    heightEdit_->setEnabled(IsCustomPaper());
    tabs_->setCurrentIndex(StartTab);
    loading_ = false;
}

// The printer's papers; the page's own is chosen, else the last entry (the custom size).
void TGBROptionsDlg::FillPaperSizes(int code) {
    pageSizeCombo_->clear();
    // Each entry carries its paper code as item data, which IsCustomPaper and Apply read.
    for (const TPaperSize& paper : PaperSizes()) pageSizeCombo_->addItem(paper.Name, paper.Code);
    const int index = pageSizeCombo_->findData(code);
    // A code the list lacks selects the last entry.
    pageSizeCombo_->setCurrentIndex(index >= 0 ? index : pageSizeCombo_->count() - 1);
}

// One check button per optional slot of the type, in slot order, pressed when wanted.
void TGBROptionsDlg::RebuildBandButtons() {
    // findChildren also finds buttons in nested children; the bar holds only band buttons, so all
    // of them go.
    for (QToolButton* old : bandsBar_->findChildren<QToolButton*>()) delete old;
    const std::uint16_t optional = ReportTypeRecord(type_).Optional;
    int position = 0;
    for (int slot = 0; slot < kBandSlotCount; ++slot) {
        if (!HasSlot(optional, slot)) continue;
        auto* button = new QToolButton(bandsBar_);
        button->setObjectName(QStringLiteral("BandButton%1").arg(slot));
        button->setText(GetBandTitle(type_, slot, false));
        button->setCheckable(true);
        // The button starts pressed when wantedBands_ has the slot. Its toggled signal is
        // connected only afterwards, so this does not call ToggleBand.
        button->setChecked(HasSlot(wantedBands_, slot));
        button->setProperty("slot", slot);
        connect(button, &QToolButton::toggled, this,
                [this, slot](bool on) { ToggleBand(slot, on); });
        // `position` counts only the buttons created so far, keeping them in slot order ahead of
        // the stretch.
        bandsBarLayout_->insertWidget(position++, button);
    }
}

// Required bars show, optional ones while wanted, the rest never. A new page per group needs
// the group header.
void TGBROptionsDlg::UpdateBandBars() {
    const TGBReportTypeRecord& record = ReportTypeRecord(type_);
    for (int slot = 0; slot < kBandSlotCount; ++slot) {
        const bool shown = HasSlot(record.Required, slot) ||
                           (HasSlot(record.Optional, slot) && HasSlot(wantedBands_, slot));
        bandDiagram_->SetBarShown(slot, shown);
    }
    // The option is usable only while the group header bar is visible.
    newPageBox_->setEnabled(!bandDiagram_->Bar(kSlotGroupHeader)->isHidden());
}

void TGBROptionsDlg::ToggleBand(int slot, bool wanted) {
    // Sets or clears bit `slot`; for example, slot 3 on mask 0b0001 gives 0b1001.
    if (wanted)
        wantedBands_ |= static_cast<std::uint16_t>(1u << slot);
    else
        wantedBands_ &= static_cast<std::uint16_t>(~(1u << slot));
    UpdateBandBars();
}

void TGBROptionsDlg::PaperChosen() {
    if (loading_) return;
    const bool custom = IsCustomPaper();
    widthEdit_->setEnabled(custom);
    heightEdit_->setEnabled(custom);
    // Showing the lengths writes the edits, so loading_ keeps those writes from being read back. A
    // standard paper blanks the size edits but keeps width_ and height_.
    loading_ = true;
    ShowLengths();
    loading_ = false;
}

// Showing the lengths in the other unit counts as editing them: all six are read back from
// their shown, rounded text.
void TGBROptionsDlg::UnitsChosen() {
    if (loading_) return;
    loading_ = true;
    ShowLengths();
    loading_ = false;
    // Reads back the rounded text. For example, a length shown in millimetres with one decimal
    // returns slightly changed once parsed again, so switching units can move a value by a
    // fraction of a unit.
    ReadAllLengths();
    marginsEdited_ = true;
}

void TGBROptionsDlg::ShowLengths() {
    const bool mm = Millimeters();
    unitNote_->setText(mm ? QStringLiteral("Lengths in millimeters")
                          : QStringLiteral("Lengths in inches"));
    leftEdit_->setText(LengthText(left_, mm));
    topEdit_->setText(LengthText(top_, mm));
    rightEdit_->setText(LengthText(right_, mm));
    bottomEdit_->setText(LengthText(bottom_, mm));
    const bool custom = IsCustomPaper();
    // A size edit shows text only for a custom paper with a nonzero side.
    widthEdit_->setText(custom && width_ != 0 ? LengthText(width_, mm) : QString());
    heightEdit_->setText(custom && height_ != 0 ? LengthText(height_, mm) : QString());
}

void TGBROptionsDlg::ReadAllLengths() {
    const bool mm = Millimeters();
    left_ = ParseLength(leftEdit_->text(), mm);
    top_ = ParseLength(topEdit_->text(), mm);
    right_ = ParseLength(rightEdit_->text(), mm);
    bottom_ = ParseLength(bottomEdit_->text(), mm);
    width_ = ParseLength(widthEdit_->text(), mm);
    height_ = ParseLength(heightEdit_->text(), mm);
}

bool TGBROptionsDlg::IsCustomPaper() const {
    return pageSizeCombo_->currentData().toInt() == kCustomPaper;
}

// With no unit button checked, checkedId is -1 and lengths are treated as inches.
bool TGBROptionsDlg::Millimeters() const { return unitGroup_->checkedId() == 1; }

QSize TGBROptionsDlg::ChosenPageSize() const {
    // Custom sides below kMinPaperSide, including an unparsed 0, fall back to the default width or
    // height.
    int width = width_ < kMinPaperSide ? kDefaultPaperWidth : width_;
    int height = height_ < kMinPaperSide ? kDefaultPaperHeight : height_;
    TPaperSize paper;
    // A standard paper found in the list replaces both sides with its own size.
    if (!IsCustomPaper() && FindPaperSize(pageSizeCombo_->currentData().toInt(), &paper)) {
        width = paper.Width;
        height = paper.Height;
    }
    // Landscape swaps the sides; a default 774 × 1001 page becomes 1001 × 774.
    if (orientGroup_->checkedId() == 1) std::swap(width, height);
    return QSize(width, height);
}

QMargins TGBROptionsDlg::EffectiveMargins() const {
    const TReportPage& page = report_->Page(0);
    // Until the user edits a margin, the page's stored margins are checked, not the member copies.
    QMargins margins = marginsEdited_ ? QMargins(left_, top_, right_, bottom_) : page.Margins();
    const QMargins printer = PrinterMargins();
    // A zero margin means the printer's own minimum on that side.
    if (margins.left() == 0) margins.setLeft(printer.left());
    if (margins.top() == 0) margins.setTop(printer.top());
    if (margins.right() == 0) margins.setRight(printer.right());
    if (margins.bottom() == 0) margins.setBottom(printer.bottom());
    return margins;
}

TGBROptionsDlg::TMarginCheck TGBROptionsDlg::CheckMargins() const {
    // Without a report, or when page 0 ignores margins, nothing is checked and Field stays null.
    if (!report_ || !report_->Page(0).UseMargins) return {};
    const QSize size = ChosenPageSize();
    const QMargins margins = EffectiveMargins();
    const bool mm = Millimeters();
    // One axis: the two margins across `extent` must leave kMinPrintable of it; the field
    // named is the first margin when it alone is too wide, else the second.
    const auto check = [mm](int extentSize, int first, int second,
                            std::pair<QLineEdit*, QString> firstField,
                            std::pair<QLineEdit*, QString> secondField, const QString& extent) {
        // For example, a width of 800 gives room 780. Margins of 500 and 300 sum to 800, which is
        // over 780; the left margin alone (500) is not over 780, so the right field is named.
        const int room = extentSize - kMinPrintable;
        if (first + second <= room) return TMarginCheck{};
        const auto& [field, name] = first > room ? firstField : secondField;
        // The limit shown is clamped at 0 for paper smaller than kMinPrintable.
        const QString limit = LengthText(std::max(0, room), mm) +
                              (mm ? QStringLiteral(" mm") : QStringLiteral(" inches"));
        const QString sides =
            firstField.second.toLower() + QStringLiteral(" and ") + secondField.second.toLower();
        return TMarginCheck{field, QStringLiteral("The %1 margin leaves no printable %2 on this "
                                                  "paper: the %3 margins together may be at "
                                                  "most %4. Make the %1 margin smaller.")
                                       .arg(name, extent, sides, limit)};
    };
    const TMarginCheck across =
        check(size.width(), margins.left(), margins.right(), {leftEdit_, QStringLiteral("Left")},
              {rightEdit_, QStringLiteral("Right")}, QStringLiteral("width"));
    // The width is checked first; only when it passes is the height checked.
    if (across.Field) return across;
    return check(size.height(), margins.top(), margins.bottom(), {topEdit_, QStringLiteral("Top")},
                 {bottomEdit_, QStringLiteral("Bottom")}, QStringLiteral("height"));
}

QString TGBROptionsDlg::MarginProblem() const { return CheckMargins().Message; }

void TGBROptionsDlg::done(int result) {
    if (result == QDialog::Accepted) {
        // Only OK is checked; Cancel always closes.
        if (const TMarginCheck check = CheckMargins(); check.Field) {
            tabs_->setCurrentIndex(rotPage);
            Prompter().Error(check.Message, kOptionsCaption);
            check.Field->setFocus();
            check.Field->selectAll();
            // Returning without calling QDialog::done keeps the dialog open on the Page tab, with
            // the bad field's text selected.
            return;
        }
    }
    QDialog::done(result);
}

void TGBROptionsDlg::Apply() {
    if (!report_) return;
    TGBReport& report = *report_;
    TReportPage& page = report.Page(0);
    // The report is marked modified whether or not anything changed.
    report.SetModified(true);
    DesignerSettings().MillimeterUnits = Millimeters();
    // A sort is written only when one of its buttons is checked.
    if (studentSort_->checkedId() >= 0) report.SetStudentSort(studentSort_->checkedId());
    if (gradeSort_->checkedId() >= 0) report.SetGradeSort(gradeSort_->checkedId());
    page.LinkObjectsToBands();
    // Margins that leave nothing to print on are refused by OK; a cancelled new report
    // keeps the ones it has.
    if (marginsEdited_ && MarginProblem().isEmpty()) {
        // Left and top are set only when they differ from the page's margins; right and bottom are
        // always set.
        if (left_ != page.LeftMargin()) page.SetLeftMargin(left_);
        if (top_ != page.TopMargin()) page.SetTopMargin(top_);
        page.SetRightMargin(right_);
        page.SetBottomMargin(bottom_);
    }
    const auto orientation =
        orientGroup_->checkedId() == 1 ? TOrientation::orLandscape : TOrientation::orPortrait;
    // Short custom sides go in as the default width or height, the same rule ChosenPageSize uses.
    page.ChangePaper(pageSizeCombo_->currentData().toInt(),
                     width_ < kMinPaperSide ? kDefaultPaperWidth : width_,
                     height_ < kMinPaperSide ? kDefaultPaperHeight : height_, orientation);
    // All four flags are set on every apply, whatever they were before.
    report.SetUseShadedGrades(true);
    report.SetUseOmitGradesAfter(true);
    report.SetUseSelectedStudents(true);
    report.SetUseSelectedGrades(true);
    report.Title = titleEdit_->text();
    report.SetGBReportType(static_cast<TGBReportType>(type_));
    report.SetBands(wantedBands_);
    report.SetNewPageOnGroup(newPageBox_->isChecked());
    page.Columns = colSpin_->value();
}

void TGBROptionsDlg::ShowHelp() {
    THelpSystem* help = FormwrightHelp();
    if (!help) return;
    // The topic follows the mode: creating a new report, or changing an existing one.
    help->ShowTopic(newReportMode_ ? QStringLiteral("CreatingaNewReport.htm")
                                   : QStringLiteral("SettingReportOptions.htm"));
}

}  // namespace tq
