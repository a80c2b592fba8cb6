/*
 * Builds a new gradebook through five stacked pages: a welcome choice, an optional gradebook to
 * import from, the name and folder, the averaging method and a summary. The page indices of the
 * QStackedWidget are the page enum values; NextClicked and BackClicked choose the route, GoTo
 * switches pages, and UpdateButtons then sets Back, Next and the Next/Finish caption. RunWizard
 * resets the controls with LoadWizard, runs the dialog, and only on acceptance has ApplyWizard
 * fill result_, skipped_ and continueWithCategories_ from the controls and from source_.
 * LoadImportSource replaces source_ only after a complete read. Two small label classes wrap long
 * captions and pass clicks on to their buttons.
 */
#include "new_book_wizard.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "editor_settings.h"
#include "file_dialogs.h"
#include "gbglobals.h"
#include "gradebook.h"
#include "prompter.h"

namespace tq {

namespace {

// The file name the book gets when the wizard is skipped.
const QString kUntitled = QStringLiteral("Untitled");
const QString kBookExtension = QStringLiteral(".gbd");
// UpdateButtons switches the Next button between this caption and kFinish.
const QString kNext = QStringLiteral("&Next");
const QString kFinish = QStringLiteral("&Finish");
// Shown on the status line by CheckName while the name blank is empty.
const QString kEnterName = QStringLiteral("Enter a name in the blank on the top line");
// The system's own wording, kept as it is.
const QString kNameExists = QStringLiteral("The file name already exits");
// Appended to the full file name for the question asked when Next is pressed on the naming page.
const QString kOverwrite =
    QStringLiteral(" already exists, do you want to overwrite it and lose all of it's contents");
const QString kDocuments = QStringLiteral("\"My Documents\"");
constexpr int kTitlePoints = 16;
constexpr int kMinimumWidth = 540;

// A label that wraps long texts and asks for the height of all its lines at its present
// width, so no line is cut off whatever the font. Its text is shown as it is (folder names
// may hold "&" or "<").
class TWrappingLabel : public QLabel {
  public:
    // Word wrap is switched on here; resizeEvent then grows the minimum height to fit every
    // wrapped line.
    explicit TWrappingLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
    }

  protected:
    // QLabel's own height for a width never drops below its minimum height, so the lines are
    // measured here.
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        // The frame is what the widget has beyond its contents rectangle, plus the margin on both
        // sides. With a width of 300, contents 296 wide and no margin, frameWidth is 4 and the
        // text is laid out in 296.
        const int frameWidth = width() - contentsRect().width() + 2 * margin();
        const int frameHeight = height() - contentsRect().height() + 2 * margin();
        // The width is kept at 1 or more so a label not yet sized still measures, and the height
        // is unbounded so every wrapped line counts.
        const QRect lines = fontMetrics().boundingRect(
            QRect(0, 0, std::max(1, width() - frameWidth), QWIDGETSIZE_MAX), Qt::TextWordWrap,
            text());
        // The layout cannot then give the label less height than its lines and frame need.
        setMinimumHeight(lines.height() + frameHeight);
    }
};

// A label beside a button without a caption: clicking it clicks the button, as clicking a
// button's own caption would.
class TChoiceLabel : public TWrappingLabel {
  public:
    TChoiceLabel(const QString& text, QAbstractButton* button, QWidget* parent)
        : TWrappingLabel(text, parent), button_(button) {}

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Only a left click counts, and a disabled button ignores clicks on its caption too.
        if (event->button() == Qt::LeftButton && button_->isEnabled()) {
            // Focus moves first so the keyboard focus ends on the choice, as it would after
            // clicking the button itself; click() then checks it and emits clicked.
            button_->setFocus();
            button_->click();
        }
        // The base handler still runs whichever branch was taken.
        QLabel::mouseReleaseEvent(event);
    }

  private:
    QAbstractButton* button_;
};

