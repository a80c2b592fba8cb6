// The Categories page of the Options dialog: the category table with its key rules and blank
// last row, the percentage total, and New, Load, Save and Delete.

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <exception>
#include <limits>

#include "file_dialogs.h"
#include "options_dialog.h"
#include "options_dialog_table.h"
#include "prompter.h"

namespace tq {

namespace {

constexpr int kCategoriesContext = 27;
constexpr int kCategoryColumnWidth = 155;
constexpr int kTotalDigits = 4;
const std::string kDropOne = "Yes";

const QString kCategoryFilter = QStringLiteral("Grade Book Category files|*.gca");
const QString kCategoryExtension = QStringLiteral("gca");

bool IsAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Keys that move through the table or close the dialog, whatever the column.
bool IsNavigationKey(const QKeyEvent& key) {
    switch (key.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Escape:
            return true;
        default:
            return key.text().isEmpty() ||
                   key.modifiers().testAnyFlags(Qt::ControlModifier | Qt::AltModifier);
    }
}

// The drop count of a "Drop the Lowest" cell: 1 for "Yes", the whole number when the cell
// holds one above 0 (at most what a category can store), else 0.
std::int8_t DropCountOf(const std::string& text) {
    if (text == kDropOne) return 1;
    if (text.empty() ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return 0;
    }
    constexpr int kMaxDrop = std::numeric_limits<std::int8_t>::max();
    int count = 0;
    for (const char c : text) count = std::min(count * 10 + (c - '0'), kMaxDrop);
    return static_cast<std::int8_t>(count);
}

// The percentage as FormatReal shows it, unless that text reads back as another number: then
// all the digits it takes, so OK keeps a percentage nobody edited exactly as it was.
std::string PercentTextOf(double percent) {
    std::string text = FormatReal(percent);
    if (ParseReal(text) == percent || !std::isfinite(percent)) return text;
    std::array<char, 32> digits;
    const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), percent);
    return std::string(digits.data(), written.ptr);
}

std::string DropTextOf(std::int8_t count) {
    if (count == 1) return kDropOne;
    return count > 1 ? std::to_string(count) : std::string();
}

// `value` in general format with `precision` significant digits: fixed notation while the
// integer part has at most that many digits and the magnitude is at least 0.00001, else
// scientific with a capital E ("100.5", "33.33", "1.235E4").
QString GeneralText(double value, int precision) {
    if (value == 0 || !std::isfinite(value)) return QString::number(value);
    const QString scientific = QString::number(value, 'e', precision - 1);
    const qsizetype e = scientific.indexOf(QLatin1Char('e'));
    const int exponent = scientific.mid(e + 1).toInt();
    const auto trimmed = [](QString digits) {
        if (digits.contains(QLatin1Char('.'))) {
            while (digits.endsWith(QLatin1Char('0'))) digits.chop(1);
            if (digits.endsWith(QLatin1Char('.'))) digits.chop(1);
        }
        return digits;
    };
    if (exponent < precision && std::fabs(value) >= 0.00001) {
        return trimmed(QString::number(value, 'f', std::max(0, precision - 1 - exponent)));
    }
    return trimmed(scientific.left(e)) + QLatin1Char('E') + QString::number(exponent);
}

}  // namespace

