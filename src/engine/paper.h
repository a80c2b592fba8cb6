#pragma once
// The engine's printer: its paper list and its margins.

#include <QMargins>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QPageSize;

namespace tq {

// A paper of the printer: portrait width and height in design units; Code is the paper's
// Windows code (1 Letter, 9 A4, ...), kCustomPaper for the custom size.
struct TPaperSize {
    int Code = 0;
    QString Name;
    int Width = 0;
    int Height = 0;
};

// The paper of a page size, with its Windows code.
TPaperSize PaperSizeOf(const QPageSize& size);
// The current printer's papers, ending with the custom size. Without a printer, a standard
// list (Letter, Legal, Executive, Tabloid, A3, A4, A5, B5).
std::vector<TPaperSize> PaperSizes();
// The paper of `code` in PaperSizes(); false when the printer has no such paper.
bool FindPaperSize(int code, TPaperSize* paper);

// What the engine knows of the installed printers, given a printer's name (empty for the
// system's default): its papers and its margins in design units, nothing when there is no such
// printer. Without a source (the command line) there are no printers.
struct TPrinterSource {
    std::function<std::optional<std::vector<TPaperSize>>(const QString& printer)> Papers;
    std::function<std::optional<QMargins>(const QString& printer)> Margins;
};
void SetPrinterSource(TPrinterSource source);

// The printer reports are printed on; empty for the system's default printer.
QString CurrentPrinter();
void SetCurrentPrinter(const QString& name);

// The printer's own margins in design units, used on the sides where a page keeps no margin
// of its own. A quarter inch on each side when there is no printer.
QMargins PrinterMargins();

}  // namespace tq
