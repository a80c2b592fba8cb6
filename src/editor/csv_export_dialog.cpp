/*
 * Builds the Export dialog's controls, loads the remembered choices into them, and on OK copies
 * the controls back into what_, entryForm_ and separator_. Rows and WriteOptions read only those
 * three fields, so a change in the controls counts only after accept, and Cancel leaves the last
 * export's choices. Load must run before the dialog is shown so the controls match the fields;
 * Execute does this each time. The separator combo is filled in kSeparators order, so its index
 * maps straight back to a character.
 */
#include "csv_export_dialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>
#include <array>

#include "csv_import_dialog.h"
#include "grade_dialog.h"
#include "gradebook.h"
#include "help.h"

namespace tq {

namespace {

// Window title set by SetUpExchangeDialog.
const QString kCaption = QStringLiteral("Export");

// Help context of the dialog and of each named control, passed to dlg::Named and dlg::Buttons.
constexpr int kDialogContext = 711;
// OK, Cancel and Help carry the contexts of the dialogs' common buttons.
constexpr int kOKContext = 47;

// The entry forms offered, in the order of their numbers (as typed to numbers and letters).
const std::array<const char*, 5> kFormCaptions = {"As typed", "Curved", "Numbers only",
                                                  "Letters only", "Numbers and letters"};

// One row of the separator combo: its caption and the character written between fields; the combo
// index equals the index in kSeparators.
struct TSeparatorChoice {
    const char* Caption;
    char Separator;
};

constexpr std::array<TSeparatorChoice, 3> kSeparators = {
    {{"Comma (,)", ','}, {"Semicolon (;)", ';'}, {"Tab", '\t'}}};

}  // namespace

// Load runs here as well, so the controls show the defaults (averages, as typed, comma) even
// before the first Execute.
TExportDlg::TExportDlg(THelpSystem& help, QWidget* parent) : QDialog(parent), help_(help) {
    SetUpExchangeDialog(*this, help_, QStringLiteral("ExportDlg"), kCaption, kDialogContext);
    CreateControls();
    Load();
}

void TExportDlg::CreateControls() {
    auto* group = new QGroupBox(tr("What to export"), this);
    averages_ = dlg::Named(new QRadioButton(tr("&Averages and letters"), group),
                           QStringLiteral("AveragesButton"), kDialogContext);
    entries_ = dlg::Named(new QRadioButton(tr("The &whole grade table"), group),
                          QStringLiteral("EntriesButton"), kDialogContext);
    // toggled fires on both checking and unchecking, so this one connection covers a click on
    // either radio button of the group.
    connect(entries_, &QRadioButton::toggled, this, [this] { UpdateEnabled(); });

    form_ = dlg::Named(new QComboBox(group), QStringLiteral("EntryFormCombo"), kDialogContext);
    // Item k of the combo is entry form k, the number handed to EntriesTable.
    for (const char* caption : kFormCaptions) form_->addItem(tr(caption));
    separatorCombo_ =
        dlg::Named(new QComboBox(this), QStringLiteral("SeparatorCombo"), kDialogContext);
    for (const TSeparatorChoice& choice : kSeparators) separatorCombo_->addItem(tr(choice.Caption));

    auto* entriesRow = new QFormLayout;
    // The left margin indents the Entries row under the whole-table radio button it belongs to.
    entriesRow->setContentsMargins(24, 0, 0, 0);
    entriesRow->addRow(dlg::Label(tr("&Entries"), form_, group), form_);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(averages_);
    groupLayout->addWidget(entries_);
    groupLayout->addLayout(entriesRow);

    auto* separatorRow = new QFormLayout;
    separatorRow->addRow(dlg::Label(tr("&Separator"), separatorCombo_, this), separatorCombo_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(separatorRow);
    layout->addStretch();
    layout->addLayout(dlg::Buttons(this, help_, kOKContext, kDialogContext));
}

// Load runs on the first line of Execute, so the controls always start from the stored fields. If
// separator_ matches no entry, the combo keeps its current index. Example: separator_ '\t' matches
// k = 2, the "Tab" row.
void TExportDlg::Load() {
    (what_ == ewEntries ? entries_ : averages_)->setChecked(true);
    form_->setCurrentIndex(entryForm_);
    for (std::size_t k = 0; k < kSeparators.size(); ++k) {
        if (kSeparators[k].Separator == separator_) {
            separatorCombo_->setCurrentIndex(static_cast<int>(k));
        }
    }
    UpdateEnabled();
    averages_->setFocus();
}

bool TExportDlg::Execute() {
    Load();
    return exec() == QDialog::Accepted;
}

// The entry form matters for the grade table only.
void TExportDlg::UpdateEnabled() { form_->setEnabled(entries_->isChecked()); }

TCsvRows TExportDlg::Rows(const TGradebookData& book) const {
    // Built from the stored choices, not the controls, so it follows the last OK.
    return what_ == ewEntries ? EntriesTable(book, entryForm_) : AveragesTable(book);
}

TCsvWriteOptions TExportDlg::WriteOptions() const {
    TCsvWriteOptions options;
    options.Separator = separator_;
    return options;
}

void TExportDlg::accept() {
    what_ = entries_->isChecked() ? ewEntries : ewAverages;
    entryForm_ = form_->currentIndex();
    // Example: combo index 1 gives ';'.
    separator_ = kSeparators[static_cast<std::size_t>(separatorCombo_->currentIndex())].Separator;
    QDialog::accept();
}

}  // namespace tq
