#pragma once
// TBookSnapshot: a gradebook as its saved bytes, compressed. Whole-book changes (dialogs,
// inserts, deletes, sorts) keep the book before and after as snapshots, so undo and redo give
// back exactly what was saved, password included, while a large book costs a fraction of its
// memory. Reading a file puts the letter tables in order of value; the snapshot keeps them as
// they were.

#include <QByteArray>
#include <cstddef>
#include <memory>

#include "reallist.h"

namespace tq {

class TGradebookData;

class TBookSnapshot {
  public:
    static TBookSnapshot Of(const TGradebookData& book);

    // A new gradebook read back from the snapshot, with its averages computed and its letter
    // tables in their own order. The program-wide
    // defaults that reading a file hands over (teacher, school, default points and weight) are
    // left as they were, and the book gets nothing from them. Throws TGradebookError when the
    // snapshot cannot be read back.
    std::unique_ptr<TGradebookData> Restore() const;

    // The memory the snapshot holds (the letter tables are small beside the book).
    std::size_t ByteCount() const { return static_cast<std::size_t>(compressed_.size()); }

    // The same saved bytes, so also the same letter tables in the same order.
    friend bool operator==(const TBookSnapshot& a, const TBookSnapshot& b) {
        return a.compressed_ == b.compressed_;
    }

  private:
    QByteArray compressed_;
    TRealList letterValues_;
    TRealList letterScale_;
};

}  // namespace tq
