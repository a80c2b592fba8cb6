#pragma once
// TStudentDlg, the "Student Properties" dialog: a student's name, ID and notes, and, when the
// gradebook's extras are enabled, the override of the computed grade.
//
// The dialog works on its own TStudent; the caller takes the result over (InsertStudent,
// UpdateStudent). Load (LoadEdit, LoadNew), exec and apply (accept) are separate, so tests drive
// the dialog without a modal loop.

#include <QDialog>

#include "gradebook.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

namespace tq {

class THelpSystem;

class TStudentDlg : public QDialog {
    Q_OBJECT
  public:
    TStudentDlg(THelpSystem& help, QWidget* parent = nullptr);

    // Loads and shows the dialog for `student`; true when closed with OK, the result then
    // being Student().
    bool EditStudent(const TStudent& student);
    // Loads and shows the dialog for a fresh, empty student; true when closed with OK.
    bool NewStudent();
    // The loading steps of EditStudent and NewStudent, without showing the dialog.
    void LoadEdit(const TStudent& student);
    void LoadNew();

    // Whether the "Grade Override" page is offered (the gradebook's extras are enabled).
    void SetOverrideEnabled(bool enabled) { overrideEnabled_ = enabled; }
    bool OverrideEnabled() const { return overrideEnabled_; }

    const TStudent& Student() const { return student_; }

    // OK: writes the fields into the dialog's student.
    void accept() override;

  private:
    QWidget* CreatePropertiesPage();
    QWidget* CreateOverridePage();
    void CreateButtons();
    void Load(const QString& caption);

    THelpSystem& help_;
    TStudent student_;
    bool overrideEnabled_ = false;
    QTabWidget* pages_;
    QLineEdit* name_;
    QLineEdit* id_;
    QPlainTextEdit* notes_;
    QCheckBox* override_;
    QLineEdit* overrideGrade_;
};

}  // namespace tq
