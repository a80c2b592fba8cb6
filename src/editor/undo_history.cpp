/*
 * Keeps undo and redo steps in steps_, where index_ counts the steps done and clean_ marks the
 * index of the state last saved. The constructor hooks the grid's callbacks: CellEdited turns
 * keystrokes into typing steps that merge, Record snapshots the whole book around any other
 * change, and DirtyChanged reacts to the modified flag changing outside the history. Every push,
 * undo and redo ends in AfterChange, which recomputes the flag from the steps between clean_ and
 * index_ and emits changed. busy_ keeps what the grid reports during the history's own work from
 * being recorded a second time.
 */
#include "undo_history.h"

#include <QAction>
#include <QScopedValueRollback>
#include <algorithm>
#include <utility>

#include "grade_grid.h"
#include "undo_snapshot.h"
#include "undo_steps.h"

namespace tq {

TBookHistory::TBookHistory(TGradeGrid& grid, QObject* parent) : QObject(parent), grid_(grid) {
    grid_.OnCellEdited = [this](const TCellEdit& edit) { CellEdited(edit); };
    grid_.OnRecordChange = [this](const QString& name, bool marksModified,
                                  const std::function<void()>& change) {
        Record(name, change, marksModified);
    };
    grid_.OnBookReplaced = [this](TGradeGrid&) { Clear(); };
    // The handler set before is moved into the new lambda and called first, so the table's earlier
    // handler keeps running.
    grid_.OnDirtyChanged = [this, shown = std::move(grid_.OnDirtyChanged)](TGradeGrid& grid) {
        if (shown) shown(grid);
        DirtyChanged();
    };
    // Entering another cell closes the open typing step, so typing there starts a new one.
    connect(&grid_, &TDrawGrid::currentCellChanged, this, [this] { typingOpen_ = false; });
}

TBookHistory::~TBookHistory() = default;

void TBookHistory::Record(const QString& name, const std::function<void()>& change,
                          bool marksModified) {
    // A Record nested inside a change, or made during undo or redo, only runs; its effect belongs
    // to the step already under way.
    if (busy_) return change();
    typingOpen_ = false;
    TBookSnapshot before = TBookSnapshot::Of(grid_.Gradebook());
    const auto keep = [&] {
        TBookSnapshot after = TBookSnapshot::Of(grid_.Gradebook());
        if (after == before) {
            // Set modified without a change of what is saved: modified until saved.
            if (grid_.Modified() && !ModifiedSinceSaved()) clean_ = -1;
            return;
        }
        Push(std::make_unique<TBookChangeStep>(name, std::move(before), std::move(after),
                                               marksModified));
    };
    // keep runs on failure too, so a change that stopped halfway is still kept and can be undone
    // before the error is rethrown.
    try {
        const QScopedValueRollback<bool> guard(busy_, true);
        change();
    } catch (...) {
        keep();
        throw;
    }
    keep();
}

QString TBookHistory::UndoName() const {
    return CanUndo() ? steps_[index_ - 1]->Name() : QString();
}

QString TBookHistory::RedoName() const { return CanRedo() ? steps_[index_]->Name() : QString(); }

void TBookHistory::Undo() {
    if (!CanUndo()) return;
    typingOpen_ = false;
    {
        const QScopedValueRollback<bool> guard(busy_, true);
        // If the step throws, index_ is left as it was and AfterChange does not run; the guard
        // still resets busy_.
        steps_[index_ - 1]->Undo(grid_);
    }
    --index_;
    AfterChange();
}

void TBookHistory::Redo() {
    if (!CanRedo()) return;
    typingOpen_ = false;
    {
        const QScopedValueRollback<bool> guard(busy_, true);
        steps_[index_]->Redo(grid_);
    }
    ++index_;
    AfterChange();
}

void TBookHistory::Clear() {
    steps_.clear();
    index_ = 0;
    // An unmodified table makes this state the saved one (0); otherwise no state in the history is
    // saved (-1).
    clean_ = grid_.Modified() ? -1 : 0;
    typingOpen_ = false;
    emit changed();
}

std::size_t TBookHistory::StoredBytes() const {
    std::size_t bytes = 0;
    for (const auto& step : steps_) bytes += step->ByteCount();
    return bytes;
}

void TBookHistory::SetLimits(int maxSteps, std::size_t maxBytes) {
    // At least one step is always allowed, which matches DropOldest keeping the newest step.
    maxSteps_ = std::max(1, maxSteps);
    maxBytes_ = maxBytes;
    DropOldest();
    emit changed();
}

void TBookHistory::ShowIn(QAction* undo, QAction* redo) {
    const auto show = [](QAction* action, const QString& caption, const QString& step) {
        action->setEnabled(!step.isEmpty());
        QString name = step;
        // Ampersands are doubled so a step name is not read as a mnemonic: "Q&A" shows as "Q&A".
        name.replace(QLatin1Char('&'), QStringLiteral("&&"));
        action->setText(step.isEmpty() ? caption : caption + QLatin1Char(' ') + name);
    };
    // The captions are captured once, so each update appends the step name to the original caption
    // rather than to the last text shown.
    const auto update = [=, this, undoCaption = undo->text(), redoCaption = redo->text()] {
        show(undo, undoCaption, UndoName());
        show(redo, redoCaption, RedoName());
    };
    update();
    // The undo action is the context, so the connection ends when that action is destroyed.
    connect(this, &TBookHistory::changed, undo, update);
}

// Keystrokes in the cell being typed in join its step; an edit that brings the cell back to
// its first text leaves no step (Escape in the cell editor does that).
void TBookHistory::CellEdited(const TCellEdit& edit) {
    if (busy_) return;
    // Set before pushing, so the DirtyChanged that follows the edit calls SyncModified instead of
    // Clear.
    typingMarksModified_ = true;
    // An absorbed keystroke may have removed the step, so the flag and the actions are refreshed
    // all the same.
    if (AbsorbTyping(edit)) return AfterChange();
    Push(std::make_unique<TTypingStep>(edit, grid_.Gradebook()));
    typingOpen_ = true;
}

bool TBookHistory::AbsorbTyping(const TCellEdit& edit) {
    // Merges only into the newest step, and only while nothing can be redone.
    if (!typingOpen_ || !CanUndo() || CanRedo()) return false;
    auto* typing = dynamic_cast<TTypingStep*>(steps_.back().get());
    if (!typing || !typing->Absorb(edit)) return false;
    if (typing->ChangesNothing()) {
        // For example, a cell holding "7" is typed to "8" and back to "7": the step changes
        // nothing, so it is dropped and index_ steps back.
        steps_.pop_back();
        --index_;
        typingOpen_ = false;
    }
    return true;
}

// The table's flag changed outside the history: cleared by a save (this state is saved now),
// or set by a change the history did not see.
void TBookHistory::DirtyChanged() {
    if (busy_) return;
    // Typing sets the flag after reporting the edit; the steps decide (typing back to the
    // saved text leaves the book unmodified).
    if (std::exchange(typingMarksModified_, false)) return SyncModified();
    if (!grid_.Modified()) {
        clean_ = index_;
        typingOpen_ = false;
        emit changed();
    } else {
        // Set by a change the history did not see: the steps may no longer fit the book, so they
        // are all forgotten.
        Clear();
    }
}

void TBookHistory::Push(std::unique_ptr<TUndoStep> step) {
    // A saved state in the redo part being erased becomes unreachable; for example clean_ 3 with
    // index_ 1 becomes -1.
    if (clean_ > index_) clean_ = -1;
    steps_.erase(steps_.begin() + index_, steps_.end());
    steps_.push_back(std::move(step));
    ++index_;
    DropOldest();
    AfterChange();
}

void TBookHistory::DropOldest() {
    // Count() > 1 keeps the newest step even when it alone goes over the limits. Each dropped step
    // shifts the indexes down by one, and a saved state at 0 is lost, so it becomes -1.
    while (Count() > 1 && (Count() > maxSteps_ || StoredBytes() > maxBytes_)) {
        steps_.pop_front();
        --index_;
        clean_ = clean_ > 0 ? clean_ - 1 : -1;
    }
}

// Whether a step between the saved state and this one modified the book.
bool TBookHistory::ModifiedSinceSaved() const {
    if (clean_ < 0) return true;
    // For example, clean_ 2 and index_ 4 test the steps done since saving (2 and 3); clean_ 4 and
    // index_ 2 test the two steps undone since saving.
    const auto first = steps_.begin() + std::min(clean_, index_);
    const auto last = steps_.begin() + std::max(clean_, index_);
    return std::any_of(first, last, [](const auto& step) { return step->MarksModified(); });
}

void TBookHistory::SyncModified() {
    // Sets busy_ so the grid's report of this flag change is ignored by DirtyChanged.
    const QScopedValueRollback<bool> guard(busy_, true);
    grid_.SetModified(ModifiedSinceSaved());
}

void TBookHistory::AfterChange() {
    SyncModified();
    emit changed();
}

}  // namespace tq
