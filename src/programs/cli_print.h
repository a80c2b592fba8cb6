#pragma once
// tallyquill report --print: the prepared report sent to the print system.

#include <ostream>

#include "cli.h"

namespace tq {

class TPreparedReport;

// Sends `report` as PDF to the printer and with the copies the options name, the job named
// after the book and the template; says which queue took it on `out` unless --quiet. Throws
// TSpoolError when it did not reach a queue.
void PrintReport(const TPreparedReport& report, const TCliArguments& args, std::ostream& out);

}  // namespace tq
