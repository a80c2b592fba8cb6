/*
 * Holds the helpers shared by the CSV exchange dialogs and the Import Students dialog. Load stores
 * the table and the book's names and IDs, guesses the header and the columns, then fills the
 * combos, the preview and the summary. Later changes to the header box or a column combo rerun
 * UpdateSummary, which imports into a throwaway copy of the book to count what would be added and
 * skipped. loading_ mutes the signal handlers while the code itself changes controls. OK copies
 * the chosen columns and header flag, after a question when the count exceeds kClassOfStudents.
 */
#include "csv_import_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "grade_dialog.h"
#include "gradebook.h"
#include "help.h"
#include "prompter.h"

namespace tq {

namespace {

const QString kCaption = QStringLiteral("Import Students");

// Help context of the dialog and of each named control.
constexpr int kDialogContext = 710;
// OK, Cancel and Help carry the contexts of the dialogs' common buttons.
constexpr int kOKContext = 47;

// The preview shows the first rows only; a roster's columns are offered up to this many.
constexpr int kPreviewRows = 20;
// Caps the columns in both the combos and the preview; with 1500 columns only the first 1000 are
// shown or offered.
constexpr std::size_t kOfferedColumns = 1000;
// Longest field text shown before it is cut, see PreviewText.
constexpr int kPreviewTextLength = 200;

// Example: Plural(1, "row", "rows") gives "1 row"; a count of 0 or 2 takes the plural.
QString Plural(std::size_t count, const QString& one, const QString& many) {
    return QString::number(count) + QLatin1Char(' ') + (count == 1 ? one : many);
}

// "1 already in the gradebook", "2 listed twice in the file": the reasons in order of first use.
QStringList SkippedReasons(const std::vector<TRosterRow>& skipped) {
    // A vector, not a map, so reasons keep the order in which they first appear. Example: skipped
    // rows "no name", "already in the gradebook", "no name" give "2 no name", "1 already in the
    // gradebook".
    std::vector<std::pair<std::string, std::size_t>> reasons;
    for (const TRosterRow& row : skipped) {
        auto found = std::find_if(reasons.begin(), reasons.end(), [&row](const auto& reason) {
            return reason.first == row.Reason;
        });
        if (found == reasons.end()) {
            reasons.emplace_back(row.Reason, 1);
        } else {
            ++found->second;
        }
    }
    QStringList parts;
    for (const auto& [reason, count] : reasons) {
        parts << QString::number(count) + QLatin1Char(' ') + QString::fromStdString(reason);
    }
    return parts;
}

// "3 students will be added; 2 rows skipped (1 already in the gradebook, 1 no name)."
QString SummaryOf(const TRosterResult& result) {
    // Zero added gives the fixed sentence with no count; otherwise "N student(s) will be added".
    QString text = result.Added.empty() ? QDialog::tr("No students will be added")
                                        : Plural(result.Added.size(), QDialog::tr("student"),
                                                 QDialog::tr("students")) +
                                              QDialog::tr(" will be added");
    // The skipped part is left out entirely when nothing is skipped.
    if (!result.Skipped.empty()) {
        text += QStringLiteral("; ") +
                Plural(result.Skipped.size(), QDialog::tr("row"), QDialog::tr("rows")) +
                QDialog::tr(" skipped (") +
                SkippedReasons(result.Skipped).join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    return text + QLatin1Char('.');
}

QString PreviewText(const std::string& field) {
    QString text = QString::fromStdString(field);
    // A field longer than 200 characters is cut to 200 with an ellipsis character added, so a
    // single huge field cannot widen the preview or a combo caption.
    if (text.size() > kPreviewTextLength) text = text.left(kPreviewTextLength) + QChar(0x2026);
    return text;
}

}  // namespace

void SetUpExchangeDialog(QDialog& dialog, THelpSystem& help, const QString& objectName,
                         const QString& caption, int context) {
    dialog.setObjectName(objectName);
    dialog.setWindowTitle(caption);
    dialog.setModal(true);
    // Made after the main window took its display font: follow it as the other windows do.
    dialog.setAttribute(Qt::WA_WindowPropagation);
    SetHelpContext(&dialog, context);
    // Done last, after the help context is set on the dialog.
    help.InstallHelpKey(&dialog);
}

QLabel* NewExchangeLabel(QDialog& dialog, const QString& objectName) {
    auto* label = new QLabel(&dialog);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QTableWidget* NewExchangePreview(QDialog& dialog, const QString& objectName) {
    auto* table = new QTableWidget(&dialog);
    table->setObjectName(objectName);
    // Read-only: the preview only shows the file and never writes back to table_.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setWordWrap(false);
    return table;
}

TImportStudentsDlg::TImportStudentsDlg(THelpSystem& help, QWidget* parent)
    : QDialog(parent), help_(help) {
    SetUpExchangeDialog(*this, help_, QStringLiteral("ImportStudentsDlg"), kCaption,
                        kDialogContext);
    CreateControls();
}

void TImportStudentsDlg::CreateControls() {
    source_ = NewExchangeLabel(*this, QStringLiteral("SourceLabel"));
    preview_ = NewExchangePreview(*this, QStringLiteral("PreviewTable"));
    preview_->setMinimumSize(480, 200);

    header_ = new QCheckBox(tr("&First row is a header"), this);
    header_->setObjectName(QStringLiteral("HeaderBox"));
    // The handler keeps the chosen columns but rebuilds the captions, since with a header the
    // first row's fields become column titles, and the preview shifts by one row.
    connect(header_, &QCheckBox::toggled, this, [this] {
        if (loading_) return;
        FillColumnCombos(ChosenColumns());
        FillPreview();
        UpdateSummary();
    });

    summary_ = NewExchangeLabel(*this, QStringLiteral("SummaryLabel"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(source_);
    layout->addWidget(preview_, 1);
    layout->addWidget(header_);
    layout->addLayout(CreateColumnChoices());
    layout->addWidget(summary_);
    layout->addLayout(dlg::Buttons(this, help_, kOKContext, kDialogContext));
    // Looked up by name from the buttons dlg::Buttons made; UpdateSummary checks it for null
    // before enabling it.
    ok_ = findChild<QPushButton*>(QStringLiteral("OKBtn"));
    resize(640, 480);
}

QLayout* TImportStudentsDlg::CreateColumnChoices() {
    auto* form = new QFormLayout;
    const auto combo = [this, form](const QString& objectName, const QString& caption) {
        auto* box = dlg::Named(new QComboBox(this), objectName, kDialogContext);
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        // Keeps the combos usable when a header title is long; titles are already cut by
        // PreviewText.
        box->setMinimumContentsLength(24);
        form->addRow(dlg::Label(caption, box, this), box);
        // A column change alters only the summary, not the preview or the other combos.
        connect(box, &QComboBox::currentIndexChanged, this, [this] {
            if (!loading_) UpdateSummary();
        });
        return box;
    };
    name_ = combo(QStringLiteral("NameCombo"), tr("&Name column"));
    id_ = combo(QStringLiteral("IDCombo"), tr("&ID column"));
    notes_ = combo(QStringLiteral("NotesCombo"), tr("N&otes column"));
    return form;
}

void TImportStudentsDlg::LoadFile(const QString& path, const TGradebookData& book) {
    // ReadCsvFile runs before Load touches any member, so if it throws, the previous table and
    // controls stay as they were.
    Load(ReadCsvFile(QDir::toNativeSeparators(path).toStdString()), path, book);
}

void TImportStudentsDlg::Load(TCsvTable table, const QString& source, const TGradebookData& book) {
    table_ = std::move(table);
    present_.clear();
    // Only names and IDs are copied, which is all UpdateSummary needs to rebuild a look-alike
    // book; no reference to `book` is kept.
    for (const auto& student : book.Students) present_.emplace_back(student->Name, student->ID);
    source_->setText(tr("Students from ") + QDir::toNativeSeparators(source));

    // setChecked emits toggled, and the handler would refill the combos from their old selections;
    // muting it lets the guessed columns below be applied instead.
    loading_ = true;
    header_->setChecked(HasRosterHeader(table_));
    loading_ = false;
    // The guess uses the header state just set, so a header row is not taken for a student.
    FillColumnCombos(GuessRosterColumns(table_, header_->isChecked()));
    FillPreview();
    UpdateSummary();
    name_->setFocus();
}

bool TImportStudentsDlg::Execute() { return exec() == QDialog::Accepted; }

// Columns are offered as "Column 2", with the header's title when the first row is a header.
void TImportStudentsDlg::FillColumnCombos(const TRosterColumns& selected) {
    loading_ = true;
    // loading_ stays set while the combos are cleared and refilled, since each change emits
    // currentIndexChanged and would otherwise rerun UpdateSummary on half-built combos.
    const std::size_t count = std::min(table_.ColumnCount(), kOfferedColumns);
    const bool titled = header_->isChecked();
    for (QComboBox* box : {name_, id_, notes_}) {
        box->clear();
        // The name combo has no "(none)" item, so a name column is always chosen; the "(none)"
        // item carries -1.
        if (box != name_) box->addItem(tr("(none)"), -1);
        for (std::size_t k = 0; k < count; ++k) {
            QString caption = tr("Column %1").arg(k + 1);
            const QString title = PreviewText(table_.Field(0, k)).simplified();
            if (titled && !title.isEmpty()) caption += QStringLiteral(": ") + title;
            box->addItem(caption, static_cast<int>(k));
        }
    }
    // findData returns -1 for a column not offered, and max(0, ...) then picks the first item:
    // Column 1 for the name, "(none)" for ID and notes.
    name_->setCurrentIndex(std::max(0, name_->findData(selected.Name)));
    id_->setCurrentIndex(std::max(0, id_->findData(selected.ID)));
    notes_->setCurrentIndex(std::max(0, notes_->findData(selected.Notes)));
    loading_ = false;
}

// The header row, when there is one, gives the column titles; the rows carry their lines.
void TImportStudentsDlg::FillPreview() {
    const bool titled = header_->isChecked();
    const std::size_t first = titled ? 1 : 0;
    // The inner min keeps the subtraction from wrapping below zero. Example: one row with a header
    // gives min(1 - 1, 20) = 0 rows; 50 rows with a header give 20.
    const std::size_t rows = std::min(table_.Rows.size() - std::min(first, table_.Rows.size()),
                                      static_cast<std::size_t>(kPreviewRows));
    const std::size_t columns = std::min(table_.ColumnCount(), kOfferedColumns);
    preview_->clear();
    preview_->setRowCount(static_cast<int>(rows));
    preview_->setColumnCount(static_cast<int>(columns));
    QStringList titles;
    for (std::size_t k = 0; k < columns; ++k) {
        // Empty titles fall back to the column number, so a blank header field shows as "3".
        const QString title = titled ? PreviewText(table_.Field(0, k)).simplified() : QString();
        titles << (title.isEmpty() ? QString::number(k + 1) : title);
    }
    preview_->setHorizontalHeaderLabels(titles);
    QStringList lines;
    for (std::size_t r = 0; r < rows; ++r) {
        // Row labels are the file's line numbers taken from Rows[].Line, not positions in the
        // table.
        lines << QString::number(table_.Rows[first + r].Line);
        for (std::size_t k = 0; k < columns; ++k) {
            preview_->setItem(static_cast<int>(r), static_cast<int>(k),
                              new QTableWidgetItem(PreviewText(table_.Field(first + r, k))));
        }
    }
    preview_->setVerticalHeaderLabels(lines);
    preview_->resizeColumnsToContents();
}

TRosterColumns TImportStudentsDlg::ChosenColumns() const {
    // Each value is the combo's item data: a column index, or -1 for "(none)".
    return {name_->currentData().toInt(), id_->currentData().toInt(),
            notes_->currentData().toInt()};
}

// Counts on a book holding only the present students' names and IDs: ImportRoster then tells
// exactly what importing into the real book would add and skip.
void TImportStudentsDlg::UpdateSummary() {
    // Rebuilt on every call from present_, so ImportRoster works on a book holding only names and
    // IDs, never on the caller's book.
    TGradebookData present;
    for (const auto& [name, id] : present_) {
        TStudent& student = present.Students.Add(std::make_unique<TStudent>());
        student.Name = name;
        student.ID = id;
    }
    bool importable = false;
    // Reset before the attempt, so after an error accept sees 0 and asks nothing.
    adding_ = 0;
    try {
        const TRosterResult result =
            ImportRoster(present, table_, ChosenColumns(), header_->isChecked());
        summary_->setText(SummaryOf(result));
        adding_ = result.Added.size();
        importable = true;
    } catch (const TGradebookError& error) {
        summary_->setText(table_.Rows.empty() ? tr("The file holds no students.")
                                              : QString::fromUtf8(error.what()));
    }
    // OK is enabled only when ImportRoster succeeded with the present choices.
    if (ok_) ok_->setEnabled(importable);
}

QString TImportStudentsDlg::SummaryText() const { return summary_->text(); }

// More than a class's worth of students is more likely a whole school's list, picked by
// mistake: asked about, and No keeps the dialog open.
void TImportStudentsDlg::accept() {
    // Any answer but Yes returns without calling QDialog::accept, so the dialog stays open and
    // columns_ and hasHeader_ keep their earlier values.
    if (adding_ > kClassOfStudents &&
        Prompter().Question(tr("This file would add %1 students, more than a class of %2. Is it "
                               "really the roster of this class?\n\nAdd all %1 students?")
                                .arg(adding_)
                                .arg(kClassOfStudents),
                            TButtonSet::bsYesNo) != TButton::btYes)
        return;
    // Taken only here, so Columns() and HasHeader() reflect the last OK and not later control
    // changes.
    columns_ = ChosenColumns();
    hasHeader_ = header_->isChecked();
    QDialog::accept();
}

}  // namespace tq
