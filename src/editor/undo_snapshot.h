#pragma once
// TBookSnapshot: a gradebook as its saved bytes, compressed. Whole-book changes (dialogs,
// inserts, deletes, sorts) keep the book before and after as snapshots, so undo and redo give
// back exactly what was saved, password included, while a large book costs a fraction of its
// memory.

#include <QByteArray>
#include <cstddef>
#include <memory>

namespace tq {

class TGradebookData;

class TBookSnapshot {
  public:
    static TBookSnapshot Of(const TGradebookData& book);

    // A new gradebook read back from the snapshot, with its averages computed. The program-wide
    // defaults that reading a file hands over (teacher, school, default points and weight) are
    // left as they were, and the book gets nothing from them. Throws TGradebookError when the
    // snapshot cannot be read back.
    std::unique_ptr<TGradebookData> Restore() const;

    // The memory the snapshot holds.
    std::size_t ByteCount() const { return static_cast<std::size_t>(compressed_.size()); }

    friend bool operator==(const TBookSnapshot&, const TBookSnapshot&) = default;

  private:
    QByteArray compressed_;
};

}  // namespace tq
