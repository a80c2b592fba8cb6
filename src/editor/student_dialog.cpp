/*
 * Builds the two-page student dialog and moves a TStudent between its own copy and the widgets.
 * EditStudent and NewStudent fill student_ through LoadEdit or LoadNew. Load then puts it into the
 * fields and hides the override page unless overrideEnabled_ is set, and accept writes the fields
 * back before closing. SetOverrideEnabled must be called before loading, because Load reads the
 * flag. The caller reads Student() once exec has returned Accepted.
 */
#include "student_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "grade_dialog.h"
#include "help.h"

namespace tq {

namespace {

// These follow the order of addTab in the constructor; reordering the tabs means changing them
// too.
enum TStudentPage { spProperties = 0, spOverride = 1 };

const QString kEditCaption = QStringLiteral("Student Properties");
const QString kNewCaption = QStringLiteral("New Student Properties");

constexpr int kDialogContext = 670;
constexpr int kNameContext = 673;
constexpr int kIDContext = 671;
constexpr int kNotesContext = 672;
// OK, Cancel and Help carry this context and the two after it.
constexpr int kOKContext = 23;

}  // namespace

TStudentDlg::TStudentDlg(THelpSystem& help, QWidget* parent)
    : QDialog(parent), help_(help), pages_(new QTabWidget(this)) {
    setObjectName(QStringLiteral("StudentDlg"));
    // Every Load sets the title again, so this one only covers the time before the first load.
    setWindowTitle(kEditCaption);
    setModal(true);
    SetHelpContext(this, kDialogContext);

    pages_->setObjectName(QStringLiteral("Pages"));
    pages_->addTab(CreatePropertiesPage(), tr("Properties"));
    pages_->addTab(CreateOverridePage(), tr("Grade Override"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_, 1);
    layout->addLayout(dlg::Buttons(this, help_, kOKContext, kDialogContext));
    help_.InstallHelpKey(this);
}

QWidget* TStudentDlg::CreatePropertiesPage() {
    auto* page = new QWidget(pages_);
    name_ = dlg::Named(new QLineEdit(page), QStringLiteral("NameEdit"), kNameContext);
    name_->setMinimumWidth(240);
    id_ = dlg::Named(new QLineEdit(page), QStringLiteral("IDEdit"), kIDContext);
    notes_ = new QPlainTextEdit(page);
    dlg::Named(notes_, QStringLiteral("NotesMemo"), kNotesContext);

    auto* layout = new QGridLayout(page);
    layout->addWidget(dlg::Label(tr("Name"), name_, page), 0, 0);
    layout->addWidget(name_, 0, 1);
    layout->addWidget(dlg::Label(tr("ID"), id_, page), 1, 0);
    layout->addWidget(id_, 1, 1);
    layout->addWidget(dlg::Label(tr("Notes"), notes_, page), 2, 0, Qt::AlignTop);
    layout->addWidget(notes_, 2, 1);
    layout->setColumnStretch(1, 1);
    return page;
}

QWidget* TStudentDlg::CreateOverridePage() {
    auto* page = new QWidget(pages_);
    override_ = dlg::Named(new QCheckBox(tr("Override computed student grade"), page),
                           QStringLiteral("OverrideBox"), 0);
    overrideGrade_ = dlg::Named(new QLineEdit(page), QStringLiteral("OverrideGradeEdit"), 0);

    auto* layout = new QGridLayout(page);
    layout->addWidget(override_, 0, 0, 1, 2);
    layout->addWidget(dlg::Label(tr("Grade Override"), overrideGrade_, page), 1, 0);
    layout->addWidget(overrideGrade_, 1, 1);
    layout->setColumnStretch(1, 1);
    // Row 2 takes the spare height, so the check box and the edit stay at the top of the page.
    layout->setRowStretch(2, 1);
    return page;
}

bool TStudentDlg::EditStudent(const TStudent& student) {
    LoadEdit(student);
    // The result is read through Student() only when this returns true.
    return exec() == QDialog::Accepted;
}

bool TStudentDlg::NewStudent() {
    LoadNew();
    return exec() == QDialog::Accepted;
}

void TStudentDlg::LoadEdit(const TStudent& student) {
    student_.Assign(student);
    Load(kEditCaption);
    // An existing student starts at the ID field, while a new one starts at Name.
    id_->setFocus();
}

void TStudentDlg::LoadNew() {
    // A default TStudent, so nothing of the student loaded before remains in the copy.
    student_ = TStudent();
    Load(kNewCaption);
    name_->setFocus();
}

// Without the override only "Properties" can be reached: its tab strip is hidden.
void TStudentDlg::Load(const QString& caption) {
    setWindowTitle(caption);
    pages_->setTabVisible(spOverride, overrideEnabled_);
    // Hiding the tab itself is not enough to hide the strip, so the tab bar is hidden too and the
    // Properties page looks like a plain dialog.
    pages_->tabBar()->setVisible(overrideEnabled_);
    pages_->setCurrentIndex(spProperties);
    name_->setText(QString::fromStdString(student_.Name));
    id_->setText(QString::fromStdString(student_.ID));
    notes_->setPlainText(QString::fromStdString(student_.Notes));
    // Cleared right after filling the memo, so a later modified state reflects only what the user
    // typed.
    notes_->document()->setModified(false);
    // With the override off, the check box and the grade are left blank, so values from an earlier
    // student never show on the hidden page.
    override_->setChecked(overrideEnabled_ && student_.HasOverride());
    overrideGrade_->setText(overrideEnabled_ ? QString::fromStdString(student_.OverrideGrade)
                                             : QString());
}

// The override grade is kept as typed; the averages read it.
void TStudentDlg::accept() {
    // Each field is passed its loaded value as well, for EditedText to fall back on.
    student_.Name = EditedText(name_, student_.Name);
    student_.ID = EditedText(id_, student_.ID);
    student_.Notes = EditedText(notes_, student_.Notes);
    // With the override off, the override state and grade copied in by Load pass through to
    // Student() unchanged.
    if (overrideEnabled_) {
        student_.SetOverride(override_->isChecked());
        student_.OverrideGrade = EditedText(overrideGrade_, student_.OverrideGrade);
    }
    // The base accept closes the dialog, so exec returns Accepted.
    QDialog::accept();
}

}  // namespace tq
