#pragma once
// Output of prepared reports without a dialog: painting pages on a paged device, and PDF.

#include <QString>
#include <vector>

class QIODevice;
class QPagedPaintDevice;

namespace tq {

class TPreparedReport;

// Paints the pages of `order` (indices) one per device page; the painter maps design units to
// the device's `resolution` (dots per inch). Throws TReportError.
void PaintPages(QPagedPaintDevice& device, const TPreparedReport& report,
                const std::vector<int>& order, int resolution);

// Writes every page as a PDF document. Throws TReportError.
void WritePdf(const TPreparedReport& report, QIODevice& device);
// The same into a file, atomically: a failed write leaves the previous file untouched.
void WritePdfFile(const TPreparedReport& report, const QString& path);

}  // namespace tq
