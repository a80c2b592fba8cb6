/*
 * Builds the band diagram as a grid layout holding one bar per band slot, plus four corner cells
 * used only in the crosstab arrangement. The constructor creates every bar and corner once.
 * Arrange re-places them in the grid whenever the arrangement changes. UpdateCorners recomputes
 * corner visibility and column stretch after the arrangement or a bar's visibility changes. Bar
 * clicks go through BarClicked, which keeps at most one bar highlighted.
 */
#include "band_diagram.h"

#include <QGridLayout>
#include <QMouseEvent>

namespace tq {

namespace {

constexpr int kBarHeight = 24;
constexpr int kDetailHeight = 48;
// Grid rows of the bars: the detail row holds slots 3, 4 and 5 side by side.
constexpr int kSlotRows[kBandSlotCount] = {0, 1, 2, 3, 3, 3, 4, 5, 6, 7};
constexpr int kHeaderRow = 2;
constexpr int kFooterRow = 4;
constexpr int kDetailRow = 3;

}  // namespace

TBandBar::TBandBar(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignCenter);
    setAutoFillBackground(true);
    setFrameShape(QFrame::Panel);
    setLineWidth(2);
    SetHighlighted(false);
}

void TBandBar::SetHighlighted(bool on) {
    highlighted_ = on;
    setFrameShadow(on ? QFrame::Sunken : QFrame::Raised);
    setBackgroundRole(on ? QPalette::Highlight : QPalette::Button);
    setForegroundRole(on ? QPalette::HighlightedText : QPalette::ButtonText);
}

void TBandBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit clicked();
    QLabel::mousePressEvent(event);
}

// The grid is parented to this widget and installed as its layout. Bars are stored by slot, so
// Bar(slot) and the slot captured by each click lambda refer to the same bar.
TBandDiagram::TBandDiagram(QWidget* parent) : QWidget(parent), grid_(new QGridLayout(this)) {
    setObjectName(QStringLiteral("BandDiagram"));
    grid_->setSpacing(2);
    for (int slot = 0; slot < kBandSlotCount; ++slot) {
        auto* bar = new TBandBar(this);
        bar->setObjectName(QStringLiteral("BandBar%1").arg(slot));
        // Only the master data bar gets the taller minimum height, matching the detail row that
        // Arrange stretches.
        bar->setMinimumHeight(slot == kSlotMasterData ? kDetailHeight : kBarHeight);
        connect(bar, &TBandBar::clicked, this, [this, slot] { BarClicked(slot); });
        bars_[static_cast<std::size_t>(slot)] = bar;
    }
    const QString cornerNames[] = {
        QStringLiteral("HeaderLeftCorner"), QStringLiteral("HeaderRightCorner"),
        QStringLiteral("FooterLeftCorner"), QStringLiteral("FooterRightCorner")};
    for (std::size_t i = 0; i < corners_.size(); ++i) {
        auto* corner = new QLabel(this);
        corner->setObjectName(cornerNames[i]);
        corner->setFrameShape(QFrame::Panel);
        corner->setFrameShadow(QFrame::Raised);
        corner->setAutoFillBackground(true);
        corner->setBackgroundRole(QPalette::Mid);
        corner->setMinimumHeight(kBarHeight);
        corners_[i] = corner;
    }
    // Places the freshly made bars and corners, and sets the corners' visibility through
    // UpdateCorners.
    Arrange();
}

void TBandDiagram::SetCrosstab(bool on) {
    // Returns early for an unchanged setting, so no relayout happens.
    if (crosstab_ == on) return;
    crosstab_ = on;
    Arrange();
}

void TBandDiagram::SetBarTitle(int slot, const QString& title) {
    // Out-of-range slots are ignored here and in SetBarShown; Bar itself does no range check.
    if (slot >= 0 && slot < kBandSlotCount) Bar(slot)->setText(title);
}

void TBandDiagram::SetBarShown(int slot, bool shown) {
    if (slot < 0 || slot >= kBandSlotCount) return;
    Bar(slot)->setVisible(shown);
    // A corner's visibility depends on its header or footer bar and on its student column bar, so
    // it is recomputed after any bar is shown or hidden.
    UpdateCorners();
}

int TBandDiagram::HighlightedSlot() const {
    for (int slot = 0; slot < kBandSlotCount; ++slot)
        if (Bar(slot)->Highlighted()) return slot;
    return -1;
}

// The default arrangement gives every bar the whole width; the crosstab one puts the student
// columns left and right of the grade entry column, the grade column rows between the corners.
void TBandDiagram::Arrange() {
    // Every widget is removed before being added again, so switching arrangements never leaves a
    // widget in two cells. Corners leave the grid in the default arrangement and are hidden by
    // UpdateCorners.
    for (TBandBar* bar : bars_) grid_->removeWidget(bar);
    for (QLabel* corner : corners_) grid_->removeWidget(corner);
    for (int slot = 0; slot < kBandSlotCount; ++slot) {
        const int row = kSlotRows[slot];
        const bool inMiddle = crosstab_ && row >= kHeaderRow && row <= kFooterRow;
        if (!inMiddle) {
            grid_->addWidget(Bar(slot), row, 0, 1, 3);
            continue;
        }
        // Within rows 2 to 4, the student header slot goes left, the student footer slot goes
        // right, and every other slot takes the middle column; outside those rows a bar spans all
        // three columns.
        const int column = slot == kSlotCrossHeader ? 0 : slot == kSlotCrossFooter ? 2 : 1;
        grid_->addWidget(Bar(slot), row, column);
    }
    if (crosstab_) {
        grid_->addWidget(corners_[0], kHeaderRow, 0);
        grid_->addWidget(corners_[1], kHeaderRow, 2);
        grid_->addWidget(corners_[2], kFooterRow, 0);
        grid_->addWidget(corners_[3], kFooterRow, 2);
    }
    // Extra height goes to the detail row, so the header and footer bars keep their minimum
    // height.
    grid_->setRowStretch(kDetailRow, 1);
    UpdateCorners();
}

// A corner shows while its row and its student column both show. Hidden columns take no room.
void TBandDiagram::UpdateCorners() {
    const bool left = crosstab_ && !Bar(kSlotCrossHeader)->isHidden();
    const bool right = crosstab_ && !Bar(kSlotCrossFooter)->isHidden();
    const bool header = !Bar(kSlotMasterHeader)->isHidden();
    const bool footer = !Bar(kSlotMasterFooter)->isHidden();
    corners_[0]->setVisible(left && header);
    corners_[1]->setVisible(right && header);
    corners_[2]->setVisible(left && footer);
    corners_[3]->setVisible(right && footer);
    // A hidden student column gets zero stretch and no corner, so the middle column takes its
    // width. With both columns shown, the widths split 1:2:1.
    grid_->setColumnStretch(0, left ? 1 : 0);
    grid_->setColumnStretch(1, 2);
    grid_->setColumnStretch(2, right ? 1 : 0);
}

// Clicking a bar takes the highlight from every other one; clicking it again removes it.
void TBandDiagram::BarClicked(int slot) {
    // The new state is read before every bar is cleared, because clearing first would always make
    // this toggle highlight.
    const bool highlight = !Bar(slot)->Highlighted();
    for (TBandBar* bar : bars_) bar->SetHighlighted(false);
    Bar(slot)->SetHighlighted(highlight);
}

}  // namespace tq
