/*
 * Shows the Print Options dialog and runs the chosen report. The dialog has three tabs: the Report
 * tab picks a template, the printer and the shading and omit boxes, and the Students and Grades
 * tabs each pick a print form, an All/Selected range and the items to print. LoadOptions fills the
 * controls from DataSettings and the book before exec. Preview or Print then calls Finish, which
 * writes the check states back into the book, loads the chosen template into the report, stores
 * the settings and switches the printer. The free functions prepare a loaded report, then preview
 * it or print it through an installable print function, and Design starts the external designer on
 * the chosen template.
 */
#include "print_options.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPageSetupDialog>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "configure_reports_dialog.h"
#include "gb_reports.h"
#include "gbglobals.h"
#include "gradebook.h"
#include "help.h"
#include "paper.h"
#include "paths.h"
#include "preview_window.h"
#include "prompter.h"
#include "report_list.h"
#include "report_printing.h"
#include "report_types.h"
#include "settings_store.h"

namespace tq {

namespace {

// The radio groups' items, in the order of their settings' values.
const QStringList kStudentPrintItems = {QStringLiteral("Names"), QStringLiteral("IDs"),
                                        QStringLiteral("Initials"), QStringLiteral("Indices")};
// The radio ids equal these positions, so the stored GradeEntryPrintKind is an index into this
// list.
const QStringList kGradePrintItems = {
    QStringLiteral("Exactly as entered"), QStringLiteral("Curved"), QStringLiteral("Numbers only"),
    QStringLiteral("Letters only"), QStringLiteral("Numbers and Letters")};
// These are the range groups' ids, stored as 0 or 1 in SelectedStudentsOnly and
// SelectedGradesOnly.
constexpr int kAllItems = 0;
constexpr int kSelectedItems = 1;

TReportPrintFunction& InstalledPrintFunction() {
    // There is one print function for the whole program. It stays empty until
    // SetReportPrintFunction installs one.
    static TReportPrintFunction print;
    return print;
}

// An empty path is rejected before the filesystem is asked, and a folder does not count as a file.
bool IsExistingFile(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

// Checks the button of `id`, or none for a value outside the group.
void CheckId(QButtonGroup* group, int id) {
    if (QAbstractButton* button = group->button(id)) button->setChecked(true);
}

std::uint8_t CheckedValue(const QButtonGroup* group) {
    // checkedId is -1 when nothing is checked, and max turns that into 0. An unchosen group
    // therefore stores its first item (Names, Exactly as entered or All).
    return static_cast<std::uint8_t>(std::max(0, group->checkedId()));
}

QListWidgetItem* AddCheckItem(QListWidget* list, const std::string& name, bool checked) {
    auto* item = new QListWidgetItem(FromUtf8(name), list);
    // Items can be checked but not selected. The item is added to the list by passing the list as
    // its parent.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return item;
}

bool IsChecked(const QListWidget* list, int row) {
    const QListWidgetItem* item = list->item(row);
    // A row past the end of the list has no item and counts as unchecked.
    return item && item->checkState() == Qt::Checked;
}

}  // namespace

bool PrintPreparedReport(const TPreparedReport& report, QWidget* parent) {
    const TReportPrintFunction& print = InstalledPrintFunction();
    // An installed function takes over all printing; without one the print dialog path is used.
    return print ? print(report, parent) : PrintWithDialog(report, parent);
}

TReportPrintFunction SetReportPrintFunction(TReportPrintFunction print) {
    // The previous function is returned so a caller can restore it. Installing an empty function
    // brings back the dialog path.
    return std::exchange(InstalledPrintFunction(), std::move(print));
}

TReportRunResult RunLoadedReport(TReport& report, bool preview, QWidget* parent) {
    const TPrepareResult prepared = PrepareWithProgress(report, parent);
    // A failed preparation ends the run before any preview or print.
    if (!prepared.Ok()) return TReportRunResult::rrFailed;
    if (preview) {
        const TPreviewExit exit =
            ShowPreview(prepared.Prepared, parent, PreviewCaption(report.Title));
        // Only the preview's Options exit asks the caller to reopen this dialog; any other exit
        // counts as closed.
        return exit == TPreviewExit::peOptions ? TReportRunResult::rrOptions
                                               : TReportRunResult::rrClosed;
    }
    return PrintPreparedReport(*prepared.Prepared, parent) ? TReportRunResult::rrPrinted
                                                           : TReportRunResult::rrClosed;
}

TPrintOptions::TPrintOptions(TGBReports& reports, TGBReportList& list, TSettingsStore& store,
                             QWidget* parent)
    : QDialog(parent), reports_(reports), list_(list), store_(store) {
    setObjectName(QStringLiteral("PrintOptions"));
    setWindowTitle(QStringLiteral("Print Options"));
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("PageControl1"));
    // BuildSelectionPage fills students_ and grades_ with their radio groups and lists. Later code
    // reads these members, so the pages must be built here.
    pages_->addTab(BuildReportPage(), QStringLiteral("Report"));
    pages_->addTab(BuildSelectionPage(QStringLiteral("Student"), QStringLiteral("Print student"),
                                      kStudentPrintItems, students_),
                   QStringLiteral("Students"));
    pages_->addTab(
        BuildSelectionPage(QStringLiteral("Grade"), QStringLiteral("Print grade entries"),
                           kGradePrintItems, grades_),
        QStringLiteral("Grades"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_, 1);
    layout->addWidget(BuildButtonRow());
}

TPrintOptions::~TPrintOptions() = default;

QWidget* TPrintOptions::BuildReportPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);

