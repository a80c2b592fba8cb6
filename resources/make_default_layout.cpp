// Writes "Default.cfg", the editor's standard menus and toolbar, to the path given on the
// command line, so Restore Default Menus and Toolbars brings back exactly the built-in layout.

#include <QString>
#include <iostream>

#include "action_bars.h"
#include "editor_commands.h"

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::cerr << "usage: tq_make_default_layout FILE\n";
        return 2;
    }
    QString error;
    if (!tq::WriteLayoutFile(QString::fromLocal8Bit(argv[1]), tq::GradebookLayout(), error)) {
        std::cerr << "Default.cfg could not be written: " << error.toStdString() << '\n';
        return 1;
    }
    return 0;
}