// The button and its wrapping caption in one row, added to `layout`.
QLabel* AddCaptioned(QAbstractButton* button, const QString& text, QBoxLayout* layout) {
    // The row belongs to the layout's widget, and the button is re-parented into the row.
    auto* row = new QWidget(layout->parentWidget());
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    button->setParent(row);
    // The button carries no text of its own, so the caption also becomes its accessible name.
    button->setAccessibleName(text);
    auto* caption = new TChoiceLabel(text, button, row);
    // The button stands level with the first line of its caption.
    button->setMinimumHeight(caption->fontMetrics().height());
    rowLayout->addWidget(button, 0, Qt::AlignTop);
    // The caption takes the rest of the width, which is the width its lines wrap to.
    rowLayout->addWidget(caption, 1);
    layout->addWidget(row);
    // The caption is returned so that a caller can change its text later, as
    // RebuildDefaultFolderItem does.
    return caption;
}

// The serif style hint picks a serif font when the named family is not installed.
QFont TitleFont() {
    QFont font(QStringLiteral("Times New Roman"));
    font.setStyleHint(QFont::Serif);
    font.setPointSize(kTitlePoints);
    font.setBold(true);
    font.setItalic(true);
    return font;
}

// A page with its title in the wizard's decorative font; the caller fills the layout.
QVBoxLayout* NewPage(const QString& title, QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    auto* caption = new TWrappingLabel(title, page);
    caption->setObjectName(QStringLiteral("TitleLabel"));
    caption->setFont(TitleFont());
    layout->addWidget(caption);
    // Half a line of space separates the title from the page's contents.
    layout->addSpacing(caption->fontMetrics().height() / 2);
    return layout;
}

QString DataFolder() { return QString::fromStdString(DataSettings().DataFolder); }

QString DocumentsLocation() {
    return QDir::toNativeSeparators(
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

// Both the native separator and '/' count, since a folder may be written either way.
bool EndsWithSeparator(const QString& folder) {
    return folder.endsWith(QDir::separator()) || folder.endsWith(QLatin1Char('/'));
}

// An empty string counts as no folder without asking the file system.
bool FolderExists(const QString& folder) { return !folder.isEmpty() && QFileInfo(folder).isDir(); }

QString Quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

// "a", "a and b", "a, b and c"; "nothing" for none.
QString NaturalList(const QStringList& items) {
    // Traced: ["students", "grades", "categories"] joins all but the last with ", " and appends "
    // and categories", giving "students, grades and categories".
    if (items.isEmpty()) return QStringLiteral("nothing");
    if (items.size() == 1) return items.front();
    return items.mid(0, items.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") +
           items.back();
}

}  // namespace

// result_ and source_ start as empty books, so ApplyWizard always has a book to fill and to import
// from.
TNewBookWizardForm::TNewBookWizardForm(QWidget* parent)
    : QDialog(parent),
      result_(std::make_unique<TGradebookData>()),
      source_(std::make_unique<TGradebookData>()) {
    setObjectName(QStringLiteral("NewBookWizardForm"));
    setWindowTitle(tr("New Gradebook Wizard"));
    setMinimumWidth(kMinimumWidth);

    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("Pages"));
    // The order of these calls gives the stack indices, which must match the page enum values GoTo
    // and CurrentPage use.
    pages_->addWidget(CreateWelcomePage());
    pages_->addWidget(CreateImportPage());
    pages_->addWidget(CreateNamingPage());
    pages_->addWidget(CreateMethodPage());
    pages_->addWidget(CreateSummaryPage());

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_, 1);
    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    layout->addWidget(rule);
    // The buttons are created before the button row puts them in place.
    CreateButtons();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(backButton_);
    buttons->addWidget(nextButton_);
    buttons->addSpacing(fontMetrics().averageCharWidth() * 2);
    buttons->addWidget(cancelButton_);
    layout->addLayout(buttons);

    // At program start: the default folder and the weights method.
    folderGroup_->button(wfDefault)->setChecked(true);
    methodGroup_->button(wmWeights)->setChecked(true);
    // LoadWizard resets only the start choice on later runs; the folder and method choices are set
    // here once and otherwise keep what the last run left.
    startGroup_->button(wsScratch)->setChecked(true);
    // idToggled fires for the button turned off as well as the one turned on, so each handler acts
    // only on the one turned on.
    connect(startGroup_, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on) UpdateButtons();
    });
    connect(folderGroup_, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on) FolderChoiceChanged();
    });
    connect(methodGroup_, &QButtonGroup::idToggled, this, [this](int, bool on) {
        // The categories row is hidden for the plain points method, whose books do not use
        // categories.
        if (on) categoriesRow_->setVisible(Method() != wmPoints);
    });
    // Hides the Select button and the folder line unless the third folder item is chosen.
    UpdateFolderLine();
    GoTo(wpWelcome);
}

