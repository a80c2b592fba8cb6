// The Weights page of the Options dialog: a copy of every grade, the grade chosen in the list
// shown in the grade panel, and "Points Are Weights". The panel is stored into its copy before
// another copy is shown, so edits of several grades all reach OK.

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "grade_dialog.h"
#include "help.h"
#include "options_dialog.h"
#include "options_dialog_table.h"

namespace tq {

namespace {

constexpr int kWeightsContext = 20;
constexpr int kGradeListContext = 38;

}  // namespace

void TOptionsDlg::CreateWeightsPage() {
    QWidget* page = CreatePage(tr("Weights"), kWeightsContext);
    pointsAreWeights_ =
        CreateToolButton(tr("Points Are Weights"), QStringLiteral("PointsAreWeightsBtn"), {});
    pointsAreWeights_->setCheckable(true);
    pointsAreWeights_->setFixedHeight(kToolbarButtonHeight);
    connect(pointsAreWeights_, &QToolButton::clicked, this, [this] {
        SetChanged();
        RefreshWeights();
    });
    gradeNameLabel_ = new QLabel(tr("Grade Name"), page);
    gradeCombo_ = new QComboBox(page);
    gradeCombo_->setObjectName(QStringLiteral("GradeCombo"));
    gradeCombo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    gradeCombo_->setMinimumContentsLength(16);
    SetHelpContext(gradeCombo_, kGradeListContext);
    gradeNameLabel_->setBuddy(gradeCombo_);
    connect(gradeCombo_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!loadingGrades_) GradeSelected(index);
    });

    auto* toolbar = new QHBoxLayout;
    toolbar->addWidget(pointsAreWeights_);
    toolbar->addSpacing(12);
    toolbar->addWidget(gradeNameLabel_);
    toolbar->addWidget(gradeCombo_, 1);

    gradeBox_ = new TGradeBox(page);
    gradeBox_->setObjectName(QStringLiteral("GradeBox"));
    gradeBox_->ShowExtraGrade(false);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(toolbar);
    layout->addWidget(gradeBox_);
    layout->addStretch();
}

// Copies every grade and selects `gradeIndex`, kept inside the list (none without grades).
void TOptionsDlg::LoadGradeCopies(int gradeIndex) {
    loadingGrades_ = true;
    shownCopy_ = -1;
    copies_.clear();
    gradeCombo_->clear();
    copies_.resize(static_cast<std::size_t>(book_->Grades.Count()));
    for (int i = 0; i < book_->Grades.Count(); ++i) {
        copies_[static_cast<std::size_t>(i)].Assign(book_->Grades[i]);
        gradeCombo_->addItem(QString::fromStdString(book_->Grades[i].Name));
    }
    const int last = static_cast<int>(copies_.size()) - 1;
    gradeCombo_->setCurrentIndex(last < 0 ? -1 : std::clamp(gradeIndex, 0, last));
    loadingGrades_ = false;
    RefreshWeights();
}

void TOptionsDlg::GradeSelected(int /*index*/) {
    StorePanel();
    ShowSelectedCopy();
}

void TOptionsDlg::StorePanel() {
    if (shownCopy_ < 0 || shownCopy_ >= static_cast<int>(copies_.size())) return;
    if (gradeBox_->Changed()) copiesEdited_ = true;
    copies_[static_cast<std::size_t>(shownCopy_)].Assign(gradeBox_->ReadGrade());
}

void TOptionsDlg::ShowSelectedCopy() {
    const int selected = gradeCombo_->currentIndex();
    const bool shown = selected >= 0 && selected < static_cast<int>(copies_.size());
    shownCopy_ = shown ? selected : -1;
    gradeBox_->setEnabled(shown);
    if (shown) {
        gradeBox_->LoadGrade(copies_[static_cast<std::size_t>(selected)]);
    } else {
        gradeBox_->ClearFields();
    }
}

void TOptionsDlg::RefreshWeights() {
    StorePanel();
    ShowWeightsPanel();
}

// The categories offered are the table's present ones, also those typed a moment ago; the
// weight fields show only while points are not the weights.
void TOptionsDlg::ShowWeightsPanel() {
    gradeBox_->SetCategoryNames(CategoryTableNames());
    gradeBox_->ShowFields(!pointsAreWeights_->isChecked(), categoryTable_->RowCount() > 2);
    ShowSelectedCopy();
}

// The panel is stored first and shown again after, so it cannot bring back an old category.
void TOptionsDlg::RenumberGradeCategories(const std::function<int(int)>& renumber) {
    StorePanel();
    for (TGrade& copy : copies_) copy.CategoryIndex = renumber(copy.CategoryIndex);
    ShowWeightsPanel();
}

void TOptionsDlg::ApplyGradeCopies() {
    StorePanel();
    const int count = std::min(static_cast<int>(copies_.size()), book_->Grades.Count());
    for (int i = 0; i < count; ++i) book_->Grades[i].Assign(copies_[static_cast<std::size_t>(i)]);
}

}  // namespace tq
