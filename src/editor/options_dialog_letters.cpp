// The Letters page of the Options dialog: the letters-to-numbers and numbers-to-letters tables,
// each ending in a blank row, with New, Load, Save, Sort, Delete and the "Show" toggle. The
// toolbar works on the table entered last.

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

#include "file_dialogs.h"
#include "help.h"
#include "options_dialog.h"
#include "options_dialog_table.h"
#include "prompter.h"

namespace tq {

namespace {

// Help context numbers for the page and its two tables.
constexpr int kLettersContext = 21;
constexpr int kLettersTableContext = 36;
constexpr int kNumbersTableContext = 37;
// Pixel width of each letter table column; TOptionTable::FitToFont widens a column whose title
// needs more.
constexpr int kLetterColumnWidth = 90;

// Shared by Load and Save so both ask for the same kind of file.
const QString kLetterFilter = QStringLiteral("Grade Book Letter Option files|*.gln");
const QString kLetterExtension = QStringLiteral("gln");

}  // namespace

void TOptionsDlg::CreateLettersPage() {
    QWidget* page = CreatePage(tr("Letters"), kLettersContext);
    auto* toolbar = new QHBoxLayout;
    // Makes a tool button with its hint, wires its click to a member command and adds it to the
    // toolbar row.
    const auto add = [&](const QString& caption, const QString& name, const QString& hint,
                         void (TOptionsDlg::*command)()) {
        QToolButton* button = CreateToolButton(caption, name, hint);
        connect(button, &QToolButton::clicked, this, command);
        toolbar->addWidget(button);
    };
    add(tr("New"), QStringLiteral("LetterNewBtn"), tr("Clear the currently selected table"),
        &TOptionsDlg::NewLetterTable);
    add(tr("Load"), QStringLiteral("LetterLoadBtn"), tr("Load both tables from a file"),
        &TOptionsDlg::LoadLetters);
    add(tr("Save"), QStringLiteral("LetterSaveBtn"), tr("Save both tables to a file"),
        &TOptionsDlg::SaveLetters);
    add(tr("Sort"), QStringLiteral("LetterSortBtn"), tr("Sort the currently selected table"),
        &TOptionsDlg::SortLetterTable);
    add(tr("Delete"), QStringLiteral("LetterDeleteBtn"),
        tr("Delete the current row in the currently selected table"),
        &TOptionsDlg::DeleteLetterRow);
    // A 12-pixel gap sets the Show toggle apart from the commands. Its state is set in
    // LoadLetterTables but is not written back by ApplyLetterTables.
    toolbar->addSpacing(12);
    showLetters_ = CreateToolButton(tr("Show"), QStringLiteral("ShowLettersBtn"),
                                    tr("Show letter grades in computed averages"));
    showLetters_->setCheckable(true);
    toolbar->addWidget(showLetters_);
    toolbar->addStretch();

    lettersTable_ = CreateLetterTable(QStringLiteral("LettersTable"), kLettersTableContext);
    numbersTable_ = CreateLetterTable(QStringLiteral("NumbersTable"), kNumbersTableContext);
    // The letters table is the target of the toolbar until either table receives focus.
    currentLetters_ = lettersTable_;
    auto* tables = new QGridLayout;
    int column = 0;
    // Headings go in row 0 and tables in row 1, letters at column 0 and numbers at column 1; the
    // headings are kept in letterHeadings_ so ApplyTableLook can frame them.
    for (const auto& [title, table] : {std::pair{tr("Letters to Numbers"), lettersTable_},
                                       std::pair{tr("Numbers to Letters"), numbersTable_}}) {
        auto* heading = new QLabel(title, page);
        heading->setAlignment(Qt::AlignCenter);
        letterHeadings_.push_back(heading);
        tables->addWidget(heading, 0, column);
        tables->addWidget(table, 1, column);
        ++column;
    }
    // Spare height goes to the tables rather than to their headings.
    tables->setRowStretch(1, 1);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(toolbar);
    layout->addLayout(tables, 1);
}

TOptionTable* TOptionsDlg::CreateLetterTable(const QString& objectName, int helpContext) {
    auto* table = new TOptionTable(2, kLetterColumnWidth, this);
    table->setObjectName(objectName);
    SetHelpContext(table, helpContext);
    // Edits go to LetterCellEdited with the table they came from, and focus entering a table makes
    // it the one the toolbar works on.
    table->OnCellEdited = [this, table](int col, int row) { LetterCellEdited(table, col, row); };
    connect(table, &TOptionTable::entered, this, [this, table] { currentLetters_ = table; });
    return table;
}

void TOptionsDlg::LoadLetterTables() {
    // The second argument is false for the letters table and true for the numbers table, here and
    // in every other ToTable and FromTable call.
    book_->LetterValues.ToTable(*lettersTable_, false);
    book_->LetterScale.ToTable(*numbersTable_, true);
    currentLetters_ = lettersTable_;
    showLetters_->setChecked(DataSettings().ShowLetters);
}

void TOptionsDlg::ApplyLetterTables() {
    book_->LetterValues.FromTable(*lettersTable_, false);
    book_->LetterScale.FromTable(*numbersTable_, true);
}

void TOptionsDlg::LetterCellEdited(TOptionTable* table, int col, int row) {
    // Only typing into column 0 of the last row adds a new blank row; any edit marks the dialog as
    // changed.
    if (col == 0 && row == table->RowCount() - 1) EnsureBlankLastRow(*table, 0);
    SetChanged();
}

// ---- toolbar commands

void TOptionsDlg::NewLetterTable() {
    const bool numbers = IsNumbersTable(currentLetters_);
    const QString question =
        numbers ? tr("Discard Number to Letter table") : tr("Discard Letter to Number table");
    if (Prompter().Question(question, TButtonSet::bsOKCancel) != TButton::btOK) return;
    // Writing an empty list into the table empties it.
    TRealList().ToTable(*currentLetters_, numbers);
    SetChanged();
}

void TOptionsDlg::DeleteLetterRow() {
    TOptionTable& table = *currentLetters_;
    const int row = table.Row();
    // Rows 1 to FilledRows(0) hold entries, so the title row and the trailing blank row are
    // ignored: with 5 rows and a blank last one, rows 1 to 3 can be deleted and row 4 cannot.
    if (row < 1 || row > table.FilledRows(0)) return;
    const QString format = IsNumbersTable(&table) ? tr("Delete Number %1 to Letter %2")
                                                  : tr("Delete Letter %1 to Number %2");
    const QString question = format.arg(table.CellText(0, row), table.CellText(1, row));
    if (Prompter().Question(question, TButtonSet::bsOKCancel) != TButton::btOK) return;
    DeleteTableRow(table, row);
    // A blank row is added again at the end if the deletion left none.
    EnsureBlankLastRow(table, 0);
    SetChanged();
}

// Highest number first, in either table.
void TOptionsDlg::SortLetterTable() {
    const bool numbers = IsNumbersTable(currentLetters_);
    TRealList lines;
    lines.FromTable(*currentLetters_, numbers);
    // With fewer than two entries there is nothing to sort, and the dialog is not marked as
    // changed.
    if (lines.Count() < 2) return;
    lines.SortByValue();
    lines.ToTable(*currentLetters_, numbers);
    SetChanged();
}

// A file that cannot be read is reported and leaves both tables as they were.
void TOptionsDlg::LoadLetters() {
    const TFileDialogResult chosen = FileDialogs().GetOpenFileName(
        FileRequest(tr("Load Letter Options"), kLetterFilter, kLetterExtension, false));
    if (!chosen.Accepted()) return;
    try {
        // The file is read into local lists first, so the tables are overwritten only after
        // LoadLetterFile returns without throwing.
        TRealList values;
        TRealList scale;
        LoadLetterFile(chosen.FileName.toStdString(), values, scale);
        values.ToTable(*lettersTable_, false);
        scale.ToTable(*numbersTable_, true);
        SetChanged();
    } catch (const std::exception& error) {
        Prompter().Error(QString::fromUtf8(error.what()));
    }
}

void TOptionsDlg::SaveLetters() {
    const TFileDialogResult chosen = FileDialogs().GetSaveFileName(
        FileRequest(tr("Save Letter Options"), kLetterFilter, kLetterExtension, true));
    if (!chosen.Accepted()) return;
    // The current contents of both tables are saved; saving changes nothing in the dialog, so it
    // is not marked as changed.
    TRealList values;
    TRealList scale;
    values.FromTable(*lettersTable_, false);
    scale.FromTable(*numbersTable_, true);
    try {
        SaveLetterFile(chosen.FileName.toStdString(), values, scale);
    } catch (const std::exception& error) {
        Prompter().Error(QString::fromUtf8(error.what()));
    }
}

}  // namespace tq
