#pragma once
// The update check's windows: "Download Progress" (TWebDlProgress) with its Cancel button,
// "Please Wait" while a page is read, "Read Me" showing plain release notes, and the
// self-closing "No Update Found". The wait and progress windows have no title-bar buttons,
// show the hourglass and close when their transfer ends.

#include <QDialog>
#include <QFont>
#include <QPointer>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace tq {

class TWebFileInfo;
class TWebTransfer;

// 1234567 gives "1,234,567".
QString FormatThousands(qint64 value);
// "1,234 of 5,678 bytes received.", or "1,234 bytes received." when no total was announced
// (a negative total).
QString ProgressText(qint64 received, qint64 total);

// "Download Progress": the caption, a bar that only moves forward, the bytes received, and
// Cancel, which aborts the transfer.
class TWebDlProgress : public QDialog {
    Q_OBJECT
  public:
    TWebDlProgress(TWebFileInfo* wfi, QWidget* parent);

    // Shows `caption` ("Downloading Update") and empties the progress.
    void Load(const QString& caption);
    // The transfer Cancel aborts; null for none.
    void Attach(TWebTransfer* transfer);
    // Shows the bytes received and moves the bar forward (never back); without a total above
    // 0 the bar stays where it is.
    void ShowProgress(qint64 received, qint64 total);
    bool Cancelled() const { return cancelled_; }

    // Marks the window cancelled and aborts the transfer.
    void btnCancelClick();
    // Escape and the window manager's close request cancel like the button.
    void reject() override;

    TWebFileInfo* FWFI() const { return wfi_; }
    QLabel* lblDownloading() const { return lblDownloading_; }
    QProgressBar* pbarProgress() const { return pbarProgress_; }
    QLabel* lblProgress() const { return lblProgress_; }
    QPushButton* btnCancel() const { return btnCancel_; }

  private:
    TWebFileInfo* wfi_;
    QLabel* lblDownloading_;
    QProgressBar* pbarProgress_;
    QLabel* lblProgress_;
    QPushButton* btnCancel_;
    QPointer<TWebTransfer> transfer_;
    bool cancelled_ = false;
};

// "Please Wait": one centred message ("Checking For Update..."); only the end of its transfer
// closes it.
class TPleaseWaitWindow : public QDialog {
    Q_OBJECT
  public:
    TPleaseWaitWindow(const QString& message, const QFont& font, QWidget* parent);
    void reject() override {}

    QLabel* MessageLabel() const { return message_; }

  private:
    QLabel* message_;
};

// "Read Me": the release notes in a word-wrapped, read-only memo and "&OK".
class TReadMeWindow : public QDialog {
    Q_OBJECT
  public:
    TReadMeWindow(const QString& text, const QFont& font, QWidget* parent);

    QPlainTextEdit* Memo() const { return memo_; }
    QPushButton* OKBtn() const { return okButton_; }

  private:
    QPlainTextEdit* memo_;
    QPushButton* okButton_;
};

// "No Update Found": a panel reading "The program is up to date"; a click on it or 5000 ms
// close the window, which then deletes itself.
class TNoUpdateWindow : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kCloseAfterMs = 5000;

    TNoUpdateWindow(const QFont& font, QWidget* parent);

    QLabel* Panel() const { return panel_; }
    QTimer* CloseTimer() const { return timer_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QLabel* panel_;
    QTimer* timer_;
};

}  // namespace tq
