/*
 * Reads a CSV table into the dialog, lets the user choose the grade (or a new one), what the
 * scores are out of, the header row, the name, ID and score columns and two options, and turns
 * those choices into a TGradeImportPlan through PlanGradeImport on every change. The gradebook is
 * held only by const pointer, and Plan() hands the result to the caller. Load must run first:
 * until then book_ is null and no plan is made. The loading_ flag stops change handlers from
 * rebuilding the plan while controls are being filled, so Load ends with one guess of the columns
 * and one UpdatePlan.
 */
#include "grade_import_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "csv_import_dialog.h"
#include "grade_dialog.h"
#include "help.h"

namespace tq {

namespace {

const QString kCaption = QStringLiteral("Import Grades");

// Help context given to the dialog, to each choice control and to the buttons.
constexpr int kDialogContext = 712;
// OK, Cancel and Help carry the contexts of the dialogs' common buttons.
constexpr int kOKContext = 47;

// The grade choice standing for a new grade, and the name column choice standing for a first
// and a last name column.
constexpr int kNewGradeChoice = -1;
// Name combo data for the first-and-last-name item; it differs from -1 and from any real column
// index (0 and up).
constexpr int kSplitNamesChoice = -2;
// Data of the ID combo's "(none)" item, the only combo that offers no column.
constexpr int kNoColumn = -1;
// Caps the column items in each combo: a table of 5000 columns offers Column 1 to Column 1000.
constexpr std::size_t kOfferedColumns = 1000;
constexpr int kPreviewTextLength = 200;

// The order must match the header labels and the cells list in FillPreview; pcCount is the column
// count, 7.
enum TPreviewColumn { pcLine, pcName, pcID, pcScore, pcStudent, pcMatch, pcResult, pcCount };

// Text over 200 UTF-16 units is cut and ends in an ellipsis, so 250 characters show as 201.
QString FromStd(const std::string& text) {
    QString shown = QString::fromStdString(text);
    if (shown.size() > kPreviewTextLength) shown = shown.left(kPreviewTextLength) + QChar(0x2026);
    return shown;
}

// Plural(1, "row", "rows") gives "1 row", while 0 and 3 take the plural: "0 rows", "3 rows".
QString Plural(int count, const QString& one, const QString& many) {
    return QString::number(count) + QLatin1Char(' ') + (count == 1 ? one : many);
}

// "Writes 5 scores, keeps 1 entry, skips 3 rows, adds 1 student."
QString SummaryOf(const TGradeImportPlan& plan) {
    // The written part always appears, even for 0 scores; the other parts only when their count is
    // above 0.
    QStringList parts;
    parts << QDialog::tr("Writes ") +
                 Plural(plan.Count(TImportOutcome::Written), QDialog::tr("score"),
                        QDialog::tr("scores")) +
                 QDialog::tr(" into \"%1\"").arg(FromStd(plan.GradeName));
    if (const int kept = plan.Count(TImportOutcome::Kept); kept > 0)
        parts << QDialog::tr("keeps ") +
                     Plural(kept, QDialog::tr("entry already there"),
                            QDialog::tr("entries already there"));
    if (const int skipped = plan.Count(TImportOutcome::Skipped); skipped > 0)
        parts << QDialog::tr("skips ") + Plural(skipped, QDialog::tr("row"), QDialog::tr("rows"));
    if (const int added = plan.AddedStudents(); added > 0)
        parts << QDialog::tr("adds ") +
                     Plural(added, QDialog::tr("student"), QDialog::tr("students"));
    return parts.join(QStringLiteral(", ")) + QLatin1Char('.');
}

// A written row shows the entry it writes, while a kept or skipped row shows the plan's reason.
QString ResultText(const TGradeImportRow& row) {
    switch (row.Outcome) {
        case TImportOutcome::Written:
            return QDialog::tr("writes ") + FromStd(row.Entry);
        case TImportOutcome::Kept:
        case TImportOutcome::Skipped:
            return FromStd(row.Reason);
    }
    // Reached only for an outcome outside the cases above, which then shows as an empty cell.
    return {};
}

// A student to be added shows the file's name with "(new)", and a matched one shows the
// gradebook's name. Otherwise the candidates are joined with "; ", which leaves the cell empty for
// a row that matches nobody.
QString StudentText(const TGradebookData& book, const TGradeImportRow& row) {
    if (row.AddsStudent) return QDialog::tr("%1 (new)").arg(FromStd(row.Name));
    if (row.Student >= 0) return FromStd(book.Students[row.Student].Name);
    QStringList positions;
    for (const int j : row.Candidates) positions << FromStd(book.Students[j].Name);
    return positions.join(QStringLiteral("; "));
}

}  // namespace

TImportGradesDlg::TImportGradesDlg(THelpSystem& help, QWidget* parent)
    : QDialog(parent), help_(help) {
    SetUpExchangeDialog(*this, help_, QStringLiteral("ImportGradesDlg"), kCaption,
                        kDialogContext);
    CreateControls();
}

void TImportGradesDlg::CreateControls() {
    source_ = NewExchangeLabel(*this, QStringLiteral("SourceLabel"));
    preview_ = NewExchangePreview(*this, QStringLiteral("MatchTable"));
    preview_->setMinimumSize(560, 200);
    preview_->verticalHeader()->hide();

    summary_ = NewExchangeLabel(*this, QStringLiteral("SummaryLabel"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(source_);
    layout->addLayout(CreateChoices());
    layout->addWidget(preview_, 1);
    layout->addWidget(summary_);
    layout->addLayout(dlg::Buttons(this, help_, kOKContext, kDialogContext));
    // The OK button is found by object name; if none has that name, ok_ stays null and UpdatePlan
    // leaves it alone.
    ok_ = findChild<QPushButton*>(QStringLiteral("OKBtn"));
    resize(760, 560);
}

QLayout* TImportGradesDlg::CreateChoices() {
    auto* form = new QFormLayout;
    // Every choice control rebuilds the plan through this handler, except while loading_ is set.
    const auto update = [this] {
        if (!loading_) UpdatePlan();
    };
    const auto combo = [&](const QString& objectName, const QString& caption) {
        auto* box = dlg::Named(new QComboBox(this), objectName, kDialogContext);
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(24);
        form->addRow(dlg::Label(caption, box, this), box);
        connect(box, &QComboBox::currentIndexChanged, this, update);
        return box;
    };
    const auto line = [&](const QString& objectName, const QString& caption) {
        auto* field = dlg::Named(new QLineEdit(this), objectName, kDialogContext);
        form->addRow(dlg::Label(caption, field, this), field);
        connect(field, &QLineEdit::textChanged, this, update);
        return field;
    };
    const auto box = [&](const QString& objectName, const QString& caption) {
        auto* check = dlg::Named(new QCheckBox(caption, this), objectName, kDialogContext);
        form->addRow(check);
        connect(check, &QCheckBox::toggled, this, update);
        return check;
    };
    grade_ = combo(QStringLiteral("GradeCombo"), tr("&Grade"));
    newGrade_ = line(QStringLiteral("NewGradeEdit"), tr("Name of the ne&w grade"));
    outOf_ = line(QStringLiteral("OutOfEdit"), tr("Scores are &out of"));
    outOf_->setPlaceholderText(tr("the grade's points"));
    // A second handler on the grade combo: the name field is usable only while the new-grade item
    // is chosen.
    connect(grade_, &QComboBox::currentIndexChanged, this, [this] {
        newGrade_->setEnabled(grade_->currentData().toInt() == kNewGradeChoice);
    });
    header_ = box(QStringLiteral("HeaderBox"), tr("&First row is a header"));
    // Toggling the header also reaches the common update handler; this one then guesses the
    // columns again, since titles and data rows change. A failed guess fills the combos from an
    // empty selection, and the plan is rebuilt with the new columns.
    connect(header_, &QCheckBox::toggled, this, [this] {
        // During Load the header box is set with loading_ on, so Load does its own guess
        // afterwards.
        if (loading_) return;
        try {
            FillColumnCombos(GuessGradeImportColumns(table_, header_->isChecked()));
        } catch (const TGradebookError&) {
            FillColumnCombos({});
        }
        UpdatePlan();
    });
    name_ = combo(QStringLiteral("NameCombo"), tr("&Name column"));
    id_ = combo(QStringLiteral("IDCombo"), tr("&ID column"));
    score_ = combo(QStringLiteral("ScoreCombo"), tr("&Score column"));
    overwrite_ = box(QStringLiteral("OverwriteBox"), tr("&Replace entries already there"));
    addMissing_ = box(QStringLiteral("AddMissingBox"),
                      tr("&Add the students no row matches to the gradebook"));
    return form;
}

void TImportGradesDlg::LoadFile(const QString& path, const TGradebookData& book,
                                int currentGrade) {
    // If ReadCsvFile throws, Load never runs and the dialog keeps its earlier table and choices.
    Load(ReadCsvFile(QDir::toNativeSeparators(path).toStdString()), path, book, currentGrade);
}

void TImportGradesDlg::Load(TCsvTable table, const QString& source, const TGradebookData& book,
                            int currentGrade) {
    table_ = std::move(table);
    // Only the address is kept, so the book must outlive every later change handler and
    // FillPreview.
    book_ = &book;
    source_->setText(tr("Scores from ") + QDir::toNativeSeparators(source));
    // Setting the controls below would otherwise rebuild the plan at each step, some of them
    // half-filled.
    loading_ = true;
    header_->setChecked(HasGradeImportHeader(table_));
    FillGradeCombo(currentGrade);
    newGrade_->setText(QFileInfo(source).completeBaseName());
    outOf_->clear();
    overwrite_->setChecked(false);
    addMissing_->setChecked(false);
    // Cleared before the guess; FillColumnCombos sets and restores its own guard.
    loading_ = false;
    try {
        FillColumnCombos(GuessGradeImportColumns(table_, header_->isChecked()));
    } catch (const TGradebookError&) {
        FillColumnCombos({});
    }
    UpdatePlan();
    grade_->setFocus();
}

bool TImportGradesDlg::Execute() { return exec() == QDialog::Accepted; }

void TImportGradesDlg::FillGradeCombo(int currentGrade) {
    grade_->clear();
    grade_->addItem(tr("(a new grade)"), kNewGradeChoice);
    for (int i = 0; i < book_->Grades.Count(); ++i)
        grade_->addItem(FromStd(book_->Grades[i].Name), i);
    // Grade i carries data i after the new-grade item, so grade 2 of three lands on item 3. An
    // unknown grade makes findData return -1 and max picks item 0, the new grade.
    grade_->setCurrentIndex(std::max(0, grade_->findData(currentGrade)));
    newGrade_->setEnabled(grade_->currentData().toInt() == kNewGradeChoice);
}

// Columns are offered as "Column 2", with the header's title when the first row is a header.
void TImportGradesDlg::FillColumnCombos(const TGradeImportColumns& selected) {
    // The flag is restored rather than cleared, so a call made while loading leaves loading on.
    const bool wasLoading = loading_;
    loading_ = true;
    // Kept because the split item carries no column numbers; ChosenOptions reads First and Last
    // from here.
    splitNames_ = selected;
    const std::size_t count = std::min(table_.ColumnCount(), kOfferedColumns);
    const bool titled = header_->isChecked();
    for (QComboBox* box : {name_, id_, score_}) {
        box->clear();
        if (box == id_) box->addItem(tr("(none)"), kNoColumn);
        // The split item appears only when the guess found no single name column but a first or a
        // last one.
        if (box == name_ && selected.Name < 0 && (selected.First >= 0 || selected.Last >= 0))
            box->addItem(tr("First and last name columns"), kSplitNamesChoice);
        for (std::size_t k = 0; k < count; ++k) {
            // Captions count from 1: k = 0 gives "Column 1", or "Column 1: Name" with a header
            // titled "Name".
            QString caption = tr("Column %1").arg(k + 1);
            const QString title = FromStd(table_.Field(0, k)).simplified();
            if (titled && !title.isEmpty()) caption += QStringLiteral(": ") + title;
            box->addItem(caption, static_cast<int>(k));
        }
    }
    // With no single name column the split item is sought; if it was not added, findData gives -1
    // and Column 1 is chosen.
    const int nameChoice = selected.Name >= 0 ? selected.Name : kSplitNamesChoice;
    name_->setCurrentIndex(std::max(0, name_->findData(nameChoice)));
    // An ID column that is not offered falls to item 0, "(none)"; a score column falls to Column
    // 1.
    id_->setCurrentIndex(std::max(0, id_->findData(selected.ID)));
    score_->setCurrentIndex(std::max(0, score_->findData(selected.Score)));
    loading_ = wasLoading;
}

TGradeImportOptions TImportGradesDlg::ChosenOptions() const {
    TGradeImportOptions options;
    options.Grade = grade_->currentData().toInt();
    if (options.Grade == kNewGradeChoice) {
        options.NewGrade = newGrade_->text().trimmed().toStdString();
        if (options.NewGrade.empty())
            throw TGradeImportError("Type the name of the new grade.");
    }
    if (const QString outOf = outOf_->text().trimmed(); !outOf.isEmpty()) {
        // An empty field leaves Points at its default; "0", "-3" and NaN fail the "> 0" test,
        // while "12.5" passes.
        double points = 0;
        if (!TryParseReal(outOf.toStdString(), points) || !(points > 0))
            throw TGradeImportError("What the scores are out of must be a number above 0.");
        options.Points = points;
    }
    options.HasHeader = header_->isChecked();
    // With the split choice only First and Last are set, and Name keeps its default.
    if (name_->currentData().toInt() == kSplitNamesChoice) {
        options.Columns.First = splitNames_.First;
        options.Columns.Last = splitNames_.Last;
    } else {
        options.Columns.Name = name_->currentData().toInt();
    }
    options.Columns.ID = id_->currentData().toInt();
    options.Columns.Score = score_->currentData().toInt();
    options.Overwrite = overwrite_->isChecked();
    options.AddMissing = addMissing_->isChecked();
    return options;
}

// Every failure becomes the summary's text: nothing may leave the change handler.
void TImportGradesDlg::UpdatePlan() {
    // Cleared first so any failure leaves an empty plan and an empty preview.
    plan_ = {};
    bool importable = false;
    try {
        // Before Load there is no book: the summary keeps its text and OK stays disabled.
        if (book_ != nullptr) {
            plan_ = PlanGradeImport(*book_, table_, ChosenOptions());
            // A plan that only keeps or skips rows cannot be accepted.
            importable = plan_.Count(TImportOutcome::Written) > 0;
            summary_->setText(SummaryOf(plan_));
        }
    } catch (const std::exception& error) {
        // Cleared again because SummaryOf may throw after the plan was assigned.
        plan_ = {};
        summary_->setText(QString::fromUtf8(error.what()));
    }
    FillPreview();
    if (ok_) ok_->setEnabled(importable);
}

// One line per row of the file: what it holds, the student it matched and how, and what it
// writes or why not.
void TImportGradesDlg::FillPreview() {
    // clear() also drops the header labels, so they are set again on each refill.
    preview_->clear();
    preview_->setColumnCount(pcCount);
    preview_->setHorizontalHeaderLabels({tr("Line"), tr("Name in the file"), tr("ID"),
                                         tr("Score"), tr("Student"), tr("Matched by"),
                                         tr("Result")});
    preview_->setRowCount(static_cast<int>(plan_.Rows.size()));
    int r = 0;
    // Rows exist only in a plan made with a book, so *book_ is only dereferenced after Load.
    for (const TGradeImportRow& row : plan_.Rows) {
        const QStringList cells = {QString::number(row.Line),
                                   FromStd(row.Name),
                                   FromStd(row.ID),
                                   FromStd(row.Score),
                                   StudentText(*book_, row),
                                   row.AddsStudent ? tr("added") : QString::fromLatin1(StudentMatchName(row.Match)),
                                   ResultText(row)};
        for (int c = 0; c < pcCount; ++c) preview_->setItem(r, c, new QTableWidgetItem(cells[c]));
        ++r;
    }
    preview_->resizeColumnsToContents();
}

// Returns either the plan's summary or the message of the last failure.
QString TImportGradesDlg::SummaryText() const { return summary_->text(); }

}  // namespace tq
