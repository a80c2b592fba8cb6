#include "editor_program.h"

#include <QApplication>
#include <exception>

#include "main_window.h"
#include "prompter.h"

namespace tq {

namespace {

// The last line of defence behind the commands' own error handling: an error that still
// escapes an event handler is shown, and the program goes on with the teacher's work instead
// of ending.
class TGradebookApplication : public QApplication {
  public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& error) {
            Prompter().Error(QString::fromUtf8(error.what()));
        }
        return false;
    }
};

}  // namespace

int RunGradebookEditor(int argc, char** argv) {
    TGradebookApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Brackenridge"));
    QApplication::setApplicationName(QStringLiteral("Tallyquill"));
    TGradebookForm form(QApplication::arguments().mid(1));
    form.show();
    return QApplication::exec();
}

}  // namespace tq
