#pragma once
// Preparation: walks the bands of a report over its datasets into prepared pages.
//
// Every page gets the overlay band, the page header at the top of its printable area and the
// page footer at the bottom. Between them run the master header, one master data band per row
// of the master dataset (with group header and footer around each run of rows whose group
// condition prints the same), the master footer and, at the end, the report summary. Bands
// that do not fit go to the next column or page, where the master and group headers marked for
// it are printed again. In a crosstab, the master bands are printed as rows of columns: the
// cross header, one cross data column per row of the cross dataset and the cross footer;
// columns that do not fit the page continue on further pages.

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

#include "prepared_report.h"

namespace tq {

class TReport;

struct TPrepareOptions {
    // Called as each page starts with the pass (1, or 2 of two) and the page number; returning
    // false cancels the preparation.
    std::function<bool(int pass, int pageNo)> OnProgress;
    // What [DATE] and [TIME] print; the current date and time when not valid.
    QDateTime Now;
    // A report growing beyond this many pages is stopped with an error.
    int MaxPages = 100000;
};

struct TPrepareResult {
    // The prepared report; null when the preparation was cancelled or failed.
    std::shared_ptr<TPreparedReport> Prepared;
    bool Cancelled = false;
    // Why the preparation failed (an error of the engine or of an event handler).
    QString Error;

    bool Ok() const { return Prepared != nullptr; }
};

// Prepares the report, in two passes when it needs the page total. Events of the report are
// called as the preparation reaches them; exceptions they throw end it
// with their message.
TPrepareResult PrepareReport(TReport& report, const TPrepareOptions& options = {});

}  // namespace tq