TNewBookWizardForm::~TNewBookWizardForm() = default;

// ---- building the pages

QLabel* TNewBookWizardForm::AddChoice(QButtonGroup* group, int id, const QString& text,
                                      const QString& objectName, QBoxLayout* layout) {
    // The radio button has no text; AddCaptioned gives it a wrapping caption.
    auto* button = new QRadioButton;
    button->setObjectName(objectName);
    // The group id is the enum value, read back through checkedId by Start, Folder and Method.
    group->addButton(button, id);
    return AddCaptioned(button, text, layout);
}

QWidget* TNewBookWizardForm::CreateWelcomePage() {
    auto* page = new QWidget;
    QVBoxLayout* layout = NewPage(tr("Welcome to the New Gradebook Wizard."), page);
    startGroup_ = new QButtonGroup(page);
    AddChoice(startGroup_, wsScratch, tr("I want to create a new gradebook from scratch"),
              QStringLiteral("ScratchRadio"), layout);
    AddChoice(startGroup_, wsExisting,
              tr("I want to create a new gradebook based in part upon an existing gradebook"),
              QStringLiteral("ExistingRadio"), layout);
    AddChoice(startGroup_, wsDontCare, tr("I don't care to use a wizard at this time"),
              QStringLiteral("DontCareRadio"), layout);
    AddChoice(startGroup_, wsNever,
              tr("I dislike wizards, I never want to see this dialog box again"),
              QStringLiteral("NeverRadio"), layout);
    layout->addStretch(1);
    return page;
}

