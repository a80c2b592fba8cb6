#pragma once
// The band diagram of the report options dialog: one labelled bar per band slot, stacked from
// the page header down to the report notes, or, for a crosstab, with the detail row split into
// the student header, grade entry and student footer columns.

#include <QLabel>
#include <array>

#include "gb_report.h"

class QGridLayout;

namespace tq {

// One bar: a raised panel that shows a lowered, highlighted border while chosen.
class TBandBar : public QLabel {
    Q_OBJECT
  public:
    explicit TBandBar(QWidget* parent = nullptr);
    void SetHighlighted(bool on);
    bool Highlighted() const { return highlighted_; }

  signals:
    void clicked();

  protected:
    void mousePressEvent(QMouseEvent* event) override;

  private:
    bool highlighted_ = false;
};

class TBandDiagram : public QWidget {
    Q_OBJECT
  public:
    explicit TBandDiagram(QWidget* parent = nullptr);

    // The crosstab arrangement (gradebook reports) or the default one.
    void SetCrosstab(bool on);
    bool Crosstab() const { return crosstab_; }
    void SetBarTitle(int slot, const QString& title);
    // Shows or hides the bar of a slot; the crosstab corner cells follow the student columns.
    void SetBarShown(int slot, bool shown);
    TBandBar* Bar(int slot) const { return bars_[static_cast<std::size_t>(slot)]; }
    // The highlighted bar's slot, -1 when none is.
    int HighlightedSlot() const;

  private:
    void Arrange();
    void UpdateCorners();
    void BarClicked(int slot);

    bool crosstab_ = false;
    QGridLayout* grid_;
    std::array<TBandBar*, kBandSlotCount> bars_{};
    // Corner cells over the student columns, level with the grade column header and footer:
    // header left, header right, footer left, footer right.
    std::array<QLabel*, 4> corners_{};
};

}  // namespace tq
