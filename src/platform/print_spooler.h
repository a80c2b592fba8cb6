#pragma once
// Hands finished documents to the system's print spooler (CUPS) without any toolkit widgets,
// so that the command line prints as well as the desktop programs.

#include <stdexcept>
#include <string>
#include <string_view>

namespace tq {

struct TSpoolRequest {
    std::string Printer;  // the queue's name; empty for the default printer
    int Copies = 1;
    std::string Title;    // the job's name in the queue
};

struct TSpoolResult {
    std::string Printer;  // the queue that took the job
    int JobId = 0;
};

// Raised when the document did not reach a queue; the message says why and what to do.
class TSpoolError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Sends a PDF document as one job. A job the spooler refused part way is cancelled, so
// nothing half sent prints. Throws TSpoolError.
TSpoolResult SpoolPdf(std::string_view pdf, const TSpoolRequest& request);

}  // namespace tq
