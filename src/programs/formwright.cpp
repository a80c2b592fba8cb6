// Formwright: the report designer. The command line is an optional report template path.

#include "report_form_program.h"

int main(int argc, char* argv[]) { return tq::RunReportDesigner(argc, argv); }
