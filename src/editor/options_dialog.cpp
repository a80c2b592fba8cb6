/*
 * Builds the Options dialog's tab pages, its OK, Cancel and Help row and the Description page, and
 * moves data between a gradebook and the dialog. Load keeps a pointer to the gradebook, picks a
 * page with the tab signals blocked, fills every page, then clears both change flags. accept()
 * writes every page back into the gradebook and the program's settings, but only while a gradebook
 * is loaded. done() then drops the grade copies and the gradebook pointer, so each showing needs a
 * fresh Load first.
 */
#include "options_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "editor_settings.h"
#include "file_dialogs.h"
#include "grade_dialog.h"
#include "help.h"
#include "options_dialog_table.h"

namespace tq {

namespace {

// Help contexts of the dialog's buttons and the description fields.
constexpr int kOKContext = 47;
constexpr int kCancelContext = 48;
constexpr int kHelpContext = 49;
constexpr int kTeacherContext = 39;
constexpr int kClassNameContext = 40;
constexpr int kClassNumberContext = 41;
constexpr int kSchoolContext = 42;
constexpr int kDescriptionContext = 22;

}  // namespace

TOptionsDlg::TOptionsDlg(THelpSystem& help, QWidget* parent)
    : QDialog(parent), help_(help), displayFont_(QApplication::font()) {
    setObjectName(QStringLiteral("OptionsDlg"));
    setWindowTitle(tr("Options"));
    setModal(true);
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("OptionsPages"));
    // The tabs are added in this order, so tab indexes match TOptionsPage: Categories is 0 and
    // Display is 4, which Load's clamp and FocusPageControl depend on.
    CreateCategoriesPage();
    CreateWeightsPage();
    CreateLettersPage();
    CreateDescriptionPage();
    CreateDisplayPage();
    CreateButtons(pages_);
    // Only the Weights page is refreshed on entry, each time it becomes the current tab.
    connect(pages_, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == opWeights) RefreshWeights();
    });
    help_.InstallHelpKey(this);
    // The look follows the settings from the start; Load applies them again at every showing.
    LoadDisplay();
}

TOptionsDlg::~TOptionsDlg() = default;

// ---- layout

QWidget* TOptionsDlg::CreatePage(const QString& title, int helpContext) {
    auto* page = new QWidget(pages_);
    // ShowPageHelp later reads this context back from the current tab's widget.
    SetHelpContext(page, helpContext);
    pages_->addTab(page, title);
    return page;
}