QWidget* TNewBookWizardForm::CreateImportPage() {
    auto* page = new QWidget;
    QVBoxLayout* layout = NewPage(tr("Import part of existing gradebook"), page);
    auto* group = new QGroupBox(tr("Name of gradebook to import information from"), page);
    auto* groupLayout = new QHBoxLayout(group);
    importName_ = new QLineEdit(group);
    importName_->setObjectName(QStringLiteral("ImportNameEdit"));
    importSelect_ = new QPushButton(tr("Select"), group);
    importSelect_->setObjectName(QStringLiteral("ImportSelectBtn"));
    importSelect_->setAutoDefault(false);
    groupLayout->addWidget(importName_, 1);
    groupLayout->addWidget(importSelect_);
    layout->addWidget(group);

    const auto addCheck = [page, layout](const QString& text, const QString& name) {
        auto* check = new QCheckBox(text, page);
        check->setObjectName(name);
        layout->addWidget(check);
        return check;
    };
    importStudents_ = addCheck(tr("Import Students"), QStringLiteral("ImportStudentsCheck"));
    importGrades_ = addCheck(tr("Import Grades"), QStringLiteral("ImportGradesCheck"));
    importCategories_ = addCheck(tr("Import Categories"), QStringLiteral("ImportCategoriesCheck"));
    importLetters_ = addCheck(tr("Import Letter to Number and Number to Letter Tables"),
                              QStringLiteral("ImportLettersCheck"));
    layout->addStretch(1);

    connect(importSelect_, &QPushButton::clicked, this, [this] { ChooseImportFile(); });
    connect(importName_, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
    return page;
}

QWidget* TNewBookWizardForm::CreateNamingPage() {
    auto* page = new QWidget;
    QVBoxLayout* layout = NewPage(tr("Naming your gradebook"), page);
    auto* nameGroup = new QGroupBox(tr("Enter the name of the new gradebook here"), page);
    auto* nameLayout = new QVBoxLayout(nameGroup);
    bookName_ = new QLineEdit(nameGroup);
    bookName_->setObjectName(QStringLiteral("NameEdit"));
    nameLayout->addWidget(bookName_);
    layout->addWidget(nameGroup);

    auto* folders = new QGroupBox(tr("Choose what folder to save the new gradebook in"), page);
    auto* folderLayout = new QVBoxLayout(folders);
    folderGroup_ = new QButtonGroup(folders);
    // The caption starts empty; RebuildDefaultFolderItem writes it at every run, since the default
    // folder can change between runs.
    defaultFolderText_ = AddChoice(folderGroup_, wfDefault, QString(),
                                   QStringLiteral("DefaultFolderRadio"), folderLayout);
    AddChoice(folderGroup_, wfDocuments,
              tr("Save the gradebook in the ") + kDocuments + tr(" folder."),
              QStringLiteral("DocumentsFolderRadio"), folderLayout);
    AddChoice(folderGroup_, wfSelected, tr("Let me a select a folder for the gradebook."),
              QStringLiteral("SelectedFolderRadio"), folderLayout);
    layout->addWidget(folders);

    auto* selectRow = new QHBoxLayout;
    folderSelect_ = new QPushButton(tr("Select"), page);
    folderSelect_->setObjectName(QStringLiteral("FolderSelectBtn"));
    folderSelect_->setAutoDefault(false);
    folderLine_ = new TWrappingLabel(QString(), page);
    folderLine_->setObjectName(QStringLiteral("FolderLabel"));
    // The page keeps its size whichever folder item is chosen.
    for (QWidget* control : std::initializer_list<QWidget*>{folderSelect_, folderLine_}) {
        QSizePolicy policy = control->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        control->setSizePolicy(policy);
    }
    selectRow->addWidget(folderSelect_, 0, Qt::AlignTop);
    selectRow->addWidget(folderLine_, 1, Qt::AlignVCenter);
    layout->addLayout(selectRow);

    status_ = new TWrappingLabel(QString(), page);
    status_->setObjectName(QStringLiteral("StatusLabel"));
    // The status line shows its warnings in red.
    QPalette red = status_->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    status_->setPalette(red);
    layout->addWidget(status_);
    layout->addStretch(1);

    // Every edit of the name rechecks it and updates Next.
    connect(bookName_, &QLineEdit::textChanged, this, [this] { CheckName(); });
    connect(folderSelect_, &QPushButton::clicked, this, [this] { BrowseForFolder(); });
    return page;
}

QWidget* TNewBookWizardForm::CreateMethodPage() {
    auto* page = new QWidget;
    QVBoxLayout* layout = NewPage(tr("Points, Weights and Categories"), page);
    methodGroup_ = new QButtonGroup(page);
    AddChoice(methodGroup_, wmWeights, tr("I want to use points and weights"),
              QStringLiteral("WeightsRadio"), layout);
    AddChoice(methodGroup_, wmPoints,
              tr("I want to compute the average as the total number of points entered for a "
                 "student divided by total possible points"),
              QStringLiteral("PointsRadio"), layout);
    AddChoice(methodGroup_, wmPointsWithCategories,
              tr("I want to use points, but not weights and I also want to use categories"),
              QStringLiteral("PointsWithCategoriesRadio"), layout);
    layout->addSpacing(fontMetrics().height());

    // A container, so the checkbox and its caption are shown or hidden together.
    categoriesRow_ = new QWidget(page);
    auto* rowLayout = new QVBoxLayout(categoriesRow_);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    // Created without a parent; AddCaptioned places it in its row.
    categoriesNext_ = new QCheckBox;
    categoriesNext_->setObjectName(QStringLiteral("CategoriesCheck"));
    AddCaptioned(categoriesNext_,
                 tr("I'm ready to enter categories now, go to the categories page when this "
                    "wizard finishes"),
                 rowLayout);
    layout->addWidget(categoriesRow_);
    layout->addStretch(1);
    return page;
}

QWidget* TNewBookWizardForm::CreateSummaryPage() {
    auto* page = new QWidget;
    QVBoxLayout* layout = NewPage(tr("New Gradebook Wizard Summary"), page);
    summary_ = new QPlainTextEdit(page);
    summary_->setObjectName(QStringLiteral("SummaryMemo"));
    summary_->setReadOnly(true);
    layout->addWidget(summary_, 1);
    return page;
}

void TNewBookWizardForm::CreateButtons() {
    backButton_ = new QPushButton(tr("&Back"), this);
    backButton_->setObjectName(QStringLiteral("BackBtn"));
    backButton_->setAutoDefault(false);
    nextButton_ = new QPushButton(kNext, this);
    nextButton_->setObjectName(QStringLiteral("NextBtn"));
    // Next is the default button, so Enter advances; the other buttons do not become default when
    // they get focus.
    nextButton_->setDefault(true);
    cancelButton_ = new QPushButton(tr("&Cancel"), this);
    cancelButton_->setObjectName(QStringLiteral("CancelBtn"));
    cancelButton_->setAutoDefault(false);
    connect(backButton_, &QPushButton::clicked, this, [this] { BackClicked(); });
    connect(nextButton_, &QPushButton::clicked, this, [this] { NextClicked(); });
    // Cancel rejects the dialog, so RunWizard returns false and nothing is applied.
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
}

// ---- running

bool TNewBookWizardForm::RunWizard() {
    // Each run starts on the welcome page with the name and import fields cleared.
    LoadWizard();
    if (exec() != QDialog::Accepted) return false;
    // The results are filled only for an accepted dialog.
    ApplyWizard();
    return true;
}

void TNewBookWizardForm::LoadWizard() {
    // The default folder may have changed since the last run, so its item's caption and folder are
    // renewed.
    RebuildDefaultFolderItem();
    continueWithCategories_ = false;
    skipped_ = false;
    categoriesNext_->setChecked(false);
    chosenImportFile_.clear();
    importName_->clear();
    bookName_->clear();
    startGroup_->button(wsScratch)->setChecked(true);
    categoriesRow_->setVisible(Method() != wmPoints);
    UpdateFolderLine();
    setResult(QDialog::Rejected);
    GoTo(wpWelcome);
}

void TNewBookWizardForm::ApplyWizard() {
    // Both "don't care" and "never" count as skipping.
    skipped_ = Skipping();
    if (skipped_) {
        // A skipped wizard gives an empty book named kUntitled; no imported parts and no method
        // are applied.
        result_->ResetForNew(kUntitled.toStdString());
        continueWithCategories_ = false;
        return;
    }
    result_->ResetForNew(FullFileName().toStdString());
    if (Start() == wsExisting) {
        // The parts come from source_, the last book LoadImportSource read completely.
        result_->ImportParts(*source_, importStudents_->isChecked(), importLetters_->isChecked(),
                             importCategories_->isChecked(), importGrades_->isChecked());
    }
    // The weights method gives false; both points methods give true.
    result_->PointsAreWeights = Method() != wmWeights;
    // Only a method with categories and a checked box leads on to the categories; the plain points
    // method never does.
    continueWithCategories_ = Method() != wmPoints && categoriesNext_->isChecked();
}

// ---- what the pages show

int TNewBookWizardForm::CurrentPage() const { return pages_->currentIndex(); }

QRadioButton* TNewBookWizardForm::StartChoice(TWizardStart choice) const {
    return qobject_cast<QRadioButton*>(startGroup_->button(choice));
}

QRadioButton* TNewBookWizardForm::FolderChoice(TWizardFolder item) const {
    return qobject_cast<QRadioButton*>(folderGroup_->button(item));
}

QRadioButton* TNewBookWizardForm::MethodChoice(TWizardMethod method) const {
    return qobject_cast<QRadioButton*>(methodGroup_->button(method));
}

TWizardStart TNewBookWizardForm::Start() const {
    // The cast relies on a checked button; the constructor checks one in each group, and an
    // exclusive group keeps one checked from then on.
    return static_cast<TWizardStart>(startGroup_->checkedId());
}

TWizardFolder TNewBookWizardForm::Folder() const {
    return static_cast<TWizardFolder>(folderGroup_->checkedId());
}

TWizardMethod TNewBookWizardForm::Method() const {
    return static_cast<TWizardMethod>(methodGroup_->checkedId());
}

bool TNewBookWizardForm::Skipping() const { return Start() == wsDontCare || Start() == wsNever; }

// ---- the naming page

// Without a default gradebook folder (it is set when the main window first shows) the first
// item names no folder at all rather than the root of the file system.
QString TNewBookWizardForm::FolderOfChoice() const {
    switch (Folder()) {
        case wfDefault: {
            const QString folder = DataFolder();
            // A default folder gets a trailing separator: "C:\Grades" becomes "C:\Grades\"; an
            // empty one stays empty.
            return folder.isEmpty() || EndsWithSeparator(folder) ? folder
                                                                 : folder + QDir::separator();
        }
        case wfDocuments:
            return DocumentsLocation();
        case wfSelected:
            return selectedFolder_;
    }
    // Reached only when the checked id matches no item, such as -1 for none.
    return {};
}

QString TNewBookWizardForm::FullFileName() const {
    QString name = FolderOfChoice();
    // With the Documents folder "/home/t/Documents" and the name "math", the result is
    // "/home/t/Documents/math.gbd"; a typed "Math.GBD" keeps its own extension, since the test
    // ignores case. With no folder, the name alone is returned, with the extension.
    if (!name.isEmpty() && !EndsWithSeparator(name)) name += QDir::separator();
    const QString typed = bookName_->text();
    name += typed;
    if (!typed.endsWith(kBookExtension, Qt::CaseInsensitive)) name += kBookExtension;
    return name;
}

// The default folder is made when missing, so the first item can be used on a first run
// (the main window makes it at the first close anyway).
void TNewBookWizardForm::RebuildDefaultFolderItem() {
    const QString folder = DataFolder();
    // mkpath also makes any missing parent folders; an empty folder name makes nothing.
    if (!folder.isEmpty()) QDir().mkpath(folder);
    const QString text = tr("Save the gradebook in the default (") + folder + tr(") folder");
    defaultFolderText_->setText(text);
    // The accessible name follows the new caption, since the radio button has no text.
    FolderChoice(wfDefault)->setAccessibleName(text);
}

void TNewBookWizardForm::FolderChoiceChanged() {
    UpdateFolderLine();
    // Choosing the third item with no folder yet opens the folder browser at once.
    if (Folder() == wfSelected && selectedFolder_.isEmpty()) BrowseForFolder();
    CheckName();
}

void TNewBookWizardForm::BrowseForFolder() {
    // The browser starts on the desktop.
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // Whatever the browser returns replaces the selected folder, after which the folder line and
    // the name check are redone.
    selectedFolder_ = QDir::toNativeSeparators(
        FileDialogs().BrowseForFolder(tr("Select a folder for the new gradebook"), desktop));
    UpdateFolderLine();
    CheckName();
}

// "Select" and the folder line belong to the third item only.
void TNewBookWizardForm::UpdateFolderLine() {
    const bool selecting = Folder() == wfSelected;
    folderSelect_->setVisible(selecting);
    folderSelect_->setEnabled(selecting);
    folderLine_->setVisible(selecting);
    // The folder is named only when it exists on disk; otherwise the line asks for Select.
    folderLine_->setText(FolderExists(selectedFolder_)
                             ? tr("Selected Folder : ") + selectedFolder_
                             : tr("Use select button to select desired folder"));
}

// A missing folder leaves the status line as it was.
void TNewBookWizardForm::CheckName() {
    // Three outcomes: an empty name shows kEnterName and is invalid; a name in an existing folder
    // is valid, with kNameExists shown when that file is already there; a name in a missing folder
    // is invalid and keeps the old status text.
    if (bookName_->text().isEmpty()) {
        status_->setText(kEnterName);
        nameValid_ = false;
    } else if (FolderExists(FolderOfChoice())) {
        // An existing file only warns here; the overwrite question comes when Next is pressed.
        status_->setText(QFileInfo::exists(FullFileName()) ? kNameExists : QString());
        nameValid_ = true;
    } else {
        nameValid_ = false;
    }
    // UpdateButtons reads nameValid_ to enable Next on the naming page.
    UpdateButtons();
}

// ---- the import page

void TNewBookWizardForm::ChooseImportFile() {
    TFileDialogRequest request;
    request.Title = tr("Select gradebook to import into new gradebook");
    request.Filter = QStringLiteral("Grade Book Files|*.gbd|All Files (*.*)|*.*");
    request.InitialFolder = DataFolder();
    request.MustExist = true;
    const TFileDialogResult chosen = FileDialogs().GetOpenFileName(request);
    if (!chosen.Accepted()) return;
    // The full path is kept, while the edit shows just the file name.
    chosenImportFile_ = chosen.FileName;
    importName_->setText(QFileInfo(chosen.FileName).fileName());
    UpdateButtons();
}

QString TNewBookWizardForm::ImportFileName() const {
    const QString typed = importName_->text();
    if (typed.isEmpty()) return {};
    // A typed name is taken relative to the folder of the chosen file, else the default folder:
    // after choosing "/g/old/a.gbd", typing "b.gbd" gives "/g/old/b.gbd". An absolute typed path
    // is kept as it is.
    const QString folder =
        chosenImportFile_.isEmpty() ? DataFolder() : QFileInfo(chosenImportFile_).absolutePath();
    return QDir::toNativeSeparators(QDir(folder).absoluteFilePath(typed));
}

// Reads the gradebook to import from into a fresh book, so a failure leaves nothing
// half-read behind; a protected gradebook is taken only with its password.
bool TNewBookWizardForm::LoadImportSource() {
    const QString path = ImportFileName();
    auto loaded = std::make_unique<TGradebookData>();
    try {
        loaded->LoadFromFile(path.toStdString());
    } catch (const std::exception& error) {
        Prompter().Error(QString::fromUtf8(error.what()));
        return false;
    }
    // A protected book is taken only when an OnAskPassword handler is set and accepts it;
    // otherwise source_ and sourcePath_ stay as they were.
    if (!loaded->Password.empty() && !(OnAskPassword && OnAskPassword(*loaded))) return false;
    // Only a book read completely, and unlocked if protected, replaces the import source.
    source_ = std::move(loaded);
    sourcePath_ = path;
    PresetMethodFrom(*source_);
    return true;
}

void TNewBookWizardForm::PresetMethodFrom(const TGradebookData& source) {
    // A book not using points as weights presets the weights method; one that does, with fewer
    // than two categories as CountOrOne counts them, presets plain points; any other presets
    // points with categories.
    TWizardMethod method = wmPointsWithCategories;
    if (!source.PointsAreWeights) {
        method = wmWeights;
    } else if (source.Categories.CountOrOne() < 2) {
        method = wmPoints;
    }
    methodGroup_->button(method)->setChecked(true);
    // The categories box is checked when categories are not imported, so they can be entered after
    // the wizard.
    categoriesNext_->setChecked(!importCategories_->isChecked());
}

QString TNewBookWizardForm::ImportList() const {
    QStringList items;
    if (importStudents_->isChecked()) items << QStringLiteral("students");
    if (importGrades_->isChecked()) items << QStringLiteral("grades");
    if (importCategories_->isChecked()) items << QStringLiteral("categories");
    if (importLetters_->isChecked()) items << QStringLiteral("letter/number tables");
    return NaturalList(items);
}

// ---- moving between pages

void TNewBookWizardForm::GoTo(int page) {
    pages_->setCurrentIndex(page);
    // The naming page gets focus and a fresh check, since the folder or the name may have changed
    // while another page was shown.
    if (page == wpNaming) {
        bookName_->setFocus();
        CheckName();
    }
    UpdateButtons();
}

// Back everywhere but on the first page; Next finishes a skipped wizard and the summary, and
// waits for an existing gradebook to import from and for a usable name.
void TNewBookWizardForm::UpdateButtons() {
    const int page = CurrentPage();
    backButton_->setEnabled(page != wpWelcome);
    // Finish shows on the welcome page when skipping and on the summary page.
    const bool finishing = (page == wpWelcome && Skipping()) || page == wpSummary;
    nextButton_->setText(finishing ? kFinish : kNext);
    bool nextEnabled = true;
    // Next on the import page waits until ImportFileName names an existing file; an empty name
    // gives an empty path.
    if (page == wpImport) nextEnabled = IsExistingFile(ImportFileName());
    if (page == wpNaming) nextEnabled = nameValid_;
    nextButton_->setEnabled(nextEnabled);
}

// A gradebook that cannot be imported keeps the import page, so nothing is imported from a
// file other than the one the summary names.
void TNewBookWizardForm::NextClicked() {
    switch (CurrentPage()) {
        case wpWelcome:
            if (Start() == wsScratch) {
                GoTo(wpNaming);
            } else if (Start() == wsExisting) {
                // With no name yet, the file dialog opens at once; the import page is shown even
                // if it is cancelled.
                if (importName_->text().isEmpty()) ChooseImportFile();
                GoTo(wpImport);
            } else {
                // "Never" sets NeverShowWizard and "don't care" clears it; accepting then makes
                // ApplyWizard treat the run as skipped.
                ProgramEditorSettings().NeverShowWizard = Start() == wsNever;
                accept();
            }
            break;
        case wpImport:
            // A failed load leaves the wizard on the import page.
            if (LoadImportSource()) GoTo(wpNaming);
            break;
        case wpNaming: {
            const QString fileName = FullFileName();
            // An existing file asks whether to overwrite it: OK goes on, Cancel stays on the
            // naming page. Nothing is written here.
            if (!QFileInfo::exists(fileName) ||
                Prompter().Question(fileName + kOverwrite, TButtonSet::bsOKCancel) ==
                    TButton::btOK) {
                GoTo(wpMethod);
            }
            break;
        }
        case wpMethod:
            // The summary is written from the current choices each time the method page is left.
            WriteSummary();
            GoTo(wpSummary);
            break;
        default:
            // Only the summary page reaches this point; Next there accepts the dialog.
            accept();
            break;
    }
}

void TNewBookWizardForm::BackClicked() {
    switch (CurrentPage()) {
        case wpImport:
            GoTo(wpWelcome);
            break;
        case wpNaming:
            // Back from the naming page returns to the import page when importing, else to the
            // welcome page.
            GoTo(Start() == wsScratch ? wpWelcome : wpImport);
            break;
        case wpMethod:
            GoTo(wpNaming);
            break;
        case wpSummary:
            GoTo(wpMethod);
            break;
        // The welcome page has Back disabled, so it does nothing here.
        default:
            break;
    }
}

QStringList TNewBookWizardForm::SummaryLines() const {
    QString folderText = tr("default (Tallyquill program) folder");
    if (Folder() == wfDocuments) folderText = kDocuments + tr(" folder");
    if (Folder() == wfSelected) folderText = Quoted(selectedFolder_) + tr(" folder");
    QStringList lines;
    lines << tr("Create a new gradebook named ") + Quoted(bookName_->text()) + QLatin1Char(' ') +
                 tr("in the ") + folderText + QLatin1Char('.');
    lines << tr("Full Name : ") + FullFileName();
    lines << QString();
    if (Start() == wsExisting) {
        // The import line is followed by the source path on a line of its own; sourcePath_ is the
        // path of the last book loaded.
        lines << tr("Import ") + ImportList() + QLatin1Char(' ') + tr("from ");
        lines << sourcePath_;
        lines << QString();
    }
    switch (Method()) {
        case wmPoints:
            lines << tr(
                "Compute the average as the sum of the points entered for a student "
                "divided by the total possible points.");
            break;
        case wmPointsWithCategories:
            lines << tr("Compute the average using points as weights, but also use categories.");
            break;
        case wmWeights:
            lines << tr("Compute the average using points, weights and categories.");
            break;
    }
    lines << QString();
    // The same rule ApplyWizard uses for continueWithCategories_.
    if (Method() != wmPoints && categoriesNext_->isChecked()) {
        lines << tr("Start editing categories.");
    }
    return lines;
}

void TNewBookWizardForm::WriteSummary() {
    summary_->setPlainText(SummaryLines().join(QLatin1Char('\n')));
}

}  // namespace tq
