#pragma once
// The editor program: the application, its main window and the event loop.

namespace tq {

// Starts the gradebook editor with the program's command line; returns its exit code.
int RunGradebookEditor(int argc, char** argv);

}  // namespace tq