    auto* reportRow = new QHBoxLayout;
    reportCombo_ = new QComboBox(page);
    reportCombo_->setObjectName(QStringLiteral("ReportCombo"));
    reportCombo_->setMinimumContentsLength(28);
    reportCombo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    connect(reportCombo_, &QComboBox::currentIndexChanged, this, [this] {
        // While designing, the box holds only the placeholder and the settings come from the
        // report being designed, so index changes are ignored.
        if (!designing_) ApplyVisibility();
    });
    configBtn_ = new QPushButton(QStringLiteral("Configure"), page);
    configBtn_->setObjectName(QStringLiteral("ConfigBtn"));
    configBtn_->setAutoDefault(false);
    connect(configBtn_, &QPushButton::clicked, this, &TPrintOptions::Configure);
    auto* reportLabel = new QLabel(QStringLiteral("&Report:"), page);
    reportLabel->setBuddy(reportCombo_);
    reportRow->addWidget(reportLabel);
    reportRow->addWidget(reportCombo_, 1);
    reportRow->addWidget(configBtn_);
    layout->addLayout(reportRow);

    auto* printer = new QGroupBox(QStringLiteral("Printer"), page);
    auto* printerRow = new QHBoxLayout(printer);
    printerCombo_ = new QComboBox(printer);
    printerCombo_->setObjectName(QStringLiteral("PrinterCombo"));
    printerCombo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    printerCombo_->setPlaceholderText(QStringLiteral("Default printer"));
    // activated fires only on a user's choice, so filling the box in FillPrinters does not switch
    // the engine's printer.
    connect(printerCombo_, &QComboBox::activated, this,
            [this] { SetCurrentPrinter(printerCombo_->currentText()); });
    auto* setup = new QPushButton(QStringLiteral("&Setup"), printer);
    setup->setObjectName(QStringLiteral("SetupBtn"));
    setup->setAutoDefault(false);
    connect(setup, &QPushButton::clicked, this, &TPrintOptions::Setup);
    printerRow->addWidget(printerCombo_, 1);
    printerRow->addWidget(setup);
    layout->addWidget(printer);

    shadeBox_ = new QCheckBox(QStringLiteral("Shade curved grades"), page);
    shadeBox_->setObjectName(QStringLiteral("ShadeBox"));
    omitBox_ = new QCheckBox(QStringLiteral("Omit Grades after last entry"), page);
    omitBox_->setObjectName(QStringLiteral("OmitBox"));
    layout->addWidget(shadeBox_);
    layout->addWidget(omitBox_);
    layout->addStretch(1);
    return page;
}

