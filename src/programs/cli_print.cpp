/*
 * Renders the prepared report to PDF in an in-memory buffer, hands the bytes to the print spooler
 * with the printer, copies and job title from the options, and then tells which printer and job
 * took it.
 */
#include "cli_print.h"

#include <QBuffer>
#include <filesystem>

#include "prepared_report.h"
#include "print_spooler.h"
#include "report_output.h"

namespace tq {
namespace {

// "sample.gbd: progress.tqr", as the print queue lists the job.
std::string JobTitle(const TCliArguments& args) {
    const auto name = [](const std::string& path) {
        return std::filesystem::path(path).filename().string();
    };
    // Operand 1 is the book and operand 0 the template, so the book's file name comes first; only
    // file names are used, without their folders.
    return name(args.Operands[1]) + ": " + name(args.Operands[0]);
}

}  // namespace

void PrintReport(const TPreparedReport& report, const TCliArguments& args, std::ostream& out) {
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    WritePdf(report, pdf);
    TSpoolRequest request;
    request.Printer = args.Printer.value_or(std::string());
    request.Copies = static_cast<int>(args.Copies.value_or(1));
    request.Title = JobTitle(args);
    const QByteArray& data = pdf.data();
    const TSpoolResult sent =
        SpoolPdf(std::string_view(data.constData(), static_cast<std::size_t>(data.size())),
                 request);
    if (args.Quiet) return;
    out << "Sent " << report.PageCount() << (report.PageCount() == 1 ? " page" : " pages")
        << " to printer " << sent.Printer << " as job " << sent.JobId;
    if (request.Copies > 1) out << ", " << request.Copies << " copies";
    out << '\n';
}

}  // namespace tq
