#pragma once
// What the editor's window tests share: a home folder of their own for every test (documents,
// the settings store, program-wide settings back at their start values), a started main
// window, and modal dialogs handled while a command runs.

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>
#include <vector>

#include "editor_settings.h"
#include "fixtures/test_home.h"
#include "gbglobals.h"
#include "main_window.h"

// A home of the test's own (see tq::fixtures::TTestHome) with an empty "Documents" folder, and
// the editor's own settings back at their start values.
class TTestHome : public tq::fixtures::TTestHome {
  public:
    TTestHome() : documentsMade_(MakeFolder(QStringLiteral("Documents"))) {
        tq::ProgramEditorSettings() = tq::EditorSettings();
    }

    bool IsValid() const { return tq::fixtures::TTestHome::IsValid() && documentsMade_; }

  private:
    bool documentsMade_;
};

// The editor's main window, shown, with its first gradebook chosen (the first argument when
// it names a gradebook, else an "Untitled" one).
inline std::unique_ptr<tq::TGradebookForm> StartEditor(const QStringList& arguments = {}) {
    auto form = std::make_unique<tq::TGradebookForm>(arguments);
    form->show();
    const bool chosen =
        QTest::qWaitFor([&] { return form->windowTitle() != QStringLiteral("Tallyquill"); }, 5000);
    if (!chosen) qWarning("the first gradebook was not chosen");
    return form;
}

using TDialogHandler = std::function<void(QWidget*)>;

// Runs `run`; the modal dialogs it shows go to `handlers` in turn, and each is closed after its
// handler when it is still open. Returns how many dialogs were handled.
inline int HandleDialogs(const std::function<void()>& run, std::vector<TDialogHandler> handlers) {
    std::size_t handled = 0;
    QPointer<QWidget> last;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == last || handled == handlers.size()) return;
        last = modal;
        handlers[handled++](modal);
        if (last && last->isVisible()) last->close();
    });
    poll.start(10);
    run();
    return static_cast<int>(handled);
}
