/*
 * Implements the grade properties panel (TGradeBox) and the "Grade Properties" dialog (TGradeDlg),
 * each editing its own TGrade copy. TGradeBox copies a grade in LoadGrade, records user edits
 * through MarkChanged, and writes only edited fields back in ReadGrade. TGradeDlg builds four tab
 * pages once, then Load fills them from a gradebook and the grade copy; ApplyPageRule shows or
 * hides fields as the page and the points-are-weights box change. Ticking Import or pressing
 * Change picks a gradebook file, which is accepted only if a scratch import of it succeeds.
 * accept, which needs a prior LoadEdit or LoadNew for the gradebook-wide values, writes those
 * values to the book and the dialog's fields into the grade copy, with ApplyImport last.
 */
#include "grade_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>
#include <exception>
#include <memory>

#include "file_dialogs.h"
#include "fileio.h"
#include "gbglobals.h"
#include "help.h"
#include "prompter.h"

namespace tq {

namespace {

// These indices follow the order of the addTab calls in the constructor; reordering the Create
// calls would break every currentIndex comparison against them.
enum TGradePage { gpAverage = 0, gpInformation = 1, gpImport = 2, gpAllGrades = 3 };

// IsNewGrade compares the window title with kNewCaption, so the two captions must stay different.
const QString kEditCaption = QStringLiteral("Grade Properties");
const QString kNewCaption = QStringLiteral("New Grade Properties");
const QString kOverwriteQuestion =
    QStringLiteral("Importing will overwrite existing grades, do you want to continue");
const QString kImportTitle = QStringLiteral("Select Gradebook");
const QString kImportFilter = QStringLiteral("Grade Book Files|*.gbd|All Files (*.*)|*.*");

// Help contexts handed to the controls through dlg::Named; controls given 0 elsewhere get none.
constexpr int kDialogContext = 669;
constexpr int kPointsContext = 32;
constexpr int kWeightContext = 31;
constexpr int kCategoryContext = 29;
constexpr int kExtraCreditContext = 30;
constexpr int kCurveContext = 35;
constexpr int kAmountContext = 34;
constexpr int kOmitClassAverageContext = 33;
constexpr int kNameContext = 668;
constexpr int kDateContext = 674;
constexpr int kNotesContext = 672;
constexpr int kDefaultPointsContext = 676;
constexpr int kDefaultWeightContext = 675;
constexpr int kOmitZerosContext = 677;
constexpr int kPointsAreWeightsContext = 678;
// OK, Cancel and Help carry this context and the two after it.
constexpr int kOKContext = 47;

// Dates count days from 30 December 1899.
const QDate kDayZero(1899, 12, 30);
// The picker's range; DateOfDays shows today for any stored date outside it, so the picker never
// has to clamp a loaded date.
const QDate kFirstPickerDate(100, 1, 1);
const QDate kLastPickerDate(9999, 12, 31);
// Far beyond the picker's range, small enough to convert to a day count safely.
constexpr double kMaxDayOffset = 1e7;

// Numbers are shown in FormatReal's form; EditedNumber keeps untouched fields from being read back
// from this rounded text.
QString Text(double value) { return QString::fromStdString(FormatReal(value)); }

// The day a stored date falls on; a damaged date (not a number, beyond the picker's range)
// shows today.
QDate DateOfDays(double days) {
    // The guard comes before the cast, so a NaN or huge value never reaches the integer
    // conversion.
    if (!std::isfinite(days) || std::fabs(days) > kMaxDayOffset) return QDate::currentDate();
    // Any fraction of a day is dropped: 2.75 gives two days after day zero, and -0.5 floors to -1,
    // the day before it.
    const QDate date = kDayZero.addDays(static_cast<qint64>(std::floor(days)));
    // Checked after conversion because a day count within kMaxDayOffset can still fall before year
    // 100 or after 9999.
    if (date < kFirstPickerDate || date > kLastPickerDate) return QDate::currentDate();
    return date;
}

// Gives whole days, so a stored fraction is lost; accept calls this only when the user moved the
// picker.
double DaysOfDate(const QDate& date) { return static_cast<double>(kDayZero.daysTo(date)); }

// Reads a linked gradebook the way importing does (keeping the program-wide settings), by
// importing it into a scratch book with a grade of that name. Returns the message naming the
// file and the grade, empty when it was read.
QString LinkedBookError(const std::string& path, const std::string& gradeName) {
    // A throwaway book whose only grade, index 0, links to `path`; the user's gradebook is never
    // touched by this check.
    TGradebookData scratch;
    scratch.FileName = path;
    TGrade& link = scratch.Grades.Add(std::make_unique<TGrade>());
    link.Name = gradeName;
    link.SetImport(true);
    link.ImportPath = path;
    try {
        // Any std::exception from the import, such as an unreadable file, becomes the returned
        // message.
        scratch.UpdateImportedGrade(0);
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

}  // namespace

namespace dlg {

// The buddy lets the caption's "&" mnemonic move focus to the field.
QLabel* Label(const QString& caption, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(caption, parent);
    label->setBuddy(buddy);
    return label;
}

// The three buttons take firstContext, firstContext + 1 and firstContext + 2; the Help lambda
// keeps `help` by reference, so the help system must outlive the dialog.
QHBoxLayout* Buttons(QDialog* dialog, THelpSystem& help, int firstContext, int dialogContext) {
    auto* ok =
        Named(new QPushButton(QDialog::tr("&OK"), dialog), QStringLiteral("OKBtn"), firstContext);
    // As the default button, OK is pressed by Enter anywhere in the dialog.
    ok->setDefault(true);
    auto* cancel = Named(new QPushButton(QDialog::tr("&Cancel"), dialog),
                         QStringLiteral("CancelBtn"), firstContext + 1);
    auto* helpButton = Named(new QPushButton(QDialog::tr("&Help"), dialog),
                             QStringLiteral("HelpBtn"), firstContext + 2);
    // Connected to accept, so an override such as TGradeDlg::accept runs on OK.
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(helpButton, &QPushButton::clicked, dialog,
                     [&help, dialogContext] { help.ShowContext(dialogContext); });
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* button : {ok, cancel, helpButton}) row->addWidget(button);
    return row;
}

}  // namespace dlg

double EditedNumber(const QLineEdit* field, double value) {
    // isModified is set only by user edits and cleared by setText, so a freshly loaded value such
    // as 1/3, shown rounded, comes back exact until the user types.
    return field->isModified() ? ParseReal(field->text().toStdString()) : value;
}

std::string EditedText(const QLineEdit* field, const std::string& value) {
    return field->isModified() ? field->text().toStdString() : value;
}

std::string EditedText(const QPlainTextEdit* field, const std::string& value) {
    // Works only because the loader resets the document's modified flag after setPlainText.
    return field->document()->isModified() ? field->toPlainText().toStdString() : value;
}

// ---- TGradeBox

TGradeBox::TGradeBox(QWidget* parent)
    : QWidget(parent),
      points_(dlg::Named(new QLineEdit(this), QStringLiteral("PointsEdit"), kPointsContext)),
      weight_(dlg::Named(new QLineEdit(this), QStringLiteral("WeightEdit"), kWeightContext)),
      category_(dlg::Named(new QComboBox(this), QStringLiteral("CategoryCombo"), kCategoryContext)),
      extraCredit_(dlg::Named(new QCheckBox(tr("Extra Credit"), this),
                              QStringLiteral("ExtraCreditBox"), kExtraCreditContext)),
      curve_(
          dlg::Named(new QCheckBox(tr("Curve"), this), QStringLiteral("CurveBox"), kCurveContext)),
      amount_(dlg::Named(new QLineEdit(this), QStringLiteral("AmountEdit"), kAmountContext)),
      omitClassAverage_(dlg::Named(new QCheckBox(tr("Don't compute class average"), this),
                                   QStringLiteral("OmitClassAverageBox"),
                                   kOmitClassAverageContext)),
      extraGrade_(
          dlg::Named(new QCheckBox(tr("Extra Grade"), this), QStringLiteral("ExtraGradeBox"), 0)) {
    setObjectName(QStringLiteral("GradeBox"));
    category_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Gives the list a width of at least 16 characters even when the category names are short or
    // missing.
    category_->setMinimumContentsLength(16);
    weightLabel_ = dlg::Label(tr("Weight"), weight_, this);
    categoryLabel_ = dlg::Label(tr("Category"), category_, this);
    // Hidden until ShowExtraGrade(true); ReadGrade still reads its checked state, which LoadGrade
    // set from the grade.
    extraGrade_->hide();

    auto* curveRow = new QHBoxLayout;
    curveRow->addWidget(curve_);
    curveRow->addSpacing(12);
    curveRow->addWidget(dlg::Label(tr("Amount"), amount_, this));
    curveRow->addWidget(amount_);
    curveRow->addWidget(new QLabel(tr("(Points)"), this));
    curveRow->addStretch();

    auto* layout = new QGridLayout(this);
    layout->addWidget(dlg::Label(tr("Points"), points_, this), 0, 0);
    layout->addWidget(points_, 0, 1);
    layout->addWidget(weightLabel_, 1, 0);
    layout->addWidget(weight_, 1, 1);
    layout->addWidget(categoryLabel_, 2, 0);
    layout->addWidget(category_, 2, 1, Qt::AlignLeft);
    layout->addWidget(extraCredit_, 3, 0, 1, 3);
    layout->addLayout(curveRow, 4, 0, 1, 3);
    layout->addWidget(omitClassAverage_, 5, 0, 1, 3);
    layout->addWidget(extraGrade_, 6, 0, 1, 3);
    // Column 2 is empty and takes the spare width, keeping the fields narrow; row 7 pushes the
    // rows to the top.
    layout->setColumnStretch(2, 1);
    layout->setRowStretch(7, 1);

    for (QLineEdit* field : {points_, weight_, amount_}) {
        // textEdited, clicked and activated come from user actions, not from the setText,
        // setChecked and setCurrentIndex calls of loading.
        connect(field, &QLineEdit::textEdited, this, &TGradeBox::MarkChanged);
    }
    for (QCheckBox* box : {extraCredit_, curve_, omitClassAverage_, extraGrade_}) {
        connect(box, &QCheckBox::clicked, this, &TGradeBox::MarkChanged);
    }
    connect(category_, &QComboBox::activated, this, &TGradeBox::MarkChanged);
}

void TGradeBox::MarkChanged() {
    // Filling the controls must not count as a user change.
    if (loading_) return;
    changed_ = true;
    emit edited();
}

void TGradeBox::ShowFields(bool weightVisible, bool categoryVisible) {
    weightLabel_->setVisible(weightVisible);
    weight_->setVisible(weightVisible);
    categoryLabel_->setVisible(categoryVisible);
    category_->setVisible(categoryVisible);
}

// The selection stays where it is while the new list still has that row.
void TGradeBox::SetCategoryNames(const std::vector<std::string>& names) {
    loading_ = true;
    // Example: row 3 selected and a new list of two names leaves no selection; row 1 stays row 1
    // even when its name differs.
    const int selected = category_->currentIndex();
    category_->clear();
    for (const std::string& name : names) category_->addItem(QString::fromStdString(name));
    category_->setCurrentIndex(selected < category_->count() ? selected : -1);
    loading_ = false;
}

void TGradeBox::LoadGrade(const TGrade& grade) {
    loading_ = true;
    grade_.Assign(grade);
    points_->setText(Text(grade_.Points));
    weight_->setText(Text(grade_.Weight));
    amount_->setText(Text(grade_.CurveAmount));
    // An index the list does not hold shows no selection, while grade_ keeps that index, because
    // ReadGrade overwrites it only when a row is selected.
    const bool listed = grade_.CategoryIndex >= 0 && grade_.CategoryIndex < category_->count();
    category_->setCurrentIndex(listed ? grade_.CategoryIndex : -1);
    extraCredit_->setChecked(grade_.ExtraCredit);
    curve_->setChecked(grade_.Curve);
    omitClassAverage_->setChecked(grade_.OmitClassAverage);
    extraGrade_->setChecked(grade_.IsExtraGrade());
    loading_ = false;
    // Reset last, after every control has been filled.
    changed_ = false;
}

// A field the user left alone keeps its exact value (the field may show it rounded); without
// a selected category the grade keeps its own.
const TGrade& TGradeBox::ReadGrade() {
    // Untouched, the loaded copy comes back exactly, including values the fields show rounded.
    if (!changed_) return grade_;
    grade_.Points = EditedNumber(points_, grade_.Points);
    grade_.Weight = EditedNumber(weight_, grade_.Weight);
    grade_.ExtraCredit = extraCredit_->isChecked();
    // With no selected row the grade keeps its stored category.
    if (category_->currentIndex() >= 0) grade_.CategoryIndex = category_->currentIndex();
    grade_.OmitClassAverage = omitClassAverage_->isChecked();
    grade_.CurveAmount = EditedNumber(amount_, grade_.CurveAmount);
    grade_.Curve = curve_->isChecked();
    grade_.SetExtraGrade(extraGrade_->isChecked());
    return grade_;
}

void TGradeBox::ClearFields() {
    // Clearing is not a user edit, so it neither emits edited nor sets changed_.
    loading_ = true;
    points_->clear();
    weight_->clear();
    category_->setCurrentIndex(-1);
    loading_ = false;
}

void TGradeBox::ShowExtraGrade(bool visible) { extraGrade_->setVisible(visible); }

// ---- TGradeDlg

TGradeDlg::TGradeDlg(THelpSystem& help, QWidget* parent)
    : QDialog(parent),
      help_(help),
      pages_(new QTabWidget(this)),
      nameRow_(new QWidget(this)),
      name_(dlg::Named(new QLineEdit(nameRow_), QStringLiteral("NameEdit"), kNameContext)) {
    setObjectName(QStringLiteral("GradeDlg"));
    setWindowTitle(kEditCaption);
    setModal(true);
    SetHelpContext(this, kDialogContext);

    auto* nameLayout = new QHBoxLayout(nameRow_);
    nameLayout->setContentsMargins(0, 0, 0, 0);
    nameLayout->addWidget(dlg::Label(tr("Name"), name_, nameRow_));
    nameLayout->addWidget(name_, 1);
    // Hiding the name on "All Grades" must not move the pages.
    QSizePolicy keepPlace = nameRow_->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    nameRow_->setSizePolicy(keepPlace);

    pages_->setObjectName(QStringLiteral("Pages"));
    CreateAveragePage();
    CreateInformationPage();
    CreateImportPage();
    CreateAllGradesPage();
    // Every page switch re-applies the visibility rule; Load also calls it directly.
    connect(pages_, &QTabWidget::currentChanged, this, &TGradeDlg::ApplyPageRule);
    CreateLayout();
    help_.InstallHelpKey(this);
}

void TGradeDlg::CreateAveragePage() {
    gradeBox_ = new TGradeBox(pages_);
    pages_->addTab(gradeBox_, tr("Average"));
}

void TGradeDlg::CreateInformationPage() {
    auto* page = new QWidget(pages_);
    date_ = new QDateEdit(page);
    // date_ is assigned first because Named returns the control and the member must hold it either
    // way.
    dlg::Named(date_, QStringLiteral("DatePicker"), kDateContext);
    date_->setCalendarPopup(true);
    date_->setDateRange(kFirstPickerDate, kLastPickerDate);
    date_->setDisplayFormat(QStringLiteral("d MMM yyyy"));
    notes_ = new QPlainTextEdit(page);
    dlg::Named(notes_, QStringLiteral("NotesMemo"), kNotesContext);

    auto* layout = new QGridLayout(page);
    layout->addWidget(dlg::Label(tr("Date"), date_, page), 0, 0);
    layout->addWidget(date_, 0, 1, Qt::AlignLeft);
    layout->addWidget(dlg::Label(tr("Notes"), notes_, page), 1, 0, Qt::AlignTop);
    layout->addWidget(notes_, 1, 1);
    layout->setColumnStretch(1, 1);
    pages_->addTab(page, tr("Information"));
}

void TGradeDlg::CreateImportPage() {
    auto* page = new QWidget(pages_);
    import_ = dlg::Named(new QCheckBox(tr("Import the grade from another gradebook"), page),
                         QStringLiteral("ImportBox"), 0);
    importGroup_ = new QGroupBox(tr("Import Properties"), page);
    importGroup_->setObjectName(QStringLiteral("ImportGroup"));
    fileName_ = dlg::Named(new QLineEdit(importGroup_), QStringLiteral("FilenameEdit"), 0);
    // Read-only so the path can only come from ChooseLinkedBook, which has already read the file.
    fileName_->setReadOnly(true);
    fileName_->setMinimumWidth(240);
    auto* change =
        dlg::Named(new QPushButton(tr("Change"), importGroup_), QStringLiteral("ChangeBtn"), 0);
    // Without this, Change could become the button Enter presses while it has focus.
    change->setAutoDefault(false);
    asLetter_ = dlg::Named(new QCheckBox(tr("As Letter Grade"), importGroup_),
                           QStringLiteral("AsLetterBox"), 0);

    auto* group = new QGridLayout(importGroup_);
    group->addWidget(dlg::Label(tr("Filename"), fileName_, importGroup_), 0, 0);
    group->addWidget(fileName_, 0, 1);
    group->addWidget(change, 0, 2);
    group->addWidget(asLetter_, 1, 0, 1, 3);
    group->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(import_);
    layout->addWidget(importGroup_);
    layout->addStretch();
    // Both the box and Change go through ImportClicked; pressing Change with the box ticked asks
    // and chooses again.
    connect(import_, &QCheckBox::clicked, this, &TGradeDlg::ImportClicked);
    connect(change, &QPushButton::clicked, this, &TGradeDlg::ImportClicked);
    pages_->addTab(page, tr("Import"));
}

void TGradeDlg::CreateAllGradesPage() {
    auto* page = new QWidget(pages_);
    defaultPoints_ =
        dlg::Named(new QLineEdit(page), QStringLiteral("DefaultPointsEdit"), kDefaultPointsContext);
    defaultWeight_ =
        dlg::Named(new QLineEdit(page), QStringLiteral("DefaultWeightEdit"), kDefaultWeightContext);
    omitZeros_ = dlg::Named(new QCheckBox(tr("Omit zeros from class averages"), page),
                            QStringLiteral("OmitZerosBox"), kOmitZerosContext);
    pointsAreWeights_ = dlg::Named(new QCheckBox(tr("Points are weights"), page),
                                   QStringLiteral("PointsAreWeightsBox"), kPointsAreWeightsContext);

    auto* layout = new QGridLayout(page);
    layout->addWidget(dlg::Label(tr("Default Points"), defaultPoints_, page), 0, 0);
    layout->addWidget(defaultPoints_, 0, 1);
    layout->addWidget(dlg::Label(tr("Default Weight"), defaultWeight_, page), 1, 0);
    layout->addWidget(defaultWeight_, 1, 1);
    layout->addWidget(omitZeros_, 2, 0, 1, 3);
    layout->addWidget(pointsAreWeights_, 3, 0, 1, 3);
    layout->setColumnStretch(2, 1);
    layout->setRowStretch(4, 1);
    pages_->addTab(page, tr("All Grades"));
}

void TGradeDlg::CreateLayout() {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(nameRow_);
    layout->addWidget(pages_, 1);
    layout->addLayout(dlg::Buttons(this, help_, kOKContext, kDialogContext));
}

bool TGradeDlg::EditGrade(const TGrade& grade, TGradebookData& book) {
    LoadEdit(grade, book);
    // exec returns Accepted only after accept has written the grade copy.
    return exec() == QDialog::Accepted;
}

bool TGradeDlg::NewGrade(TGradebookData& book) {
    LoadNew(book);
    return exec() == QDialog::Accepted;
}

void TGradeDlg::LoadEdit(const TGrade& grade, TGradebookData& book) {
    // The dialog works on a copy; the caller's grade stays unchanged until it takes Grade().
    grade_.Assign(grade);
    Load(book, kEditCaption);
}

void TGradeDlg::LoadNew(TGradebookData& book) {
    // A freshly constructed grade supplies the defaults shown for a new grade.
    grade_ = TGrade();
    Load(book, kNewCaption);
}

void TGradeDlg::Load(TGradebookData& book, const QString& caption) {
    book_ = &book;
    setWindowTitle(caption);
    // While set, ImportClicked skips the overwrite question and the file choice.
    loading_ = true;
    // Set before ApplyPageRule runs, so Weight's visibility follows this book.
    pointsAreWeights_->setChecked(book.PointsAreWeights);
    // currentChanged fires only if the page actually changes, hence the explicit ApplyPageRule
    // below.
    pages_->setCurrentIndex(gpAverage);
    defaultPoints_->setText(Text(book.DefaultPoints));
    defaultWeight_->setText(Text(book.DefaultWeight));
    omitZeros_->setChecked(DataSettings().OmitZeros);

    // Categories are filled before LoadGrade so the grade's index is checked against this book's
    // list.
    gradeBox_->SetCategoryNames(book.Categories.GetNames());
    gradeBox_->ShowExtraGrade(book.ExtrasEnabled());
    gradeBox_->LoadGrade(grade_);
    ApplyPageRule();

    name_->setText(QString::fromStdString(grade_.Name));
    // Remembered so accept can tell whether the user moved the picker.
    shownDate_ = DateOfDays(grade_.Date);
    date_->setDate(shownDate_);
    notes_->setPlainText(QString::fromStdString(grade_.Notes));
    // Without this, EditedText would treat the loaded notes as typed and re-encode them.
    notes_->document()->setModified(false);

    importPath_ = grade_.ImportPath;
    asLetter_->setChecked(grade_.ImportAsLetter);
    fileName_->setText(QString::fromStdString(importPath_));
    import_->setChecked(grade_.Import);
    importGroup_->setVisible(import_->isChecked());
    loading_ = false;
    name_->setFocus();
}

// The name belongs to the grade, so "All Grades" hides it; "Average" shows Weight unless the
// points are the weights (as the box stands now) and Category when the book has categories.
void TGradeDlg::ApplyPageRule() {
    nameRow_->setVisible(pages_->currentIndex() != gpAllGrades);
    // Before the first Load there is no book, so only the name row follows the page.
    if (pages_->currentIndex() == gpAverage && book_) {
        gradeBox_->ShowFields(!pointsAreWeights_->isChecked(), book_->Categories.Count() > 0);
    }
}

// The caption, set by Load, is the only record of which mode the dialog is in.
bool TGradeDlg::IsNewGrade() const { return windowTitle() == kNewCaption; }

// The box ends checked exactly when a readable gradebook was chosen; a cancelled "Change"
// therefore turns the import off.
void TGradeDlg::ImportClicked() {
    // Unticking just hides the group; ticking during loading is ignored.
    if (import_->isChecked() && !loading_) {
        const bool confirmed =
            IsNewGrade() ||
            Prompter().Question(kOverwriteQuestion, TButtonSet::bsYesNo) == TButton::btYes;
        // Example: an existing grade, the user ticks Import and answers No, so the box unticks and
        // the group hides; a new grade skips the question.
        import_->setChecked(confirmed && ChooseLinkedBook());
    }
    importGroup_->setVisible(import_->isChecked());
}

// A file that cannot be read is not taken: its message is shown and the grade stays as it was.
bool TGradeDlg::ChooseLinkedBook() {
    TFileDialogRequest request;
    request.Title = kImportTitle;
    request.Filter = kImportFilter;
    request.InitialFolder = QString::fromStdString(DataSettings().DataFolder);
    request.MustExist = true;
    const TFileDialogResult chosen = FileDialogs().GetOpenFileName(request);
    if (!chosen.Accepted()) return false;
    // The path is made absolute with native separators before it is tried and stored.
    const QString path = QDir::toNativeSeparators(QFileInfo(chosen.FileName).absoluteFilePath());
    // The scratch import uses the grade name as currently typed, not as stored.
    const QString error = LinkedBookError(path.toStdString(), name_->text().toStdString());
    if (!error.isEmpty()) {
        Prompter().Error(error);
        return false;
    }
    // The path is kept only after the scratch read succeeded.
    importPath_ = path.toStdString();
    fileName_->setText(path);
    return true;
}

void TGradeDlg::accept() {
    // book_ is set only by Load; without it the gradebook-wide values are left alone.
    if (book_) {
        book_->PointsAreWeights = pointsAreWeights_->isChecked();
        book_->SetDefaultPoints(EditedNumber(defaultPoints_, book_->DefaultPoints));
        book_->SetDefaultWeight(EditedNumber(defaultWeight_, book_->DefaultWeight));
        // Omitting zeros is a program-wide setting, not part of the book.
        DataSettings().OmitZeros = omitZeros_->isChecked();
    }
    // The panel worked on its own copy; AssignSettings takes its averaging properties into the
    // dialog's grade.
    grade_.AssignSettings(gradeBox_->ReadGrade());
    grade_.Name = EditedText(name_, grade_.Name);
    grade_.Notes = EditedText(notes_, grade_.Notes);
    // An untouched picker keeps the stored date, also one the picker cannot show.
    if (date_->date() != shownDate_) grade_.Date = DaysOfDate(date_->date());
    // Runs last, once every other field of grade_ is in place.
    ApplyImport();
    QDialog::accept();
}

// A new link, a new file or a new letter setting makes the next refresh import again.
void TGradeDlg::ApplyImport() {
    // The file must still exist at OK; a ticked box whose file is gone turns the import off.
    const bool linked = import_->isChecked() && FileExists(importPath_);
    const bool asLetter = asLetter_->isChecked();
    // Example: a grade already linked to the same file with only As Letter toggled gets ImportDate
    // 0; re-saving with nothing changed keeps its date.
    if ((linked && !grade_.Import) || asLetter != grade_.ImportAsLetter ||
        importPath_ != grade_.ImportPath) {
        grade_.ImportDate = 0;
    }
    grade_.SetImport(linked);
    grade_.ImportAsLetter = asLetter;
    grade_.ImportPath = importPath_;
}

}  // namespace tq