void TOptionsDlg::CreateCategoriesPage() {
    QWidget* page = CreatePage(tr("Categories"), kCategoriesContext);
    auto* toolbar = new QHBoxLayout;
    const auto add = [&](QToolButton* button, void (TOptionsDlg::*command)()) {
        button->setFixedHeight(kToolbarButtonHeight);
        connect(button, &QToolButton::clicked, this, command);
        toolbar->addWidget(button);
    };
    add(CreateToolButton(tr("New"), QStringLiteral("CategoryNewBtn"),
                         tr("New empty category table")),
        &TOptionsDlg::NewCategories);
    add(CreateToolButton(tr("Load"), QStringLiteral("CategoryLoadBtn"),
                         tr("Load the category table from a file")),
        &TOptionsDlg::LoadCategories);
    add(CreateToolButton(tr("Save"), QStringLiteral("CategorySaveBtn"),
                         tr("Save the category table to a file")),
        &TOptionsDlg::SaveCategories);
    add(CreateToolButton(tr("Delete"), QStringLiteral("CategoryDeleteBtn"),
                         tr("Delete the current category")),
        &TOptionsDlg::DeleteCategory);
    toolbar->addSpacing(12);
    toolbar->addWidget(new QLabel(tr("% Total"), page), 0, Qt::AlignVCenter);
    total_ = new QLabel(page);
    total_->setObjectName(QStringLiteral("TotalPanel"));
    total_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    total_->setMinimumWidth(
        QFontMetrics(total_->font()).horizontalAdvance(QStringLiteral(" 100.00")));
    AddHint(total_, tr("Displays the current total percent of grade"));
    toolbar->addWidget(total_, 0, Qt::AlignVCenter);
    toolbar->addStretch();

    categoryTable_ = new TOptionTable(3, kCategoryColumnWidth, page);
    categoryTable_->setObjectName(QStringLiteral("CategoryTable"));
    categoryTable_->SetKeyRule(
        [this](int col, int row, const QKeyEvent& key) { return CategoryKey(col, row, key); });
    categoryTable_->OnCellEdited = [this](int col, int row) { CategoryCellEdited(col, row); };
    connect(categoryTable_, &TDrawGrid::cellDoubleClicked, this,
            &TOptionsDlg::DropCellDoubleClicked);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(toolbar);
    layout->addWidget(categoryTable_, 1);
}

// ---- the table

void TOptionsDlg::FillCategoryTable(const TCategoryList& categories) {
    TOptionTable& table = *categoryTable_;
    table.ResetRows(categories.Count() + 2);
    table.SetCell(ccName, 0, "Category");
    table.SetCell(ccPercent, 0, "Percentage of Grade");
    table.SetCell(ccDrop, 0, "Drop the Lowest");
    for (int i = 0; i < categories.Count(); ++i) {
        const TCategory& category = categories[i];
        table.SetCell(ccName, i + 1, category.Name);
        table.SetCell(ccPercent, i + 1, PercentTextOf(category.Percent));
        table.SetCell(ccDrop, i + 1, DropTextOf(category.DropLowest));
    }
}

// The categories are the rows before the blank last row.
void TOptionsDlg::ReadCategoryTable(TCategoryList& categories) const {
    categories.Clear();
    for (int row = 1; row <= CategoryRowCount(); ++row) {
        auto category = std::make_unique<TCategory>();
        category->Name = categoryTable_->Cell(ccName, row);
        category->Percent = ParseReal(categoryTable_->Cell(ccPercent, row));
        category->DropLowest = DropCountOf(categoryTable_->Cell(ccDrop, row));
        categories.Add(std::move(category));
    }
}

int TOptionsDlg::CategoryRowCount() const { return categoryTable_->FilledRows(ccName); }

std::vector<std::string> TOptionsDlg::CategoryTableNames() const {
    std::vector<std::string> names;
    for (int row = 1; row <= CategoryRowCount(); ++row) {
        names.push_back(categoryTable_->Cell(ccName, row));
    }
    return names;
}

// Percentages take digits and "."; in the drop column Space toggles "Yes", Y and T set it,
// digits type a count and any other key empties the cell.
bool TOptionsDlg::CategoryKey(int col, int row, const QKeyEvent& key) {
    if (IsNavigationKey(key)) return false;
    const QChar typed = key.text().front();
    if (col == ccPercent) {
        const bool control = typed.category() == QChar::Other_Control;
        return !(IsAsciiDigit(typed) || typed == QLatin1Char('.') || control);
    }
    if (col != ccDrop || IsAsciiDigit(typed)) return false;
    if (typed == QLatin1Char(' ')) {
        ToggleDropCell(row);
        return true;
    }
    const bool yes = QStringLiteral("YyTt").contains(typed);
    categoryTable_->SetCell(ccDrop, row, yes ? kDropOne : std::string());
    CategoryCellEdited(ccDrop, row);
    return true;
}