QToolButton* TOptionsDlg::CreateToolButton(const QString& caption, const QString& objectName,
                                           const QString& hint) {
    auto* button = new QToolButton(this);
    button->setObjectName(objectName);
    button->setText(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Every tool button is recorded in toolButtons_; a button with an empty hint gets no hints_
    // entry.
    toolButtons_.push_back(button);
    if (!hint.isEmpty()) AddHint(button, hint);
    return button;
}

void TOptionsDlg::AddHint(QWidget* control, const QString& hint) {
    hints_.emplace_back(control, hint);
}

void TOptionsDlg::CreateButtons(QWidget* pages) {
    QPushButton* ok =
        dlg::Named(new QPushButton(tr("&OK"), this), QStringLiteral("OKBtn"), kOKContext);
    ok->setDefault(true);
    QPushButton* cancel = dlg::Named(new QPushButton(tr("&Cancel"), this),
                                     QStringLiteral("CancelBtn"), kCancelContext);
    QPushButton* helpButton =
        dlg::Named(new QPushButton(tr("&Help"), this), QStringLiteral("HelpBtn"), kHelpContext);
    connect(ok, &QPushButton::clicked, this, &TOptionsDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &TOptionsDlg::reject);
    connect(helpButton, &QPushButton::clicked, this, &TOptionsDlg::ShowPageHelp);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(helpButton);
    auto* layout = new QVBoxLayout(this);
    // Stretch factor 1 gives the tab widget all extra height; the leading stretch above pushes the
    // three buttons to the right.
    layout->addWidget(pages, 1);
    layout->addLayout(buttons);
}

void TOptionsDlg::CreateDescriptionPage() {
    QWidget* page = CreatePage(tr("Description"), kDescriptionContext);
    auto* form = new QFormLayout(page);
    const auto field = [&](const QString& label, const QString& objectName, int context) {
        QLineEdit* edit = dlg::Named(new QLineEdit(page), objectName, context);
        // textEdited fires only for typing, not for setText, so filling the fields in
        // LoadDescription never marks the dialog changed.
        connect(edit, &QLineEdit::textEdited, this, &TOptionsDlg::SetChanged);
        form->addRow(label, edit);
        return edit;
    };
    teacher_ = field(tr("Teacher"), QStringLiteral("TeacherEdit"), kTeacherContext);
    className_ = field(tr("Class Name"), QStringLiteral("ClassNameEdit"), kClassNameContext);
    classNumber_ =
        field(tr("Class Number"), QStringLiteral("ClassNumberEdit"), kClassNumberContext);
    school_ = field(tr("School"), QStringLiteral("SchoolEdit"), kSchoolContext);
}

// ---- opening

bool TOptionsDlg::ShowOptions(int page, int gradeIndex, TGradebookData& book) {
    Load(page, gradeIndex, book);
    // By the time exec returns, done() has already freed the grade copies and cleared book_.
    return exec() == QDialog::Accepted;
}

void TOptionsDlg::Load(int page, int gradeIndex, TGradebookData& book) {
    book_ = &book;
    {
        // The Weights page is refreshed below, once the grade copies exist.
        const QSignalBlocker quiet(pages_);
        // An out-of-range page is clamped: 7 opens Display (4), -3 opens Categories (0).
        pages_->setCurrentIndex(std::clamp(page, int{opCategories}, int{opDisplay}));
    }
    LoadDisplay();
    LoadLetterTables();
    pointsAreWeights_->setChecked(book.PointsAreWeights);
    LoadDescription();
    FillCategoryTable(book.Categories);
    FitToFont();
    // The grade copies are loaded after the category table is filled and before the total and
    // preselection, so the Weights page has copies to show.
    LoadGradeCopies(gradeIndex);
    UpdatePercentTotal();
    ApplyCategoryPreselection();
    FocusPageControl();
    // Both flags are reset after all filling, so only edits made while the dialog is shown count
    // as changes.
    changed_ = false;
    copiesEdited_ = false;
}

void TOptionsDlg::SetCategoryPreselection(int index, int column) {
    // Negative values become 0, and 0 means "no preselection": (-2, 1) is stored as (0, 1).
    preselectedIndex_ = std::max(index, 0);
    preselectedCol_ = std::max(column, 0);
}

void TOptionsDlg::LoadDescription() {
    teacher_->setText(QString::fromStdString(book_->Teacher));
    className_->setText(QString::fromStdString(book_->ClassName));
    classNumber_->setText(QString::fromStdString(book_->ClassNumber));
    school_->setText(QString::fromStdString(book_->School));
}

void TOptionsDlg::FocusPageControl() {
    switch (pages_->currentIndex()) {
        case opCategories:
            categoryTable_->setFocus();
            break;
        case opWeights:
            gradeCombo_->setFocus();
            break;
        case opLetters:
            lettersTable_->setFocus();
            break;
        // The Description and Display pages get no explicit focus.
        default:
            break;
    }
}

TFileDialogRequest TOptionsDlg::FileRequest(const QString& title, const QString& filter,
                                            const QString& extension, bool save) const {
    TFileDialogRequest request;
    request.Title = title;
    request.Filter = filter;
    request.DefaultExtension = extension;
    request.InitialFolder = fileFolder_;
    // Save dialogs accept new file names; load dialogs take only existing files.
    request.MustExist = !save;
    return request;
}

void TOptionsDlg::ShowPageHelp() { help_.ShowContext(HelpContext(pages_->currentWidget())); }

// ---- OK

void TOptionsDlg::accept() {
    // Without a loaded gradebook, OK only closes the dialog.
    if (book_) {
        // Edits held in the grade box or in the grade copies count as gradebook changes even when
        // no control called SetChanged.
        if (gradeBox_->Changed() || copiesEdited_) changed_ = true;
        EditorSettings& settings = ProgramEditorSettings();
        // The check box is "show", while the setting is "never show", hence the negation.
        settings.NeverShowWizard = !showWizard_->isChecked();
        settings.StartWithLast = startWithLast_->isChecked();
        ApplyLetterTables();
        DataSettings().ShowLetters = showLetters_->isChecked();
        book_->PointsAreWeights = pointsAreWeights_->isChecked();
        // The description is applied before the defaults below, so the default school and teacher
        // take the edited texts.
        ApplyDescription();
        ReadCategoryTable(book_->Categories);
        ApplyGradeCopies();
        ApplyDisplay();
        DataSettings().DefaultSchool = book_->School;
        DataSettings().DefaultTeacher = book_->Teacher;
    }
    QDialog::accept();
}

// Untouched fields keep the gradebook's texts byte for byte.
void TOptionsDlg::ApplyDescription() {
    book_->Teacher = EditedText(teacher_, book_->Teacher);
    book_->ClassName = EditedText(className_, book_->ClassName);
    book_->ClassNumber = EditedText(classNumber_, book_->ClassNumber);
    book_->School = EditedText(school_, book_->School);
}

void TOptionsDlg::done(int result) {
    // This runs on every close (OK, Cancel or the window's close); with book_ cleared, a later
    // accept() without a new Load writes nothing.
    QDialog::done(result);
    copies_.clear();
    shownCopy_ = -1;
    book_ = nullptr;
}

}  // namespace tq
