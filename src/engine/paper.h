#pragma once
// The engine's printer: its paper list, its margins and the installed printers.

#include <QMargins>
#include <QString>
#include <QStringList>
#include <vector>

namespace tq {

// A paper of the printer: portrait width and height in design units; Code is the paper's
// Windows code (1 Letter, 9 A4, ...), kCustomPaper for the custom size.
struct TPaperSize {
    int Code = 0;
    QString Name;
    int Width = 0;
    int Height = 0;
};

// The current printer's papers, ending with the custom size. Without a printer, a standard
// list (Letter, Legal, Executive, Tabloid, A3, A4, A5, B5).
std::vector<TPaperSize> PaperSizes();
// The paper of `code` in PaperSizes(); false when the printer has no such paper.
bool FindPaperSize(int code, TPaperSize* paper);

QStringList InstalledPrinters();
// The printer reports are printed on; empty for the system's default printer.
QString CurrentPrinter();
void SetCurrentPrinter(const QString& name);

// The printer's own margins in design units, used on the sides where a page keeps no margin
// of its own. A quarter inch on each side when there is no printer.
QMargins PrinterMargins();

}  // namespace tq
