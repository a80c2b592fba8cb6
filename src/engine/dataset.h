#pragma once
// Datasets: the rows a data band walks. The engine calls Init once before a band starts
// iterating, then First, then reads values and calls Next until Eof; Prior steps back one row
// (before a group footer, which shows the row that ended the group).

namespace tq {

class TReportDataset {
  public:
    virtual ~TReportDataset() = default;

    // Prepares a new walk; the same as First unless a dataset needs more.
    virtual void Init() { First(); }
    virtual void First() = 0;
    virtual void Next() = 0;
    // Back to the row before the last Next.
    virtual void Prior() = 0;
    // True when there is no current row.
    virtual bool Eof() const = 0;
};

// A dataset of a fixed number of rows, numbered from 0.
class TCountedDataset : public TReportDataset {
  public:
    explicit TCountedDataset(int count = 0) : count_(count) {}

    void SetCount(int count) { count_ = count; }
    int Count() const { return count_; }
    int RecNo() const { return recNo_; }

    void First() override { recNo_ = 0; }
    void Next() override { ++recNo_; }
    void Prior() override {
        if (recNo_ > 0) --recNo_;
    }
    bool Eof() const override { return recNo_ >= count_; }

  private:
    int count_;
    int recNo_ = 0;
};

}  // namespace tq
