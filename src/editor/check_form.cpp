/*
 * Shows the outcome of CheckGradebook as four read-only counters above a list of problems, and
 * lets the user pick one problem to go to. LoadCheck fills the counters and list, and it must run
 * before the dialog is shown; ShowCheck does both steps. Find or a double-click copies the
 * selected problem's finder into chosen_ and accepts the dialog. After done clears the list and
 * the finders, chosen_ is all that remains, and ShowCheck reports whether it was set.
 */
#include "check_form.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "gradebook.h"
#include "help.h"

namespace tq {

namespace {

constexpr int kWidth = 646;
constexpr int kHeight = 300;
// Used both for the Description column's initial width and in showEvent to work out how much width
// remains for Severity.
constexpr int kDescriptionWidth = 500;
constexpr int kDescriptionColumn = 0;
constexpr int kSeverityColumn = 1;

}  // namespace

TCheckForm::TCheckForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CheckForm"));
    setWindowTitle(tr("Check Results"));
    SetHelpContext(this, kCheckHelpContext);

    auto* counters = new QGridLayout;
    // Each counter takes one grid column, with its caption in row 0 and its read-only edit in row
    // 1.
    errors_ = AddCounter(tr("Errors"), QStringLiteral("ErrorsEdit"), counters, 0);
    warnings_ = AddCounter(tr("Warnings"), QStringLiteral("WarningsEdit"), counters, 1);
    entries_ = AddCounter(tr("Grade Entries"), QStringLiteral("EntriesEdit"), counters, 2);
    blanks_ = AddCounter(tr("Blank Entries"), QStringLiteral("BlanksEdit"), counters, 3);

    results_ = new QTreeWidget(this);
    results_->setObjectName(QStringLiteral("ResultsList"));
    results_->setHeaderLabels({tr("Description"), tr("Severity")});
    results_->setRootIsDecorated(false);
    results_->setUniformRowHeights(true);
    results_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    results_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Without a stretching last section, the Severity column keeps whatever width showEvent gives
    // it.
    results_->header()->setStretchLastSection(false);
    results_->setColumnWidth(kDescriptionColumn, kDescriptionWidth);
    connect(results_, &QTreeWidget::itemDoubleClicked, this, [this] { FindSelected(); });

    CreateButtons();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(findButton_);
    buttons->addWidget(closeButton_);
    buttons->addWidget(helpButton_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(counters);
    layout->addWidget(results_, 1);
    layout->addLayout(buttons);
    resize(kWidth, kHeight);
}

QLineEdit* TCheckForm::AddCounter(const QString& label, const QString& objectName,
                                  QGridLayout* grid, int column) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(objectName);
    edit->setReadOnly(true);
    auto* caption = new QLabel(label, this);
    caption->setBuddy(edit);
    grid->addWidget(caption, 0, column);
    grid->addWidget(edit, 1, column);
    return edit;
}

void TCheckForm::CreateButtons() {
    findButton_ = new QPushButton(tr("&Find"), this);
    findButton_->setObjectName(QStringLiteral("FindBtn"));
    // Enter runs FindSelected; Close and Help are not auto-default, so they do not take Enter when
    // they have focus.
    findButton_->setDefault(true);
    closeButton_ = new QPushButton(tr("&Close"), this);
    closeButton_->setObjectName(QStringLiteral("CloseBtn"));
    closeButton_->setAutoDefault(false);
    helpButton_ = new QPushButton(tr("&Help"), this);
    helpButton_->setObjectName(QStringLiteral("HelpBtn"));
    helpButton_->setAutoDefault(false);
    connect(findButton_, &QPushButton::clicked, this, [this] { FindSelected(); });
    // Closing only rejects, so chosen_ keeps the empty value LoadCheck gave it and ShowCheck
    // returns false.
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::reject);
    connect(helpButton_, &QPushButton::clicked, this, [this] { ShowHelp(); });
}

void TCheckForm::SetHelpSystem(THelpSystem* help) {
    help_ = help;
    if (help_) help_->InstallHelpKey(this);
}

void TCheckForm::LoadCheck(TGradebookData& book) {
    // Clears any pick from an earlier run so that it cannot be reported again.
    chosen_.reset();
    const TCheckResult result = CheckGradebook(book);
    errors_->setText(QString::number(result.Errors));
    warnings_->setText(QString::number(result.Warnings));
    entries_->setText(QString::number(result.Entries));
    blanks_->setText(QString::number(result.Blanks));
    FillResults(result);
    // Starts the dialog as rejected, so closing it without Find counts as a cancel.
    setResult(QDialog::Rejected);
}

bool TCheckForm::ShowCheck(TGradebookData& book) {
    LoadCheck(book);
    exec();
    return chosen_.has_value();
}

void TCheckForm::FillResults(const TCheckResult& result) {
    results_->clear();
    finders_.clear();
    QList<QTreeWidgetItem*> lines;
    for (const TCheckProblem& problem : result.Problems) {
        auto* line = new QTreeWidgetItem({QString::fromStdString(problem.Message),
                                          QString::fromLatin1(SeverityText(problem.Severity))});
        // The row stores its problem's index into finders_; for example, the third problem gets 2
        // and finders_[2]. Both are filled in the same loop and cleared together, which keeps them
        // in step.
        line->setData(kDescriptionColumn, Qt::UserRole, static_cast<int>(finders_.size()));
        finders_.push_back(problem.Finder);
        lines << line;
    }
    results_->addTopLevelItems(lines);
}

// Without a selected line the window stays open.
void TCheckForm::FindSelected() {
    const QList<QTreeWidgetItem*> selected = results_->selectedItems();
    if (selected.isEmpty()) return;
    const int index = selected.front()->data(kDescriptionColumn, Qt::UserRole).toInt();
    // The selection mode is single, so the front item is the only selected row.
    chosen_ = finders_.at(static_cast<std::size_t>(index));
    accept();
}

void TCheckForm::ShowHelp() {
    if (help_) help_->ShowContext(kCheckHelpContext);
}

void TCheckForm::done(int result) {
    // The base class runs first. The list rows and finders are then released, while chosen_
    // survives for ShowCheck to read.
    QDialog::done(result);
    results_->clear();
    finders_.clear();
}

// Centred on the screen; "Severity" takes the width "Description" leaves.
void TCheckForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (const QScreen* screen = this->screen()) {
        // Moves the dialog so that the centre of its rectangle sits at the centre of the screen's
        // available area.
        move(screen->availableGeometry().center() - rect().center());
    }
    // For example, a 630-pixel list leaves 630 - 500 - 4 = 126 pixels. Severity takes that width,
    // or the header's size hint if the hint is larger, so the column is never narrower than its
    // heading.
    const int rest = results_->width() - kDescriptionWidth - 4;
    results_->setColumnWidth(kSeverityColumn,
                             std::max(rest, results_->header()->sectionSizeHint(kSeverityColumn)));
}

}  // namespace tq
