// Gradebook: the gradebook editor. The command line is a gradebook path, optionally followed
// by "Find" and three integers that locate a problem in it, or "--version".

#include <QGuiApplication>

#include "editor_program.h"
#include "program_version.h"

int main(int argc, char* argv[]) {
    if (tq::AnswerVersionRequest(argc, argv, "Gradebook")) return 0;
    // Desktops find the program's icon and name through its desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.brackenridge.tallyquill.Gradebook"));
    return tq::RunGradebookEditor(argc, argv);
}
