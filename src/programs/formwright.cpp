// Formwright: the report designer. The command line is an optional report template path, or
// "--version".

#include <QGuiApplication>

#include "program_version.h"
#include "report_form_program.h"

int main(int argc, char* argv[]) {
    if (tq::AnswerVersionRequest(argc, argv, "Formwright")) return 0;
    // Desktops find the program's icon and name through its desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.brackenridge.tallyquill.Formwright"));
    return tq::RunReportDesigner(argc, argv);
}
