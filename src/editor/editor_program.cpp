#include "editor_program.h"

#include <QApplication>

#include "main_window.h"

namespace tq {

int RunGradebookEditor(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Brackenridge"));
    QApplication::setApplicationName(QStringLiteral("Tallyquill"));
    TGradebookForm form(QApplication::arguments().mid(1));
    form.show();
    return QApplication::exec();
}

}  // namespace tq
