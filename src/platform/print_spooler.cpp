/*
 * Prints a PDF through the CUPS client library as one job. SpoolPdf finds the named or default
 * destination, asks what it supports, creates a job carrying a copies option, sends the document
 * in one write and finishes it. Each CUPS allocation is held by a unique_ptr or a small owning
 * class, so it is freed when an error is thrown. Failures become TSpoolError with the printer's
 * name and the last CUPS error text, and a job that was created but not fully sent is cancelled
 * before the throw.
 */
#include "print_spooler.h"

#include <cups/cups.h>

#include <memory>

namespace tq {
namespace {

struct TDestinationFree {
    // cupsGetNamedDest returns a single destination, hence the count of 1.
    void operator()(cups_dest_t* destination) const { cupsFreeDests(1, destination); }
};
struct TDestinationInfoFree {
    void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};
using TDestination = std::unique_ptr<cups_dest_t, TDestinationFree>;
using TDestinationInfo = std::unique_ptr<cups_dinfo_t, TDestinationInfoFree>;

// The job's options, freed with the job request.
class TJobOptions {
  public:
    explicit TJobOptions(int copies) {
        // cupsAddOption grows the array and returns the new count; the copies go as decimal text,
        // for example 2 as "2".
        count_ = cupsAddOption(CUPS_COPIES, std::to_string(copies).c_str(), count_, &options_);
    }
    ~TJobOptions() { cupsFreeOptions(count_, options_); }
    TJobOptions(const TJobOptions&) = delete;
    TJobOptions& operator=(const TJobOptions&) = delete;

    int Count() const { return count_; }
    cups_option_t* Options() const { return options_; }

  private:
    int count_ = 0;
    cups_option_t* options_ = nullptr;
};

std::string LastError() {
    const char* text = cupsLastErrorString();
    // A null or empty error text is replaced, so no message ends with an empty reason.
    return text != nullptr && *text != '\0' ? text : "no reason given";
}

bool SchedulerAnswers() {
    constexpr int kTimeoutMilliseconds = 5000;
    // Opens a connection to the configured server and port with a 5 second timeout, only to tell
    // an absent scheduler from an unknown printer, and closes it at once.
    http_t* connection = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC,
                                      cupsEncryption(), 1, kTimeoutMilliseconds, nullptr);
    if (connection == nullptr) return false;
    httpClose(connection);
    return true;
}

TDestination FindDestination(const std::string& printer) {
    TDestination destination(cupsGetNamedDest(
        CUPS_HTTP_DEFAULT, printer.empty() ? nullptr : printer.c_str(), nullptr));
    if (destination) return destination;
    // The lookup says "not found" also when the scheduler is not there at all.
    if (!SchedulerAnswers())
        throw TSpoolError(std::string("The print system cannot be reached at ") + cupsServer() +
                          "; check that the CUPS scheduler is running.");
    if (printer.empty())
        throw TSpoolError("No default printer is set up; name a printer (lpstat -e lists them).");
    throw TSpoolError("There is no printer named \"" + printer + "\" (lpstat -e lists them).");
}

}  // namespace

TSpoolResult SpoolPdf(std::string_view pdf, const TSpoolRequest& request) {
    TDestination destination = FindDestination(request.Printer);
    // The resolved queue name, which for the default printer is the real queue name, used in every
    // later message and in the result.
    const std::string name = destination->name;
    const TDestinationInfo info(cupsCopyDestInfo(CUPS_HTTP_DEFAULT, destination.get()));
    if (!info)
        throw TSpoolError("The printer \"" + name + "\" cannot be asked what it supports (" +
                          LastError() + ").");
    const TJobOptions options(request.Copies);
    int job = 0;
    // On success CUPS writes the new job's id into `job`.
    if (cupsCreateDestJob(CUPS_HTTP_DEFAULT, destination.get(), info.get(), &job,
                          request.Title.c_str(), options.Count(),
                          options.Options()) != IPP_STATUS_OK)
        throw TSpoolError("The printer \"" + name + "\" did not take the job: " + LastError());

    // The final 1 marks this document as the job's last one.
    bool sent = cupsStartDestDocument(CUPS_HTTP_DEFAULT, destination.get(), info.get(), job,
                                      request.Title.c_str(), CUPS_FORMAT_PDF, 0, nullptr,
                                      1) == HTTP_STATUS_CONTINUE;
    // Because of the &&, nothing is written when starting the document failed.
    sent = sent && cupsWriteRequestData(CUPS_HTTP_DEFAULT, pdf.data(), pdf.size()) ==
                       HTTP_STATUS_CONTINUE;
    // Finishing also ends a document whose sending failed, so the connection is usable again.
    const bool finished =
        cupsFinishDestDocument(CUPS_HTTP_DEFAULT, destination.get(), info.get()) == IPP_STATUS_OK;
    if (!sent || !finished) {
        // The reason is read before cancelling, since the cancel call may replace the last error
        // text.
        const std::string reason = LastError();
        cupsCancelDestJob(CUPS_HTTP_DEFAULT, destination.get(), job);
        throw TSpoolError("The report could not be sent to the printer \"" + name + "\": " +
                          reason);
    }
    return {name, job};
}

}  // namespace tq