QButtonGroup* TPrintOptions::AddRadioGroup(QWidget* page, const QString& objectName,
                                           const QString& title, const QStringList& items) {
    auto* box = new QGroupBox(title, page);
    box->setObjectName(objectName);
    auto* column = new QVBoxLayout(box);
    auto* group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], box);
        button->setObjectName(objectName + QString::number(i));
        // Each button's id is its position in `items`, which is what CheckId and CheckedValue rely
        // on.
        group->addButton(button, i);
        column->addWidget(button);
    }
    column->addStretch(1);
    // The page must already have a layout; BuildSelectionPage gives `groups` one before calling
    // here.
    page->layout()->addWidget(box);
    return group;
}

QListWidget* TPrintOptions::AddCheckList(QWidget* page, const QString& objectName) {
    auto* list = new QListWidget(page);
    list->setObjectName(objectName);
    list->setMinimumWidth(200);
    page->layout()->addWidget(list);
    return list;
}

// The Students or Grades page: how each prints, which take part, and the check list.
QWidget* TPrintOptions::BuildSelectionPage(const QString& kind, const QString& printTitle,
                                           const QStringList& printItems, TSelectionPage& page) {
    auto* widget = new QWidget(this);
    auto* layout = new QHBoxLayout(widget);
    auto* groups = new QWidget(widget);
    groups->setLayout(new QVBoxLayout);
    groups->layout()->setContentsMargins(0, 0, 0, 0);
    page.Print = AddRadioGroup(groups, kind + QStringLiteral("PrintGroup"), printTitle, printItems);
    const QString plural = kind + QStringLiteral("s");
    page.Range =
        AddRadioGroup(groups, kind + QStringLiteral("RangeGroup"), kind + QStringLiteral(" range"),
                      {QStringLiteral("All ") + plural, QStringLiteral("Selected ") + plural});
    layout->addWidget(groups);
    page.List = AddCheckList(widget, kind + QStringLiteral("ListView"));
    // Stretch index 1 is the check list, which takes the extra width.
    layout->setStretch(1, 1);
    QButtonGroup* range = page.Range;
    // Checking an item switches its page's range to Selected (see CheckedItemChanged).
    connect(page.List, &QListWidget::itemChanged, this,
            [this, range](QListWidgetItem* item) { CheckedItemChanged(item, range); });
    return widget;
}

QWidget* TPrintOptions::BuildButtonRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    const auto add = [&](const char* name, const char* text) {
        auto* button = new QPushButton(QString::fromLatin1(text), row);
        button->setObjectName(QString::fromLatin1(name));
        button->setAutoDefault(false);
        layout->addWidget(button);
        return button;
    };
    designBtn_ = add("DesignBtn", "&Design");
    layout->addStretch(1);
    QPushButton* preview = add("PreviewBtn", "&Preview");
    // As the default button, Preview answers the Enter key.
    preview->setDefault(true);
    QPushButton* print = add("PrintBtn", "&Print");
    QPushButton* cancel = add("CancelBtn", "&Cancel");
    QPushButton* help = add("HelpBtn", "&Help");
    connect(designBtn_, &QPushButton::clicked, this, &TPrintOptions::Design);
    connect(preview, &QPushButton::clicked, this, [this] { Finish(true); });
    connect(print, &QPushButton::clicked, this, [this] { Finish(false); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, &TPrintOptions::ShowHelp);
    return row;
}

QString TPrintOptions::DesignerProgram() const {
    // A program set in designer_ overrides the one next to the executable.
    if (!designer_.isEmpty()) return designer_;
#ifdef Q_OS_WIN
    const QString name = QStringLiteral("Formwright.exe");
#else
    const QString name = QStringLiteral("Formwright");
#endif
    return QDir(ExecutableFolder()).filePath(name);
}

bool TPrintOptions::ShowPrintOptions(TGradebookData& book, bool designing) {
    LoadOptions(book, designing);
    // Cancel rejects and leaves result_ false. An accept from Finish returns what ApplyOptions
    // reported.
    result_ = false;
    return exec() == QDialog::Accepted && result_;
}

