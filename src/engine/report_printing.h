#pragma once
// Printing prepared reports on the system's printers through its print dialog, and preparation
// with a progress window that can be cancelled. Linked into a program, this part also tells
// the engine about the installed printers: their papers and margins.

#include <QStringList>

#include "report_builder.h"

class QPrinter;
class QWidget;

namespace tq {

class TReport;
class TPreparedReport;

// The names of the installed printers.
QStringList InstalledPrinters();

// Which pages to print, counted from 1 (ToPage 0 means the last page), and how many copies.
struct TPrintJob {
    int FromPage = 1;
    int ToPage = 0;
    int Copies = 1;
    bool Collate = true;
};

// Prints on a printer that is set up; copies the printer cannot make itself are made by
// printing the pages again (in sets when collated). Throws TReportError.
void PrintPages(const TPreparedReport& report, QPrinter& printer, const TPrintJob& job);
// The printer reports go to: the engine's current printer, else the system's default. It is
// kept for the whole run (made again when the current printer changes), so that what is chosen
// in its setup and print dialogs stays chosen.
QPrinter& ReportPrinter();
// Shows the system print dialog with 1 copy, collated, pages 1 to the last and page ranges
// allowed, then prints the chosen pages. False when the dialog was cancelled or printing
// failed (the failure is shown in an error box).
bool PrintWithDialog(const TPreparedReport& report, QWidget* parent);

// Prepares the report; a progress window appears when it takes a while, and its Cancel button
// stops the preparation. A failure is shown in an error box ("The report cannot be prepared").
TPrepareResult PrepareWithProgress(TReport& report, QWidget* parent);

}  // namespace tq
