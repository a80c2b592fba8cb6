#pragma once
// The five datasets through which a report walks the gradebook. They keep no positions of
// their own: all move the one cursor of their TGBReports, so that a value read in any band
// sees the row the engine is on.

#include "dataset.h"

namespace tq {

class TGBReports;

class TGBDataset : public TReportDataset {
  public:
    explicit TGBDataset(TGBReports& parent) : FParent(parent) {}

  protected:
    TGBReports& FParent;
};

// One row per visited student.
class TStudentSource : public TGBDataset {
  public:
    using TGBDataset::TGBDataset;
    void First() override;
    void Next() override;
    void Prior() override;
    bool Eof() const override;
};

// One row per visited grade; keeps the cursor's current category.
class TGradeSource : public TGBDataset {
  public:
    using TGBDataset::TGBDataset;
    void First() override;
    void Next() override;
    void Prior() override;
    bool Eof() const override;

  private:
    void TakeCategory();
};

// One row per (student, grade) pair: students outer, grades inner.
class TProgressSource : public TGBDataset {
  public:
    using TGBDataset::TGBDataset;
    void First() override;
    void Next() override;
    void Prior() override;
    bool Eof() const override;
};

// One row per (grade, student) pair: grades outer, students inner.
class TGradesSource : public TGBDataset {
  public:
    using TGBDataset::TGBDataset;
    void First() override;
    void Next() override;
    void Prior() override;
    bool Eof() const override;
};

// One row per row of the chart shown in the charts window.
class TChartSource : public TGBDataset {
  public:
    using TGBDataset::TGBDataset;
    void Init() override;
    void First() override {}
    void Next() override;
    void Prior() override;
    bool Eof() const override;
};

}  // namespace tq