void TPrintOptions::LoadOptions(TGradebookData& book, bool designing) {
    book_ = &book;
    designing_ = designing;
    const TDataSettings& settings = DataSettings();
    // While filling_ is set, refilling the lists does not flip the range groups.
    filling_ = true;
    CheckId(students_.Range, settings.SelectedStudentsOnly ? kSelectedItems : kAllItems);
    CheckId(grades_.Range, settings.SelectedGradesOnly ? kSelectedItems : kAllItems);
    // With the range set to All, the selection flags are cleared, so the lists open unchecked.
    if (!settings.SelectedStudentsOnly) book.ClearStudentSelection();
    if (!settings.SelectedGradesOnly) book.ClearGradeSelection();
    FillCheckLists();

    // While designing, the report being designed cannot be swapped, so Design and Configure are
    // hidden and the box is disabled.
    designBtn_->setVisible(!designing);
    configBtn_->setVisible(!designing);
    reportCombo_->setEnabled(!designing);
    if (designing) {
        const QString& title = reports_.Report().Title;
        reportCombo_->clear();
        reportCombo_->addItem(QStringLiteral("Designing - ") +
                              (title.isEmpty() ? QString() : QStringLiteral(" (") + title + ')'));
        // The box no longer shows the list: the next refill outside designing is due.
        stamp_ = QDateTime();
        // The visibility of the boxes follows the designed report's own settings, not a template
        // file.
        settings_ = reports_.Report().Settings();
        ApplyVisibility();
    } else {
        RefreshReportBox();
    }

    // The remaining controls are filled while filling_ is still set.
    shadeBox_->setChecked(settings.ShadeCurvedGrades);
    CheckId(students_.Print, settings.StudentPrintKind);
    CheckId(grades_.Print, settings.GradeEntryPrintKind);
    FillPrinters();
    omitBox_->setChecked(settings.OmitGradesAfterLastEntry);
    filling_ = false;
}

void TPrintOptions::FillCheckLists() {
    students_.List->clear();
    for (const auto& student : book_->Students)
        AddCheckItem(students_.List, student->Name, student->PrintSelected);
    grades_.List->clear();
    for (const auto& grade : book_->Grades)
        AddCheckItem(grades_.List, grade->Name, grade->PrintSelected);
}

// The engine's printer is chosen; while it prints on the system's default, that one is.
void TPrintOptions::FillPrinters() {
    printerCombo_->clear();
    printerCombo_->addItems(InstalledPrinters());
    // An empty engine printer means the system default. If that name is not listed, findText gives
    // -1 and the "Default printer" placeholder shows.
    const QString current =
        CurrentPrinter().isEmpty() ? QPrinterInfo::defaultPrinterName() : CurrentPrinter();
    printerCombo_->setCurrentIndex(printerCombo_->findText(current));
}

void TPrintOptions::RefreshReportBox() {
    // The box is refilled only after the list changed or after designing invalidated the stamp, so
    // an earlier choice survives reopening. A refill selects the first report.
    if (list_.Changed != stamp_ || !stamp_.isValid()) {
        reportCombo_->clear();
        reportCombo_->addItems(list_.ReportDisplayNames());
        if (reportCombo_->count() > 0) reportCombo_->setCurrentIndex(0);
        stamp_ = list_.Changed;
    }
    ApplyVisibility();
}

QString TPrintOptions::ChosenReportPath() const {
    if (designing_) return {};
    const int index = reportCombo_->currentIndex();
    // The combo rows are assumed to follow list_.Items in order. An index of -1 or past the end
    // gives an empty path.
    return index >= 0 && index < list_.Items.size() ? list_.Items[index] : QString();
}

// The boxes a report has no use for are hidden.
void TPrintOptions::ApplyVisibility() {
    if (!designing_) {
        // The defaults are reset first, so a missing template shows the default boxes.
        settings_ = TGBReport::DefaultSettings();
        const QString path = ChosenReportPath();
        if (IsExistingFile(path)) ReadTemplateSettings(path, settings_);
    }
    TGBReport chosen;
    chosen.SetSettings(settings_);
    shadeBox_->setVisible(chosen.UseShadedGrades());
    // The omit box also shows for gradebook-type reports, whatever their setting.
    omitBox_->setVisible(chosen.UseOmitGradesAfter() || chosen.GBReportType() == gbgradebook);
}

