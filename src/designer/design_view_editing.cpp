// Editing a framed text's lines in place: a text box over the object, opened by a double
// click; its result is one undoable step.

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <algorithm>
#include <cmath>
#include <utility>

#include "design_view.h"

namespace tq {

namespace {

// The box is never smaller than this, whatever the object's size.
constexpr int kMinEditorWidth = 120;
constexpr int kMinEditorLines = 3;

QFont MemoFont(const TMemoView& memo, const QFont& fallback) {
    QFont font = memo.FontName.isEmpty() ? fallback : QFont(memo.FontName);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(PointsToUnits(memo.FontSize)))));
    font.setBold(memo.FontStyle & kFontBold);
    font.setItalic(memo.FontStyle & kFontItalic);
    font.setUnderline(memo.FontStyle & kFontUnderline);
    return font;
}

// The lines of a text box's text; an empty box has none.
QStringList LinesOf(const QString& text) {
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

}  // namespace

void TGRDesignView::EditTextInPlace(TMemoView& memo) {
    FinishTextEdit(true);
    if (!page_ || page_->IndexOf(&memo) < 0) return;
    auto* editor = new QPlainTextEdit(this);
    editor->setObjectName(QStringLiteral("InPlaceEditor"));
    editor->setFrameShape(QFrame::Box);
    editor->setFont(MemoFont(memo, font()));
    editor->setPlainText(memo.Lines.join(QLatin1Char('\n')));
    editor->setTabChangesFocus(true);
    const int lineHeight = editor->fontMetrics().lineSpacing();
    QRect area = memo.Rect().normalized();
    area.setWidth(std::max(area.width(), kMinEditorWidth));
    area.setHeight(std::max(area.height(), lineHeight * kMinEditorLines + 8));
    editor->setGeometry(area.intersected(rect()).isEmpty() ? area : area.intersected(rect()));
    editor->selectAll();
    editor->installEventFilter(this);
    textEditor_ = editor;
    editedMemo_ = &memo;
    editor->show();
    editor->setFocus(Qt::OtherFocusReason);
}

void TGRDesignView::FinishTextEdit(bool keep) {
    if (!textEditor_) return;
    QPlainTextEdit* editor = std::exchange(textEditor_, nullptr);
    TMemoView* memo = std::exchange(editedMemo_, nullptr);
    editor->removeEventFilter(this);
    const QStringList lines = LinesOf(editor->toPlainText());
    editor->hide();
    editor->deleteLater();
    // The object may have gone meanwhile (undo, another page).
    if (!keep || !page_ || page_->IndexOf(memo) < 0 || memo->Lines == lines) return;
    BeginPageEdit();
    TakeDamagedArea();
    memo->Lines = lines;
    RedrawDamagedArea();
    RefreshCache(memo->ExtendedRegion());
    MarkModified();
    EndPageEdit(tr("Edit Text"));
    emit OnSelectionChanged();
}

// Enter starts a new line; Ctrl+Enter keeps the text, Escape drops it; leaving the box (a
// click elsewhere) keeps it, unless the focus only went to the box's own context menu.
bool TGRDesignView::eventFilter(QObject* watched, QEvent* event) {
    if (!textEditor_ || watched != textEditor_) return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (key->key() == Qt::Key_Escape) {
            FinishTextEdit(false);
            return true;
        }
        if (enter && (key->modifiers() & Qt::ControlModifier)) {
            FinishTextEdit(true);
            return true;
        }
    } else if (event->type() == QEvent::FocusOut &&
               static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        FinishTextEdit(true);
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace tq
