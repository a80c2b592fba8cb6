#pragma once
// TBookHistory: undo and redo for the gradebook the table holds, one history per open book.
//
// Every change of the book is a step. Typing is reported by the table cell by cell: typing in
// one cell is one step until another cell is entered (or a command, a save, undo or redo comes
// between). Every other change runs through Record, which keeps the book's saved bytes before
// and after (compressed): dialogs applied, inserts, deletes, sorts, moves, imported grades,
// curves, passwords. Opening or starting a book forgets the steps.
//
// The modified flag follows the steps: undoing or redoing back to the state last saved clears
// it. Sorting and moving rows or columns do not set the flag (the table never did), so they do
// not count as modifications here either. A change that sets the flag without going through
// the history cannot be undone: the history then forgets its steps, since they may no longer
// fit the book.
//
// Memory stays bounded: at most a number of steps holding at most a number of bytes; the
// oldest steps go first.

#include <QObject>
#include <QString>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>

class QAction;

namespace tq {

class TGradeGrid;
class TUndoStep;
struct TCellEdit;

class TBookHistory : public QObject {
    Q_OBJECT

  public:
    static constexpr int kDefaultMaxSteps = 500;
    static constexpr std::size_t kDefaultMaxBytes = std::size_t{64} << 20;

    // Follows the table's typing, its own changes, its modified flag and its book being
    // replaced (the table's callbacks set before are kept and still called).
    explicit TBookHistory(TGradeGrid& grid, QObject* parent = nullptr);
    ~TBookHistory() override;

    // Runs `change` as one step named `name`; nothing is kept when the book's saved bytes
    // stayed the same. A change that fails halfway is kept as far as it went (it can be undone)
    // and its error goes on to the caller. Changes recorded inside `change` are part of it.
    void Record(const QString& name, const std::function<void()>& change,
                bool marksModified = true);

    bool CanUndo() const { return index_ > 0; }
    bool CanRedo() const { return index_ < Count(); }
    // The step's name; empty when there is none.
    QString UndoName() const;
    QString RedoName() const;
    // A step that cannot be taken back throws and leaves the book and the history as they were.
    void Undo();
    void Redo();
    // Forgets every step; the present state counts as saved unless the table is modified.
    void Clear();

    int Count() const { return static_cast<int>(steps_.size()); }
    // The number of steps done (the rest can be redone).
    int Index() const { return index_; }
    // The memory the steps hold.
    std::size_t StoredBytes() const;
    // At most `maxSteps` steps holding at most `maxBytes`; the newest step always stays.
    void SetLimits(int maxSteps, std::size_t maxBytes);

    // Undo and Redo follow the history: enabled when there is a step, the step named after
    // their own caption ("&Undo typing in Quiz 3").
    void ShowIn(QAction* undo, QAction* redo);

  signals:
    void changed();

  private:
    void CellEdited(const TCellEdit& edit);
    bool AbsorbTyping(const TCellEdit& edit);
    void DirtyChanged();
    void Push(std::unique_ptr<TUndoStep> step);
    void DropOldest();
    bool ModifiedSinceSaved() const;
    void SyncModified();
    void AfterChange();

    TGradeGrid& grid_;
    std::deque<std::unique_ptr<TUndoStep>> steps_;
    int index_ = 0;
    // The index whose state was last saved; -1 when no state of the history is.
    int clean_ = 0;
    int maxSteps_ = kDefaultMaxSteps;
    std::size_t maxBytes_ = kDefaultMaxBytes;
    // The top step is typing that may take in more keystrokes of its cell.
    bool typingOpen_ = false;
    // The table's modified flag is about to be set for the typing just recorded.
    bool typingMarksModified_ = false;
    // Recording, undoing or redoing: what the table reports meanwhile is part of that.
    bool busy_ = false;
};

}  // namespace tq
