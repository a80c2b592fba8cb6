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
        Poll();
    }
    // Whether a modal dialog showed and was handled.
    bool Ran() const { return ran_; }

  private:
    void Poll() {
        QTimer::singleShot(10, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) return Poll();
            ran_ = true;
            QPointer<QWidget> guard(modal);
            handle_(modal);
            // A failed check must not leave the test waiting on the dialog.
            if (auto* dialog = qobject_cast<QDialog*>(guard.data());
                dialog && dialog->isVisible()) {
                dialog->reject();
            }
        });
    }

    std::function<void(QWidget*)> handle_;
    bool ran_ = false;
};
