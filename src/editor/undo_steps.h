#pragma once
// The steps of the editor's undo history: typing in one cell, and whole-book changes kept as
// the book's saved bytes before and after.

#include <QString>
#include <cstddef>
#include <memory>

#include "grade_grid.h"
#include "undo_snapshot.h"

namespace tq {

class TGrade;
class TStudent;

// One change of the gradebook that can be undone and redone. A step is undone and redone only
// on the gradebook exactly as the step left it (the history keeps them in order).
class TUndoStep {
  public:
    virtual ~TUndoStep() = default;
    // What the change was ("typing in Quiz 3"), for the Undo and Redo commands.
    virtual QString Name() const = 0;
    virtual void Undo(TGradeGrid& grid) = 0;
    virtual void Redo(TGradeGrid& grid) = 0;
    // The memory the step holds.
    virtual std::size_t ByteCount() const = 0;
    // Whether the change counts as a modification of the gradebook (sorting and moving rows or
    // columns do not set the modified flag).
    virtual bool MarksModified() const { return true; }
};

// Typing in one cell: its text before and after, taken back and given again through the
// table's own editing, so the averages and cells follow as after typing. Typing into the blank
// row or column added a student or grade: undoing removes it, redoing puts it back.
class TTypingStep : public TUndoStep {
  public:
    TTypingStep(const TCellEdit& edit, const TGradebookData& book);
    ~TTypingStep() override;

    // Takes in a later edit of the same cell; false (nothing taken) for another cell.
    bool Absorb(const TCellEdit& edit);
    // The cell's text is back to what it was and nothing was added.
    bool ChangesNothing() const;

    QString Name() const override { return name_; }
    void Undo(TGradeGrid& grid) override;
    void Redo(TGradeGrid& grid) override;
    std::size_t ByteCount() const override;

  private:
    bool SameCell(const TCellEdit& edit) const;
    void ApplyText(TGradeGrid& grid, const std::string& text) const;
    void DropPadding(TGradeGrid& grid) const;
    void RemoveAdded(TGradeGrid& grid);
    void RestoreAdded(TGradeGrid& grid);

    TCellEdit edit_;
    QString name_;
    // The added student or grade while the step is undone.
    std::unique_ptr<TStudent> removedStudent_;
    std::unique_ptr<TGrade> removedGrade_;
};

// A change of any kind, kept as the book before and after it.
class TBookChangeStep : public TUndoStep {
  public:
    TBookChangeStep(QString name, TBookSnapshot before, TBookSnapshot after, bool marksModified);

    QString Name() const override { return name_; }
    void Undo(TGradeGrid& grid) override;
    void Redo(TGradeGrid& grid) override;
    std::size_t ByteCount() const override;
    bool MarksModified() const override { return marksModified_; }

  private:
    QString name_;
    TBookSnapshot before_;
    TBookSnapshot after_;
    bool marksModified_;
};

}  // namespace tq
