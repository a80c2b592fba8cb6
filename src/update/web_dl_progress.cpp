/*
 * Builds the update check's dialogs in code with fixed pixel geometry, and formats the byte counts
 * a download shows. SetUpWindow gives every window its title, frame flags and font. The progress
 * and wait windows are also made modal, fixed-size and centred through SetUpWaitingWindow. Before
 * a transfer, a TWebDlProgress is reset with Load and tied to that transfer with Attach, and
 * ShowProgress updates it while the transfer runs. Cancel, Escape and the close request all abort
 * that transfer.
 */
#include "web_dl_progress.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "web_file_info.h"
#include "web_transfer.h"

namespace tq {

namespace {

// A dialog border without title-bar buttons, the component's font, centred on the screen.
void SetUpWindow(QDialog& window, const QString& title, const QFont& font) {
    window.setWindowTitle(title);
    // CustomizeWindowHint with only the title hint leaves the frame without close, minimise or
    // maximise buttons.
    window.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    window.setFont(font);
}

QRect ScreenArea(const QWidget& window) {
    // A window not yet placed on a screen falls back to the primary one, and to a 1024 by 768 area
    // when there is no screen at all.
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

void CentreOnScreen(QWidget& window) {
    // Uses the window's current size, so it must follow setFixedSize: a 272 by 123 window on a
    // 1920 by 1080 area at the origin gets its top left at 824, 478.
    window.move(ScreenArea(window).center() - window.rect().center());
}

// The modal windows that wait for a transfer.
void SetUpWaitingWindow(QDialog& window, const QString& title, const QFont& font, QSize size) {
    SetUpWindow(window, title, font);
    window.setModal(true);
    window.setCursor(Qt::WaitCursor);
    window.setFixedSize(size);
    CentreOnScreen(window);
}

QLabel* CentredLabel(QWidget* parent, const QRect& bounds, const QString& name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(bounds);
    return label;
}

}  // namespace

QString FormatThousands(qint64 value) {
    QString digits = QString::number(value);
    const qsizetype firstDigit = value < 0 ? 1 : 0;
    // Inserts a comma every three digits from the right and stops before the sign: 1234567 gives
    // 1,234,567 and -1234 gives -1,234.
    for (qsizetype at = digits.size() - 3; at > firstDigit; at -= 3) {
        digits.insert(at, QLatin1Char(','));
    }
    return digits;
}

QString ProgressText(qint64 received, qint64 total) {
    if (total < 0) return QStringLiteral("%1 bytes received.").arg(FormatThousands(received));
    return QStringLiteral("%1 of %2 bytes received.")
        .arg(FormatThousands(received), FormatThousands(total));
}

// ---- Download Progress

TWebDlProgress::TWebDlProgress(TWebFileInfo* wfi, QWidget* parent) : QDialog(parent), wfi_(wfi) {
    setObjectName(QStringLiteral("WebDlProgress"));
    lblDownloading_ = CentredLabel(this, {2, 10, 268, 18}, QStringLiteral("lblDownloading"));
    pbarProgress_ = new QProgressBar(this);
    pbarProgress_->setObjectName(QStringLiteral("pbarProgress"));
    pbarProgress_->setGeometry(36, 40, 200, 14);
    pbarProgress_->setRange(0, 100);
    pbarProgress_->setValue(0);
    pbarProgress_->setTextVisible(false);
    lblProgress_ = CentredLabel(this, {2, 60, 268, 22}, QStringLiteral("lblProgress"));
    btnCancel_ = new QPushButton(tr("&Cancel"), this);
    btnCancel_->setObjectName(QStringLiteral("btnCancel"));
    btnCancel_->setGeometry(102, 94, 68, 22);
    btnCancel_->setCursor(Qt::ArrowCursor);
    connect(btnCancel_, &QPushButton::clicked, this, &TWebDlProgress::btnCancelClick);
    // Runs last, so the window is centred at its fixed 272 by 123 size.
    SetUpWaitingWindow(*this, tr("Download Progress"), wfi_->UIFont(), {272, 123});
}

void TWebDlProgress::Load(const QString& caption) {
    lblDownloading_->setText(caption);
    lblProgress_->clear();
    pbarProgress_->setValue(0);
    // Clears an earlier Cancel, so the same window can serve another transfer.
    cancelled_ = false;
}

void TWebDlProgress::Attach(TWebTransfer* transfer) { transfer_ = transfer; }

void TWebDlProgress::ShowProgress(qint64 received, qint64 total) {
    lblProgress_->setText(ProgressText(received, total));
    if (total <= 0) return;
    // 512 of 2048 bytes gives 25, and the clamp holds a count beyond the announced total at 100.
    const qint64 percent = std::clamp<qint64>(received * 100 / total, 0, 100);
    pbarProgress_->setValue(std::max(pbarProgress_->value(), static_cast<int>(percent)));
}

void TWebDlProgress::btnCancelClick() {
    cancelled_ = true;
    // transfer_ is a QPointer, so it is null once the transfer object is gone, and Cancel then
    // only sets the flag.
    if (transfer_) transfer_->Abort(kAbortedOnRequest, kAbortedStatus);
}

// The window is not closed here; RunTransfer closes it when the transfer reports finished.
void TWebDlProgress::reject() { btnCancelClick(); }

// ---- Please Wait

TPleaseWaitWindow::TPleaseWaitWindow(const QString& message, const QFont& font, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("PleaseWaitWindow"));
    message_ = CentredLabel(this, {0, 27, 232, 23}, QStringLiteral("MessageLabel"));
    message_->setText(message);
    SetUpWaitingWindow(*this, tr("Please Wait"), font, {240, 100});
}

// ---- Read Me

TReadMeWindow::TReadMeWindow(const QString& text, const QFont& font, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("ReadMeWindow"));
    SetUpWindow(*this, tr("Read Me"), font);
    setModal(true);
    const QRect screen = ScreenArea(*this);
    // Four fifths of the available area: 1920 by 1080 gives a 1536 by 864 window, a 1511 by 764
    // memo and the OK button at 734, 788.
    const int width = screen.width() * 4 / 5;
    const int height = screen.height() * 4 / 5;
    setFixedSize(width, height);
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("Memo"));
    memo_->setReadOnly(true);
    memo_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo_->setGeometry(10, 10, width - 25, height - 100);
    memo_->setPlainText(text);
    okButton_ = new QPushButton(tr("&OK"), this);
    okButton_->setObjectName(QStringLiteral("OKBtn"));
    okButton_->setDefault(true);
    okButton_->setGeometry(width / 2 - 34, height - 76, 100, 28);
    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
    CentreOnScreen(*this);
}

// ---- No Update Found

TNoUpdateWindow::TNoUpdateWindow(const QFont& font, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("NoUpdateWindow"));
    SetUpWindow(*this, tr("No Update Found"), font);
    // Each window deletes itself when closed, and ShowNoUpdateWindow closes any earlier one before
    // it makes a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(250, 100);
    panel_ = CentredLabel(this, rect(), QStringLiteral("Panel"));
    panel_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel_->setText(tr("The program is up to date"));
    // The label covers the whole window, so a click anywhere on it reaches this filter.
    panel_->installEventFilter(this);
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &QWidget::close);
    timer_->start(kCloseAfterMs);
    CentreOnScreen(*this);
}

bool TNoUpdateWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == panel_ && event->type() == QEvent::MouseButtonRelease) {
        close();
        // Returning true consumes the release, so the label gets no further handling of it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace tq
