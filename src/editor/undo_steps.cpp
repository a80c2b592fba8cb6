/*
 * Defines the two kinds of history step. TTypingStep holds one cell's edit, with its old text, its
 * latest text and whether typing added a student or grade, and replays it through the grid's own
 * editing calls. TBookChangeStep swaps the whole gradebook for a before or after snapshot. Both
 * report a name for the Undo and Redo captions, and a ByteCount that the history's memory limit
 * adds up.
 */
#include "undo_steps.h"

#include <utility>

#include "gradebook.h"

namespace tq {

namespace {

// An entry is named after its grade, or after its 1-based number when the name is blank: an
// unnamed grade at index 2 gives "typing in grade 3".
QString TypingName(const TCellEdit& edit, const TGradebookData& book) {
    switch (edit.Kind) {
        case TCellEdit::ckStudentName:
            return QStringLiteral("typing a student name");
        case TCellEdit::ckGradeName:
            return QStringLiteral("typing a grade name");
        case TCellEdit::ckEntry:
            break;
    }
    const std::string& grade = book.Grades[edit.Grade].Name;
    return QStringLiteral("typing in ") + (grade.empty()
                                               ? QStringLiteral("grade %1").arg(edit.Grade + 1)
                                               : QString::fromStdString(grade));
}

}  // namespace

TTypingStep::TTypingStep(const TCellEdit& edit, const TGradebookData& book)
    : edit_(edit), name_(TypingName(edit, book)) {}

TTypingStep::~TTypingStep() = default;

bool TTypingStep::SameCell(const TCellEdit& edit) const {
    return edit.Kind == edit_.Kind && edit.Student == edit_.Student && edit.Grade == edit_.Grade;
}

bool TTypingStep::Absorb(const TCellEdit& edit) {
    if (!SameCell(edit)) return false;
    // Only the new text moves on; OldText stays as it was at the first keystroke, so undo brings
    // back the text from before the typing began.
    edit_.NewText = edit.NewText;
    return true;
}

// A step that added a student or grade never counts as empty, since its undo must still remove
// what was added.
bool TTypingStep::ChangesNothing() const { return !edit_.Added && edit_.OldText == edit_.NewText; }

std::size_t TTypingStep::ByteCount() const {
    // Capacity rather than size, so reserved memory counts as well; name_ counts QChars, hence the
    // factor.
    return sizeof(*this) + edit_.OldText.capacity() + edit_.NewText.capacity() +
           static_cast<std::size_t>(name_.capacity()) * sizeof(QChar);
}

void TTypingStep::Undo(TGradeGrid& grid) {
    // Typing that added a row or column is undone by deleting it, not by putting back text.
    if (edit_.Added) return RemoveAdded(grid);
    ApplyText(grid, edit_.OldText);
    // The old text is put back first, then the padding entries are cut off.
    DropPadding(grid);
}

void TTypingStep::Redo(TGradeGrid& grid) {
    if (edit_.Added) return RestoreAdded(grid);
    ApplyText(grid, edit_.NewText);
}

// The cell becomes current where the selection rule allows it, so the teacher sees what
// changed; names in Move Names mode are headers and only change.
void TTypingStep::ApplyText(TGradeGrid& grid, const std::string& text) const {
    const int col = edit_.Kind == TCellEdit::ckStudentName ? grid.NamesColumn()
                                                           : grid.ColumnOfGrade(edit_.Grade);
    const int row = edit_.Kind == TCellEdit::ckGradeName ? grid.GradeNameRow()
                                                         : grid.RowOfStudent(edit_.Student);
    // The cell is made current before it is edited, so the change is shown to the user.
    grid.SetCurrentCell(col, row);
    grid.EditCell(col, row, QString::fromStdString(text));
}

// Typing an entry past the student's last one padded the entries with empty ones.
void TTypingStep::DropPadding(TGradeGrid& grid) const {
    // Only an entry typed at or past the student's entry count was padded; for example
    // EntriesBefore 2 and Grade 4 grew the entries to 5, and undo cuts them back to 2.
    if (edit_.Kind != TCellEdit::ckEntry || edit_.EntriesBefore > edit_.Grade) return;
    auto& entries = grid.Gradebook().Students[edit_.Student].Entries;
    const auto before = static_cast<std::size_t>(edit_.EntriesBefore);
    if (entries.size() > before) entries.resize(before);
}

void TTypingStep::RemoveAdded(TGradeGrid& grid) {
    TGradebookData& book = grid.Gradebook();
    if (edit_.Kind == TCellEdit::ckStudentName) {
        // A copy is kept so that redo can insert it again; RestoreAdded releases it.
        removedStudent_ = std::make_unique<TStudent>();
        removedStudent_->Assign(book.Students[edit_.Student]);
        grid.DeleteStudent(grid.RowOfStudent(edit_.Student));
    } else {
        removedGrade_ = std::make_unique<TGrade>();
        removedGrade_->Assign(book.Grades[edit_.Grade]);
        grid.DeleteGrade(grid.ColumnOfGrade(edit_.Grade));
    }
}

// The row (column) just past the last student (grade) appends.
void TTypingStep::RestoreAdded(TGradeGrid& grid) {
    const TGradebookData& book = grid.Gradebook();
    if (removedStudent_) {
        // For example, with the grade-name row at 0 and 3 students left, the student goes back at
        // row 4.
        grid.InsertStudent(*removedStudent_, grid.GradeNameRow() + 1 + book.Students.Count());
        removedStudent_.reset();
        grid.SetCurrentCell(grid.NamesColumn(), grid.RowOfStudent(edit_.Student));
    } else if (removedGrade_) {
        grid.InsertGrade(*removedGrade_, grid.NamesColumn() + 1 + book.Grades.Count());
        removedGrade_.reset();
        grid.SetCurrentCell(grid.ColumnOfGrade(edit_.Grade), grid.GradeNameRow());
    }
}

TBookChangeStep::TBookChangeStep(QString name, TBookSnapshot before, TBookSnapshot after,
                                 bool marksModified)
    : name_(std::move(name)),
      before_(std::move(before)),
      after_(std::move(after)),
      marksModified_(marksModified) {}

// Restore throws before ReplaceGradebook when the snapshot cannot be read, so the book is left
// untouched.
void TBookChangeStep::Undo(TGradeGrid& grid) { grid.ReplaceGradebook(before_.Restore()); }

void TBookChangeStep::Redo(TGradeGrid& grid) { grid.ReplaceGradebook(after_.Restore()); }

std::size_t TBookChangeStep::ByteCount() const {
    // Both snapshots count, each by its compressed size.
    return sizeof(*this) + before_.ByteCount() + after_.ByteCount();
}

}  // namespace tq