void TPrintOptions::CheckedItemChanged(QListWidgetItem* item, QButtonGroup* range) {
    // Unchecking never switches the range back to All.
    if (filling_ || item->checkState() != Qt::Checked) return;
    CheckId(range, kSelectedItems);
}

void TPrintOptions::Configure() {
    // Nothing happens without a configure dialog; the box is refreshed only when Execute returns
    // true.
    if (configure_ && configure_->Execute()) RefreshReportBox();
}

void TPrintOptions::Setup() {
    // The page setup edits the report printer in place.
    QPageSetupDialog dialog(&ReportPrinter(), this);
    dialog.exec();
}

void TPrintOptions::ShowHelp() {
    if (help_) help_->ShowTopic(kPrintOptionsHelpTopic);
}

void TPrintOptions::Finish(bool preview) {
    result_ = ApplyOptions(preview);
    // The dialog closes even when applying fails; result_ carries the failure to ShowPrintOptions.
    accept();
}

bool TPrintOptions::ApplyOptions(bool preview) {
    PreviewChosen = preview;
    // The selection is stored before loading, and the settings are stored even when the load
    // fails. The printer switches only to a different, non-empty name.
    StoreSelection();
    const bool result = designing_ || LoadChosenReport();
    StoreSettings();
    const QString printer = printerCombo_->currentText();
    if (!printer.isEmpty() && printer != CurrentPrinter()) SetCurrentPrinter(printer);
    return result;
}

void TPrintOptions::StoreSelection() {
    // Before the first LoadOptions there is no book to write back to.
    if (!book_) return;
    int row = 0;
    for (const auto& student : book_->Students)
        student->PrintSelected = IsChecked(students_.List, row++);
    row = 0;
    for (const auto& grade : book_->Grades) grade->PrintSelected = IsChecked(grades_.List, row++);
}

void TPrintOptions::StoreSettings() const {
    TDataSettings& settings = DataSettings();
    settings.ShadeCurvedGrades = shadeBox_->isChecked();
    settings.OmitGradesAfterLastEntry = omitBox_->isChecked();
    settings.StudentPrintKind = CheckedValue(students_.Print);
    settings.GradeEntryPrintKind = CheckedValue(grades_.Print);
    // The range ids 0 and 1 become false and true.
    settings.SelectedStudentsOnly = CheckedValue(students_.Range);
    settings.SelectedGradesOnly = CheckedValue(grades_.Range);
}

// A chosen report whose file is gone ends the print silently; a damaged one says why.
bool TPrintOptions::LoadChosenReport() {
    const QString path = ChosenReportPath();
    // A missing file returns false with no message.
    if (!IsExistingFile(path)) return false;
    try {
        reports_.Report().LoadFromFile(path);
    } catch (const TReportError& e) {
        Prompter().Error(e.Message());
        return false;
    }
    return true;
}

bool TPrintOptions::Design() {
    const QString path = ChosenReportPath();
    const bool exists = IsExistingFile(path);
    // The designer is told the last template (empty when there is none) and the last gradebook.
    // The gradebook value is written only for an existing file; otherwise the earlier value stays.
    store_.WriteText(kFilesSection, kLastReportValue, exists ? QuotedPath(path) : QString());
    const QString bookPath = book_ ? FromUtf8(book_->FileName) : QString();
    if (IsExistingFile(bookPath)) store_.WriteText(kFilesSection, kLastGradebookValue, bookPath);
    // The settings are flushed before the designer starts, so it reads the new values.
    store_.Sync();
    // The path is one argument of its own: no shell reads it, whatever characters it holds.
    const QStringList arguments = exists ? QStringList{path} : QStringList{};
    const QString program = DesignerProgram();
    // The designer runs in its own folder and outlives this program; a false return means it could
    // not be started.
    if (QProcess::startDetached(program, arguments, QFileInfo(program).absolutePath())) return true;
    Prompter().Error(QStringLiteral("The report designer could not be started: %1")
                         .arg(QDir::toNativeSeparators(program)));
    return false;
}

}  // namespace tq
