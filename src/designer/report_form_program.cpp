#include "report_form_program.h"

#include <QApplication>

#include "report_form.h"

namespace tq {

int RunReportDesigner(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Brackenridge"));
    QApplication::setApplicationName(QStringLiteral("Tallyquill"));
    // The designer's title "Tallyquill Report Designer" heads its window and its messages; it
    // is not made the display name, which window systems would append to every window title.
    // The main window creates the report options dialog, the two debug windows and the print
    // options dialog, in this order.
    TTQLReportForm form(QApplication::arguments().mid(1));
    form.show();
    return QApplication::exec();
}

}  // namespace tq
