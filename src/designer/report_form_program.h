#pragma once
// The report designer program: the application, its windows and the event loop.

namespace tq {

// Starts the report designer with the program's command line (an optional template path);
// returns its exit code.
int RunReportDesigner(int argc, char** argv);

}  // namespace tq
