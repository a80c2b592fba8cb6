// The designer window's format and edit commands, and the toolbars following the selection.

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolButton>
#include <QUndoStack>

#include "gb_reports.h"
#include "report_form.h"
#include "report_form_icons.h"
#include "report_options_dialog.h"

namespace tq {

namespace {

// Typed font sizes outside this range are ignored like text that is no number.
constexpr int kMinFontSize = 1;
constexpr int kMaxFontSize = 999;

// Replaces the bits under mask with those of value and keeps the rest. Example: field 0b1011, mask
// 0b0110, value 0b0100 gives 0b1101.
void SetBits(int& field, int mask, int value) { field = (field & ~mask) | (value & mask); }

// Object names switched together when the view can frame. Menu items and toolbar widgets are mixed
// freely, since SetCommandsEnabled resolves each name either way.
const QStringList kFrameCommands = {
    QStringLiteral("FrameTopBtn"),          QStringLiteral("FrameLeftBtn"),
    QStringLiteral("FrameBottomBtn"),       QStringLiteral("FrameRightBtn"),
    QStringLiteral("FrameAllBtn"),          QStringLiteral("FrameNoneBtn"),
    QStringLiteral("FrameWidthEdit"),       QStringLiteral("FrameColorPanel"),
    QStringLiteral("BGColorPanel"),         QStringLiteral("StretchAllBtn"),
    QStringLiteral("StretchHorzBtn"),       QStringLiteral("StretchVertBtn"),
    QStringLiteral("ConstrainBtn"),         QStringLiteral("StretchAllItem"),
    QStringLiteral("StretchHorzItem"),      QStringLiteral("StretchVertItem"),
    QStringLiteral("ConstrainSelectedItem")};

// Names must match object names exactly, case included ("wordwrapbtn"). A name that matches
// nothing is skipped without notice.
const QStringList kTextCommands = {
    QStringLiteral("FontNameCombo"),     QStringLiteral("FontSizeCombo"),
    QStringLiteral("FontColorPanel"),    QStringLiteral("BoldBtn"),
    QStringLiteral("ItalicBtn"),         QStringLiteral("UnderlineBtn"),
    QStringLiteral("BoldItem"),          QStringLiteral("ItalicItem"),
    QStringLiteral("UnderlineItem"),     QStringLiteral("LeftJustifyBtn"),
    QStringLiteral("CenterJustifyBtn"),  QStringLiteral("RightJustifyBtn"),
    QStringLiteral("TopJustifyBtn"),     QStringLiteral("VCenterJustifyBtn"),
    QStringLiteral("BottomJustifyBtn"),  QStringLiteral("LeftJustifyItem"),
    QStringLiteral("CenterJustifyItem"), QStringLiteral("RightJustifyItem"),
    QStringLiteral("TopJustifyItem"),    QStringLiteral("VCenterJustifyItem"),
    QStringLiteral("BottomJustifyItem"), QStringLiteral("RotateBtn"),
    QStringLiteral("wordwrapbtn"),       QStringLiteral("RotatedItem"),
    QStringLiteral("WrappedItem")};

// Enabled only while something is selected.
const QStringList kSelectionCommands = {
    QStringLiteral("BringToFrontItem"), QStringLiteral("SendToBackItem"),
    QStringLiteral("ToFrontBtn"),       QStringLiteral("ToBackBtn"),
    QStringLiteral("CutItem"),          QStringLiteral("CopyItem"),
    QStringLiteral("CutBtn"),           QStringLiteral("CopyBtn"),
    QStringLiteral("DeleteItem")};

const QStringList kPasteCommands = {QStringLiteral("PasteItem"), QStringLiteral("PasteBtn")};

// Enabled only when the view reports a single object.
const QStringList kSingleObjectCommands = {QStringLiteral("SelectFieldBtn"),
                                           QStringLiteral("AppendFieldBtn")};

}  // namespace

// ---- applying values to the selection

TMemoView* TTQLReportForm::TopSelectedMemo() const {
    TView* top = preview_->TopSelected();
    // Only a memo counts. Any other kind of view on top yields null, which blocks every format
    // command.
    return top && top->Kind() == TViewKind::vkMemo ? static_cast<TMemoView*>(top) : nullptr;
}

// False while syncing_, so change signals that SyncControls sets off in the combos and edits don't
// come back as format commands.
bool TTQLReportForm::CanFormat() const { return !syncing_ && TopSelectedMemo() != nullptr; }

void TTQLReportForm::ApplyToSelection(const QString& undoText,
                                      const TGRDesignView::TTextAction& action, bool dropFocus,
                                      bool typing) {
    // applying_ covers only the view call. Selection and modification signals emitted during it
    // skip their focus grab and resync, and the single SyncControls below refreshes the toolbars
    // afterwards.
    applying_ = true;
    preview_->ApplyToSelection(undoText, action, typing);
    applying_ = false;
    if (dropFocus) setFocus();
    SyncControls();
    // Marked modified even when the action changed no value.
    Report().SetModified(true);
}

void TTQLReportForm::ToggleFontStyle(int bit) {
    const TMemoView* top = TopSelectedMemo();
    if (!top) return;
    // Unlike the others, this does not check CanFormat. The new state comes from the top selected
    // memo and is applied to all: if the top memo is bold, every selected memo loses bold.
    const bool on = (top->FontStyle & bit) == 0;
    ApplyToSelection(
        QStringLiteral("Font Style"),
        [bit, on](TMemoView& memo) { SetBits(memo.FontStyle, bit, on ? bit : 0); }, true);
}

void TTQLReportForm::SetHorizontalAlignment(int value) {
    if (!CanFormat()) return;
    ApplyToSelection(
        QStringLiteral("Alignment"),
        [value](TMemoView& memo) { SetBits(memo.Alignment, kAlignHorzMask, value); }, true);
}

void TTQLReportForm::SetVerticalAlignment(int value) {
    if (!CanFormat()) return;
    ApplyToSelection(
        QStringLiteral("Alignment"),
        [value](TMemoView& memo) { SetBits(memo.Alignment, kAlignVertMask, value); }, true);
}

void TTQLReportForm::ToggleRotation() {
    if (!CanFormat()) return;
    // Rotation and word wrap likewise follow the top memo's state, forcing all selected memos to
    // the opposite value.
    const int value = TopSelectedMemo()->Rotated() ? 0 : kAlignRotated;
    ApplyToSelection(
        QStringLiteral("Rotation"),
        [value](TMemoView& memo) { SetBits(memo.Alignment, kAlignRotated, value); }, true);
}

void TTQLReportForm::ToggleWordWrap() {
    if (!CanFormat()) return;
    const int value = TopSelectedMemo()->WordWrap() ? 0 : kMemoWordWrap;
    ApplyToSelection(
        QStringLiteral("Word Wrap"),
        [value](TMemoView& memo) { SetBits(memo.Flags, kMemoWordWrap, value); }, true);
}

void TTQLReportForm::ToggleFrameSide(int bit) {
    if (!CanFormat()) return;
    // XOR flips one side of the top memo's frame, and the result is set on every selected memo.
    // Example: top|left toggled with left leaves top only.
    SetFrameSides((TopSelectedMemo()->FrameSides & kFrameAll) ^ bit);
}

void TTQLReportForm::SetFrameSides(int sides) {
    if (!CanFormat()) return;
    ApplyToSelection(
        QStringLiteral("Borders"),
        [sides](TMemoView& memo) { SetBits(memo.FrameSides, kFrameAll, sides); }, true);
}

void TTQLReportForm::SetFrameWidth(int width) {
    if (!CanFormat()) return;
    ApplyToSelection(
        QStringLiteral("Border Width"), [width](TMemoView& memo) { memo.FrameWidth = width; },
        false, true);
}

void TTQLReportForm::ChooseFrameColor() {
    if (!CanFormat()) return;
    // An invalid colour means Cancel: nothing changes and no undo step is recorded.
    const QColor color = ChooseColor(TopSelectedMemo()->FrameColor);
    if (!color.isValid()) return;
    ApplyToSelection(
        QStringLiteral("Border Color"), [color](TMemoView& memo) { memo.FrameColor = color; },
        true);
}

void TTQLReportForm::ChooseFillColor() {
    if (!CanFormat()) return;
    const QColor start = TopSelectedMemo()->FillColor;
    // A memo without a fill colour starts the dialog at white.
    const QColor color = ChooseColor(start.isValid() ? start : QColor(Qt::white));
    if (!color.isValid()) return;
    ApplyToSelection(
        QStringLiteral("Background Color"), [color](TMemoView& memo) { memo.FillColor = color; },
        true);
}

void TTQLReportForm::ChooseFontColor() {
    if (!CanFormat()) return;
    const QColor color = ChooseColor(TopSelectedMemo()->FontColor);
    if (!color.isValid()) return;
    ApplyToSelection(
        QStringLiteral("Font Color"), [color](TMemoView& memo) { memo.FontColor = color; }, true);
}

void TTQLReportForm::FontNameChosen(const QString& name) {
    if (!CanFormat()) return;
    ApplyToSelection(
        QStringLiteral("Font"), [name](TMemoView& memo) { memo.SetFontName(name); }, true);
    // The default for new objects is cut to kMaxFontNameLength.
    preview_->SetDefaultFontName(name.left(kMaxFontNameLength));
}

void TTQLReportForm::FontSizeTyped(const QString& text) {
    if (!CanFormat()) return;
    bool number = false;
    // Surrounding spaces are trimmed, so "12 " gives 12. Empty text, "abc", "0" or "1000" change
    // nothing.
    const int size = text.trimmed().toInt(&number);
    if (!number || size < kMinFontSize || size > kMaxFontSize) return;
    // Typing goes on in the box: the focus stays there.
    ApplyToSelection(
        QStringLiteral("Font Size"), [size](TMemoView& memo) { memo.FontSize = size; }, false,
        true);
    preview_->SetDefaultFontSize(size);
}

void TTQLReportForm::FrameTextTyped(const QString& text) {
    if (!CanFormat()) return;
    // The whole memo text becomes this one line; any further lines are dropped.
    ApplyToSelection(
        QStringLiteral("Text"), [text](TMemoView& memo) { memo.Lines = QStringList{text}; }, false,
        true);
}

// ---- fields

void TTQLReportForm::OpenFieldMenu(bool append, const QPoint& globalPosition) {
    appendFieldMode_ = append;
    // popup returns at once; the mode is kept in appendFieldMode_ until InsertField runs for the
    // chosen entry.
    fieldMenu_->popup(globalPosition);
}

void TTQLReportForm::PreviewSelectField(TMemoView* memo) {
    if (!memo) return;
    // The memo's position, in view coordinates, places the menu at its top-left corner on screen.
    OpenFieldMenu(false, preview_->mapToGlobal(QPoint(memo->x, memo->y)));
}

void TTQLReportForm::InsertField(const QString& caption) {
    if (syncing_ || !TopSelectedMemo()) return;
    // Ampersands in the menu caption are removed: "&Name" becomes "[Name]".
    const QString field =
        QLatin1Char('[') + QString(caption).remove(QLatin1Char('&')) + QLatin1Char(']');
    const bool append = appendFieldMode_;
    ApplyToSelection(
        QStringLiteral("Insert Field"),
        [field, append](TMemoView& memo) {
            // No lines, or one empty line, counts as empty; the field then replaces the text even
            // in append mode. Otherwise append adds a space and the field to the last line:
            // "Total" becomes "Total [Name]".
            const bool empty =
                memo.Lines.isEmpty() || (memo.Lines.size() == 1 && memo.Lines.front().isEmpty());
            if (!append || empty) {
                memo.Lines = QStringList{field};
            } else {
                memo.Lines.last() += QLatin1Char(' ') + field;
            }
        },
        false);
}

// ---- order, bands and options

void TTQLReportForm::BringToFront() {
    TReportPage* page = preview_->Page();
    if (!page || !preview_->HasSelection()) return;
    preview_->BeginPageEdit();
    // Pointers, not indices, are collected, because each Move shifts indices; IndexOf finds the
    // current one.
    std::vector<const TView*> selected;
    for (int i = 0; i < page->Count(); ++i) {
        if (page->Object(i).Selected) selected.push_back(&page->Object(i));
    }
    // Taken in list order, the selected objects keep their order among themselves.
    for (const TView* view : selected) page->Move(page->IndexOf(view), page->Count() - 1);
    page->ReorderObjects();
    // One undo step with this name covers everything since BeginPageEdit.
    preview_->EndPageEdit(QStringLiteral("Bring to Front"));
    RedrawPage();
}

void TTQLReportForm::SendToBack() {
    TReportPage* page = preview_->Page();
    if (!page || !preview_->HasSelection()) return;
    preview_->BeginPageEdit();
    int position = page->Count() - 1;
    // Walking from the end: a selected object moves to 0 and position stays, because the next
    // object has shifted into it. step caps the loop at Count passes, so the moved objects
    // gathered at the front are never reached again. Example: A B* C D* becomes D A B C, then B D
    // A C.
    for (int step = page->Count(); step > 0 && position >= 0; --step) {
        if (page->Object(position).Selected) {
            page->Move(position, 0);
        } else {
            --position;
        }
    }
    page->ReorderObjects();
    preview_->EndPageEdit(QStringLiteral("Send to Back"));
    RedrawPage();
}

void TTQLReportForm::RedrawPage() {
    preview_->RedrawAll();
    SyncControls();
}

void TTQLReportForm::StretchSelection(int sides) {
    TReportPage* page = preview_->Page();
    if (!page) return;
    page->LinkObjectsToBands();
    ApplyToSelection(
        QStringLiteral("Stretch to Band"),
        [this, sides](TMemoView& memo) { preview_->StretchToBand(memo, sides); }, false);
}

void TTQLReportForm::ConstrainSelection() {
    // Without a CanFormat check; each selected memo is confined by the report, and all changes
    // form one undo step.
    ApplyToSelection(
        QStringLiteral("Constrain to Band"),
        [this](TMemoView& memo) {
            QRect rect = memo.Rect();
            Report().ConfineToBand(rect);
            memo.SetRect(rect);
        },
        false);
}

void TTQLReportForm::ConstrainAll() {
    preview_->BeginPageEdit();
    preview_->ConstrainAllObjects();
    preview_->EndPageEdit(QStringLiteral("Constrain All"));
    // Goes around ApplyToSelection, so it marks the report modified and resyncs through RedrawPage
    // itself.
    Report().SetModified(true);
    RedrawPage();
}

// Everything the dialog and the constraining after it change is one undoable step.
void TTQLReportForm::ReportOptions(int tab) {
    optionsDlg_->StartTab = tab;
    optionsDlg_->SetNewReportMode(false);
    preview_->BeginPageEdit();
    const bool accepted = optionsDlg_->ShowReportOptions(Report());
    if (accepted) {
        preview_->ConstrainAllObjects();
        Report().AssignBandSources();
    }
    // Closed whether or not the dialog was accepted, so the edit begun above always ends. On
    // Cancel nothing else happens; on acceptance the view returns to page 0 and redraws.
    preview_->EndPageEdit(QStringLiteral("Report Options"));
    if (!accepted) return;
    ShowPage(0);
    preview_->RedrawAll();
}

// ---- clipboard

void TTQLReportForm::CutCommand() {
    // Each clipboard command does nothing when the view cannot act, matching the enabled states
    // SyncEnabledState sets.
    if (preview_->HasSelection()) preview_->CutSelection();
}

void TTQLReportForm::CopyCommand() {
    if (preview_->HasSelection()) preview_->CopySelection();
}

void TTQLReportForm::PasteCommand() {
    if (preview_->CanPaste()) preview_->PasteClipboard();
}

void TTQLReportForm::DeleteCommand() {
    if (preview_->HasSelection()) preview_->DeleteSelection();
}

// ---- the toolbars following the selection

void TTQLReportForm::PreviewSelectionChanged() {
    SyncControls();
    if (!applying_) setFocus();
}

void TTQLReportForm::SyncControls() {
    // syncing_ is restored, not cleared, so a call made while it is already raised, as during
    // FirstShowing, leaves it raised.
    const bool wasSyncing = syncing_;
    syncing_ = true;
    SyncEnabledState();
    // Only the top selected memo drives the controls. With nothing selected, or a non-memo on top,
    // only the frame text box is cleared and the other controls keep their last values.
    const TMemoView* memo = preview_->SelectedCount() > 0 ? TopSelectedMemo() : nullptr;
    if (memo) {
        SyncFormat(*memo);
    } else {
        frameTextEdit_->clear();
    }
    statusBar()->update();
    syncing_ = wasSyncing;
}

void TTQLReportForm::SyncEnabledState() {
    SetCommandsEnabled(kFrameCommands, preview_->CanFrame());
    SetCommandsEnabled(kTextCommands, preview_->CanFormatText());
    SetCommandsEnabled(kSelectionCommands, preview_->HasSelection());
    SetCommandsEnabled(kPasteCommands, preview_->CanPaste());
    SetCommandsEnabled(kSingleObjectCommands, preview_->HasSingleObject());
}

void TTQLReportForm::ShowSwatch(QToolButton* panel, const QColor& color) {
    panel->setIcon(SwatchIcon(color));
}

void TTQLReportForm::SyncFormat(const TMemoView& memo) {
    SetChecked(QStringLiteral("FrameTopBtn"), memo.FrameSides & kFrameTop);
    SetChecked(QStringLiteral("FrameLeftBtn"), memo.FrameSides & kFrameLeft);
    SetChecked(QStringLiteral("FrameBottomBtn"), memo.FrameSides & kFrameBottom);
    SetChecked(QStringLiteral("FrameRightBtn"), memo.FrameSides & kFrameRight);
    frameWidthEdit_->setValue(memo.FrameWidth);
    ShowSwatch(frameColorPanel_, memo.FrameColor);
    ShowSwatch(bgColorPanel_, memo.FillColor);
    // findText gives -1 for an unknown font, and index -1 selects no entry.
    fontNameCombo_->setCurrentIndex(fontNameCombo_->findText(memo.FontName));
    // A font this computer lacks is chosen in no entry but still named, greyed.
    fontNameCombo_->setPlaceholderText(memo.FontName);
    const QString size = QString::number(memo.FontSize);
    const int sizeEntry = fontSizeCombo_->findText(size);
    if (sizeEntry >= 0) {
        fontSizeCombo_->setCurrentIndex(sizeEntry);
    } else if (fontSizeCombo_->currentText() != size) {
        fontSizeCombo_->setEditText(size);
    }
    ShowSwatch(fontColorPanel_, memo.FontColor);
    const std::pair<const char*, int> styles[] = {
        {"Bold", kFontBold}, {"Italic", kFontItalic}, {"Underline", kFontUnderline}};
    for (const auto& [name, bit] : styles) {
        SetChecked(QLatin1String(name) + QStringLiteral("Btn"), memo.FontStyle & bit);
        SetChecked(QLatin1String(name) + QStringLiteral("Item"), memo.FontStyle & bit);
    }
    // Compared exactly after masking: at most one of the three entries is checked, and none when
    // the value matches no entry. The vertical group works the same way.
    const int horizontal = memo.Alignment & kAlignHorzMask;
    const std::pair<const char*, int> horizontals[] = {{"LeftJustify", kAlignLeft},
                                                       {"RightJustify", kAlignRight},
                                                       {"CenterJustify", kAlignCenter}};
    for (const auto& [name, value] : horizontals) {
        SetChecked(QLatin1String(name) + QStringLiteral("Btn"), horizontal == value);
        SetChecked(QLatin1String(name) + QStringLiteral("Item"), horizontal == value);
    }
    const int vertical = memo.Alignment & kAlignVertMask;
    const std::pair<const char*, int> verticals[] = {{"TopJustify", kAlignTop},
                                                     {"VCenterJustify", kAlignVCenter},
                                                     {"BottomJustify", kAlignBottom}};
    for (const auto& [name, value] : verticals) {
        SetChecked(QLatin1String(name) + QStringLiteral("Btn"), vertical == value);
        SetChecked(QLatin1String(name) + QStringLiteral("Item"), vertical == value);
    }
    SetChecked(QStringLiteral("RotateBtn"), memo.Rotated());
    SetChecked(QStringLiteral("RotatedItem"), memo.Rotated());
    SetChecked(QStringLiteral("wordwrapbtn"), memo.WordWrap());
    SetChecked(QStringLiteral("WrappedItem"), memo.WordWrap());
    const QString firstLine = memo.Lines.isEmpty() ? QString() : memo.Lines.front();
    // Only the first line is shown. It is written only when it differs, so the box's own typing,
    // which triggers this sync through FrameTextTyped, does not reset the caret.
    if (frameTextEdit_->text() != firstLine) frameTextEdit_->setText(firstLine);
}

}  // namespace tq
