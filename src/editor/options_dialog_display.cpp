// The Display page of the Options dialog and the look of the dialog itself: flat or raised
// toolbars, flat or raised table headers, hints, the display font with its chooser, and the
// program preferences shown as check boxes.

#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "editor_settings.h"
#include "grade_dialog.h"
#include "help.h"
#include "options_dialog.h"
#include "options_dialog_table.h"

namespace tq {

namespace {

// Help context numbers for the page and its controls; the three program preference boxes further
// down pass 0 instead.
constexpr int kDisplayContext = 28;
constexpr int kFlatToolbarsContext = 42;
constexpr int kTables3DContext = 43;
constexpr int kShowHintsContext = 44;
constexpr int kChangeFontContext = 679;
constexpr int kFontSampleContext = 680;
// The size list holds each whole point size from 8 to 12, so an item's index is its size minus
// kSmallestFontSize: 11 points is index 3. Load and ChosenFont both rely on this.
constexpr int kSmallestFontSize = 8;
constexpr int kLargestFontSize = 12;

}  // namespace

// ---- font chooser

TFontChooserDlg::TFontChooserDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FontChooserDlg"));
    setWindowTitle(tr("Font"));
    setModal(true);
    fontCombo_ = new QFontComboBox(this);
    fontCombo_->setObjectName(QStringLiteral("FontCombo"));
    // Only families that support the Latin writing system are offered.
    fontCombo_->setWritingSystem(QFontDatabase::Latin);
    sizeCombo_ = new QComboBox(this);
    sizeCombo_->setObjectName(QStringLiteral("FontSizeCombo"));
    for (int size = kSmallestFontSize; size <= kLargestFontSize; ++size) {
        sizeCombo_->addItem(QString::number(size));
    }
    QPushButton* ok = dlg::Named(new QPushButton(tr("&OK"), this), QStringLiteral("OKBtn"), 0);
    // Pressing Enter in the chooser accepts it.
    ok->setDefault(true);
    QPushButton* cancel =
        dlg::Named(new QPushButton(tr("&Cancel"), this), QStringLiteral("CancelBtn"), 0);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* fields = new QFormLayout;
    fields->addRow(tr("&Font:"), fontCombo_);
    fields->addRow(tr("&Size:"), sizeCombo_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
}

void TFontChooserDlg::Load(const QFont& font) {
    fontCombo_->setCurrentFont(font);
    // Sizes outside the list are clamped to the nearest end so an item can be selected: a 14-point
    // font shows as 12, a 6-point one as 8. QFont::pointSize gives -1 for a font sized in pixels,
    // which also lands on 8.
    const int size = std::clamp(font.pointSize(), kSmallestFontSize, kLargestFontSize);
    sizeCombo_->setCurrentIndex(size - kSmallestFontSize);
}

QFont TFontChooserDlg::ChosenFont() const {
    // Only the family and the size are taken. With no size selected the index is -1 and the max
    // turns it into 0, giving 8 points.
    return QFont(fontCombo_->currentFont().family(),
                 kSmallestFontSize + std::max(sizeCombo_->currentIndex(), 0));
}

// ---- the page

void TOptionsDlg::CreateDisplayPage() {
    QWidget* page = CreatePage(tr("Display"), kDisplayContext);
    // Creates a check box on the page and names it with its help context.
    const auto box = [&](const QString& caption, const QString& objectName, int context) {
        return dlg::Named(new QCheckBox(caption, page), objectName, context);
    };
    flatToolbars_ =
        box(tr("Flat Toolbars"), QStringLiteral("FlatToolbarsBox"), kFlatToolbarsContext);
    tables3D_ = box(tr("3D Tables"), QStringLiteral("Tables3DBox"), kTables3DContext);
    showHints_ = box(tr("Show Hints"), QStringLiteral("ShowHintsBox"), kShowHintsContext);

    // The sample label takes all spare width of the row, with the Change button at its right.
    auto* fontGroup = new QGroupBox(tr("Font"), page);
    fontSample_ = new QLabel(fontGroup);
    fontSample_->setObjectName(QStringLiteral("FontSample"));
    fontSample_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    fontSample_->setAlignment(Qt::AlignCenter);
    fontSample_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    SetHelpContext(fontSample_, kFontSampleContext);
    QPushButton* change = dlg::Named(new QPushButton(tr("Change"), fontGroup),
                                     QStringLiteral("FontChangeBtn"), kChangeFontContext);
    connect(change, &QPushButton::clicked, this, &TOptionsDlg::ChangeFont);
    auto* fontRow = new QHBoxLayout(fontGroup);
    fontRow->addWidget(fontSample_, 1);
    fontRow->addWidget(change);

    // These three boxes are created after the font group but only laid out below it, so their
    // order on the page comes from the loops further down.
    showWizard_ = box(tr("Show Wizard for New Gradebooks"), QStringLiteral("ShowWizardBox"), 0);
    startWithLast_ =
        box(tr("Start with Last Open Gradebook "), QStringLiteral("StartWithLastBox"), 0);
    darkenLines_ =
        box(tr("Darken every other line of the grade table"), QStringLiteral("DarkenLinesBox"), 0);

    auto* layout = new QVBoxLayout(page);
    for (QCheckBox* check : {flatToolbars_, tables3D_, showHints_}) layout->addWidget(check);
    layout->addWidget(fontGroup);
    for (QCheckBox* check : {showWizard_, startWithLast_, darkenLines_}) layout->addWidget(check);
    layout->addStretch();

    // One chooser is created here and reused by every Change; showing the sample now makes the
    // label display displayFont_ from the start.
    fontChooser_ = new TFontChooserDlg(this);
    ShowFontSample();
}

// The boxes show the settings, and the dialog takes their look.
void TOptionsDlg::LoadDisplay() {
    const EditorSettings& settings = ProgramEditorSettings();
    // NeverShowWizard and Tables2D are stored negated, so their boxes show the opposite value. The
    // Apply calls give the dialog's own toolbars, tables and hints the stored look before anything
    // is changed.
    showWizard_->setChecked(!settings.NeverShowWizard);
    showHints_->setChecked(settings.ShowHints);
    flatToolbars_->setChecked(settings.FlatToolbars);
    tables3D_->setChecked(!settings.Tables2D);
    startWithLast_->setChecked(settings.StartWithLast);
    ApplyToolbarLook(settings.FlatToolbars);
    ApplyTableLook(!settings.Tables2D);
    ApplyHints(settings.ShowHints);
}

// OK takes the look settings that changed and gives the dialog that look.
void TOptionsDlg::ApplyDisplay() {
    EditorSettings& settings = ProgramEditorSettings();
    if (flatToolbars_->isChecked() != settings.FlatToolbars) {
        settings.FlatToolbars = flatToolbars_->isChecked();
        ApplyToolbarLook(settings.FlatToolbars);
    }
    // Tables2D is stored negated, so the box and the setting disagree exactly when they are equal:
    // Tables2D false and the box unchecked gives false == false, and the setting becomes true with
    // the flat look applied.
    if (tables3D_->isChecked() == settings.Tables2D) {
        settings.Tables2D = !tables3D_->isChecked();
        ApplyTableLook(!settings.Tables2D);
    }
    if (showHints_->isChecked() != settings.ShowHints) {
        settings.ShowHints = showHints_->isChecked();
        ApplyHints(settings.ShowHints);
    }
}

// This box is read and set through these accessors rather than through ProgramEditorSettings.
bool TOptionsDlg::DarkenLines() const { return darkenLines_->isChecked(); }

void TOptionsDlg::SetDarkenLines(bool on) { darkenLines_->setChecked(on); }

// The chosen font stays, even when the dialog is cancelled afterwards.
void TOptionsDlg::ChangeFont() {
    // The chooser starts at the current font; cancelling it leaves displayFont_ unchanged.
    fontChooser_->Load(displayFont_);
    if (fontChooser_->exec() == QDialog::Accepted) SetDisplayFont(fontChooser_->ChosenFont());
}

void TOptionsDlg::SetDisplayFont(const QFont& font) {
    // Only family and point size are kept, so weight, italics and other attributes of the chosen
    // font are dropped.
    displayFont_ = QFont(font.family(), font.pointSize());
    ShowFontSample();
}

// "MS Sans Serif 11 Points", in that font.
void TOptionsDlg::ShowFontSample() {
    // The label is drawn in the font it names: family Sans at 10 points gives the text "Sans 10
    // Points" shown in that font.
    fontSample_->setFont(displayFont_);
    fontSample_->setText(displayFont_.family() + QLatin1Char(' ') +
                         QString::number(displayFont_.pointSize()) + tr(" Points"));
}

void TOptionsDlg::ApplyToolbarLook(bool flat) {
    // An auto-raised tool button is drawn flat until the mouse is over it.
    for (QToolButton* button : toolButtons_) button->setAutoRaise(flat);
}

void TOptionsDlg::ApplyTableLook(bool tables3D) {
    // The table titles and the headings of the Letters page follow the same setting: a raised
    // panel for 3D, no frame otherwise.
    for (TOptionTable* table : {categoryTable_, lettersTable_, numbersTable_}) {
        table->SetFixed3D(tables3D);
    }
    for (QLabel* heading : letterHeadings_) {
        heading->setFrameStyle(tables3D ? QFrame::Panel | QFrame::Raised : QFrame::NoFrame);
    }
}

void TOptionsDlg::ApplyHints(bool show) {
    // Hints are hidden by clearing the tooltips, while hints_ keeps the texts so they can be shown
    // again.
    for (const auto& [control, hint] : hints_) control->setToolTip(show ? hint : QString());
}

// Sizes that follow the dialog's font: the grade-name label, the tables' rows, the sample.
void TOptionsDlg::FitToFont() {
    const QFontMetrics metrics(gradeNameLabel_->font());
    // The trailing space in the measured text leaves a gap after the label.
    gradeNameLabel_->setFixedWidth(metrics.horizontalAdvance(tr("Grade Name ")));
    for (TOptionTable* table : {categoryTable_, lettersTable_, numbersTable_}) {
        table->FitToFont();
    }
    ShowFontSample();
}

}  // namespace tq