void TOptionsDlg::CategoryCellEdited(int col, int row) {
    if (col == ccName && row == categoryTable_->RowCount() - 1) {
        EnsureBlankLastRow(*categoryTable_, ccName);
    }
    if (col == ccPercent) UpdatePercentTotal();
    SetChanged();
}

void TOptionsDlg::ToggleDropCell(int row) {
    const bool dropsOne = categoryTable_->Cell(ccDrop, row) == kDropOne;
    categoryTable_->SetCell(ccDrop, row, dropsOne ? std::string() : kDropOne);
    CategoryCellEdited(ccDrop, row);
}

void TOptionsDlg::DropCellDoubleClicked(int col, int row) {
    if (col == ccDrop && row >= 1 && row <= CategoryRowCount()) ToggleDropCell(row);
}

// A cell that is not a number counts 0.
void TOptionsDlg::UpdatePercentTotal() {
    double total = 0;
    for (int row = 1; row < categoryTable_->RowCount(); ++row) {
        total += ParseReal(categoryTable_->Cell(ccPercent, row));
    }
    total_->setText(QLatin1Char(' ') + GeneralText(total, kTotalDigits));
}

void TOptionsDlg::ApplyCategoryPreselection() {
    // Category i is row i + 1; an index outside the table selects nothing.
    if (preselectedIndex_ > 0 && preselectedIndex_ < categoryTable_->RowCount() - 1) {
        categoryTable_->SetCurrentCell(categoryTable_->Col(), preselectedIndex_ + 1);
    }
    if (preselectedCol_ > 0) categoryTable_->SetCurrentCell(preselectedCol_, categoryTable_->Row());
    preselectedIndex_ = 0;
    preselectedCol_ = 0;
}

// ---- toolbar commands

void TOptionsDlg::NewCategories() {
    if (Prompter().Question(tr("Discard existing categories"), TButtonSet::bsOKCancel) !=
        TButton::btOK) {
        return;
    }
    FillCategoryTable(TCategoryList());
    UpdatePercentTotal();
    RenumberGradeCategories([](int) { return 0; });
    SetChanged();
}

// Grades of the deleted category go to the first one; later categories move up by one.
void TOptionsDlg::DeleteCategory() {
    const int row = categoryTable_->Row();
    if (row < 1 || row > CategoryRowCount()) return;
    const QString question = tr("Delete Category - ") + categoryTable_->CellText(ccName, row);
    if (Prompter().Question(question, TButtonSet::bsOKCancel) != TButton::btOK) return;
    DeleteTableRow(*categoryTable_, row);
    EnsureBlankLastRow(*categoryTable_, ccName);
    const int deleted = row - 1;
    RenumberGradeCategories([deleted](int category) {
        if (category == deleted) return 0;
        return category > deleted ? category - 1 : category;
    });
    UpdatePercentTotal();
    SetChanged();
}

// A file that cannot be read is reported and leaves the table as it was.
void TOptionsDlg::LoadCategories() {
    const TFileDialogResult chosen = FileDialogs().GetOpenFileName(
        FileRequest(tr("Load Category Options"), kCategoryFilter, kCategoryExtension, false));
    if (chosen.Accepted()) {
        try {
            TCategoryList loaded;
            LoadCategoryFile(chosen.FileName.toStdString(), loaded);
            FillCategoryTable(loaded);
            const int count = loaded.Count();
            RenumberGradeCategories(
                [count](int category) { return category >= count ? 0 : category; });
            SetChanged();
        } catch (const std::exception& error) {
            Prompter().Error(QString::fromUtf8(error.what()));
        }
    }
    UpdatePercentTotal();
}

void TOptionsDlg::SaveCategories() {
    const TFileDialogResult chosen = FileDialogs().GetSaveFileName(
        FileRequest(tr("Save Category Options"), kCategoryFilter, kCategoryExtension, true));
    if (!chosen.Accepted()) return;
    TCategoryList categories;
    ReadCategoryTable(categories);
    try {
        SaveCategoryFile(chosen.FileName.toStdString(), categories);
    } catch (const std::exception& error) {
        Prompter().Error(QString::fromUtf8(error.what()));
    }
}

}  // namespace tq
