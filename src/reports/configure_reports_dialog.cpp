/*
 * A dialog that edits a copy of the report list. Execute copies list_.Items into copy_, the
 * buttons add, remove and reorder entries in the copy, and only OK writes it back to list_ and
 * saves it through store_. copy_.Selected tracks the current entry. Every change ends in Refill,
 * which rebuilds the list box from the copy as full paths or display names and reselects that
 * entry. Cancel leaves list_ untouched.
 */
#include "configure_reports_dialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "file_dialogs.h"
#include "help.h"
#include "settings_store.h"

namespace tq {

namespace {

QPushButton* AddButton(QWidget* parent, QLayout* layout, const QString& objectName,
                       const QString& text) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    // Not auto-default, so Enter goes to OK, the one default button.
    button->setAutoDefault(false);
    layout->addWidget(button);
    return button;
}

}  // namespace

TConfigureReportsDlg::TConfigureReportsDlg(TGBReportList& list, TSettingsStore& store,
                                           QWidget* parent)
    : QDialog(parent), list_(list), store_(store) {
    setObjectName(QStringLiteral("ConfigureReportsDlg"));
    setWindowTitle(QStringLiteral("Configure Reports"));
    SetHelpContext(this, kConfigureReportsHelpContext);

    auto* group = new QGroupBox(QStringLiteral("Report Name Display Option"), this);
    group->setObjectName(QStringLiteral("DisplayOptionGroup"));
    auto* groupRow = new QHBoxLayout(group);
    display_ = new QButtonGroup(group);
    const QStringList options = {QStringLiteral("Full path names"),
                                 QStringLiteral("Titles or short file names")};
    for (int i = 0; i < options.size(); ++i) {
        auto* option = new QRadioButton(options[i], group);
        option->setObjectName(i == rdFullPaths ? QStringLiteral("FullPathRadio")
                                               : QStringLiteral("DisplayNameRadio"));
        // Button ids equal the option index, so checkedId() can be compared with rdFullPaths.
        display_->addButton(option, i);
        groupRow->addWidget(option);
    }
    groupRow->addStretch(1);
    display_->button(rdFullPaths)->setChecked(true);
    connect(display_, &QButtonGroup::idClicked, this, [this] { Refill(); });

    listBox_ = new QListWidget(this);
    listBox_->setObjectName(QStringLiteral("ReportListBox"));
    listBox_->setMinimumSize(420, 180);
    // A row of -1, as when the box has no current item, is ignored so it never wipes the saved
    // selection.
    connect(listBox_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) copy_.Selected = row;
    });

    auto* middle = new QHBoxLayout;
    middle->addWidget(listBox_, 1);
    middle->addWidget(BuildSideButtons());

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(middle, 1);
    layout->addWidget(BuildButtonRow());
}

QWidget* TConfigureReportsDlg::BuildSideButtons() {
    auto* panel = new QWidget(this);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    connect(AddButton(panel, column, QStringLiteral("AddBtn"), QStringLiteral("&Add")),
            &QPushButton::clicked, this, &TConfigureReportsDlg::AddReport);
    connect(AddButton(panel, column, QStringLiteral("RemoveBtn"), QStringLiteral("&Remove")),
            &QPushButton::clicked, this, &TConfigureReportsDlg::RemoveReport);
    connect(AddButton(panel, column, QStringLiteral("UpBtn"), QStringLiteral("Move &Up")),
            &QPushButton::clicked, this, &TConfigureReportsDlg::MoveUp);
    connect(AddButton(panel, column, QStringLiteral("DownBtn"), QStringLiteral("Move &Down")),
            &QPushButton::clicked, this, &TConfigureReportsDlg::MoveDown);
    column->addStretch(1);
    return panel;
}

QWidget* TConfigureReportsDlg::BuildButtonRow() {
    auto* box = new QDialogButtonBox(this);
    auto* ok = box->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setDefault(true);
    auto* cancel = box->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    auto* help = box->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
    help->setObjectName(QStringLiteral("HelpBtn"));
    // The copy is applied and saved before accept(), so the caller sees the new list when Execute
    // returns true.
    connect(ok, &QPushButton::clicked, this, [this] {
        ApplyList();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] {
        // help_ may be unset, and then Help does nothing.
        if (help_) help_->ShowContext(kConfigureReportsHelpContext);
    });
    return box;
}

bool TConfigureReportsDlg::Execute() {
    // Each Execute starts from the current list with nothing selected, discarding the edits of an
    // earlier cancelled run.
    LoadList();
    return exec() == QDialog::Accepted;
}

void TConfigureReportsDlg::LoadList() {
    copy_.Items = list_.Items;
    copy_.Selected = -1;
    Refill();
}

void TConfigureReportsDlg::ApplyList() {
    list_.Items = copy_.Items;
    list_.Touch();
    list_.SaveReportList(store_);
}

void TConfigureReportsDlg::SetDisplay(TReportNameDisplay display) {
    // display must be one of the two button ids, since button() gives null for any other id.
    display_->button(display)->setChecked(true);
    Refill();
}

void TConfigureReportsDlg::Refill() {
    const bool fullPaths = display_->checkedId() == rdFullPaths;
    // Saved before clear() so the rebuilt box gets the same row back; -1 leaves no row selected.
    const int selected = copy_.Selected;
    listBox_->clear();
    listBox_->addItems(fullPaths ? copy_.Items : copy_.ReportDisplayNames());
    listBox_->setCurrentRow(selected);
}

void TConfigureReportsDlg::SelectEntry(int index) {
    // Out-of-range indexes are ignored; otherwise the row change sets copy_.Selected through
    // currentRowChanged.
    if (index >= 0 && index < copy_.Items.size()) listBox_->setCurrentRow(index);
}

void TConfigureReportsDlg::AddReport() {
    TFileDialogRequest request;
    request.Title = QStringLiteral("Select Report");
    request.Filter = QStringLiteral("Tallyquill Reports|*.tqr");
    request.DefaultExtension = QStringLiteral("tqr");
    request.MustExist = true;
    const TFileDialogResult chosen = FileDialogs().GetOpenFileName(request);
    if (!chosen.Accepted()) return;
    // Stored with native separators, because the full-path display shows each string exactly as
    // stored.
    copy_.Items << QDir::toNativeSeparators(chosen.FileName);
    // The new entry, last in the list, becomes the selection.
    copy_.Selected = static_cast<int>(copy_.Items.size()) - 1;
    Refill();
}

void TConfigureReportsDlg::RemoveReport() {
    if (copy_.Selected < 0 || copy_.Selected >= copy_.Items.size()) return;
    copy_.Items.removeAt(copy_.Selected);
    // Nothing is selected after a removal, so a second Remove click does nothing.
    copy_.Selected = -1;
    Refill();
}

void TConfigureReportsDlg::MoveUp() { SwapSelected(-1); }

void TConfigureReportsDlg::MoveDown() { SwapSelected(1); }

// Swaps the selected entry with its neighbour `offset` away, which must exist.
void TConfigureReportsDlg::SwapSelected(int offset) {
    const int from = copy_.Selected;
    const int to = from + offset;
    // At either end the move is ignored: Move Up on row 0 gives to = -1, and with nothing selected
    // from is -1.
    if (from < 0 || to < 0 || to >= copy_.Items.size()) return;
    copy_.Items.swapItemsAt(from, to);
    // The selection follows the moved entry, so repeated clicks keep moving the same entry.
    copy_.Selected = to;
    Refill();
}

}  // namespace tq
