// Gradebook: the gradebook editor. The command line is a gradebook path, optionally followed
// by "Find" and three integers that locate a problem in it.

#include "editor_program.h"

int main(int argc, char* argv[]) { return tq::RunGradebookEditor(argc, argv); }
