#pragma once
// Handles the next modal dialog of a test as soon as it shows, so a test can drive a real
// modal loop without blocking.

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <functional>

class TModalHandler {
  public:
    explicit TModalHandler(std::function<void(QWidget*)> handle) : handle_(std::move(handle)) {
        // The timer is the connection's context: once the handler is gone, so is the polling,
        // and a dialog that never showed fails only the test that waited for it.
        QObject::connect(&poll_, &QTimer::timeout, &poll_, [this] { HandleModal(); });
        poll_.start(10);
    }
    TModalHandler(const TModalHandler&) = delete;
    TModalHandler& operator=(const TModalHandler&) = delete;

    // Whether a modal dialog showed and was handled.
    bool Ran() const { return ran_; }

  private:
    void HandleModal() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        poll_.stop();
        ran_ = true;
        QPointer<QWidget> guard(modal);
        handle_(modal);
        // A failed check must not leave the test waiting on the dialog.
        if (auto* dialog = qobject_cast<QDialog*>(guard.data()); dialog && dialog->isVisible())
            dialog->reject();
    }

    std::function<void(QWidget*)> handle_;
    QTimer poll_;
    bool ran_ = false;
};
