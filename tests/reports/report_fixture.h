#pragma once
// Small gradebooks built in code for the report tests.

#include <QList>
#include <QPair>
#include <memory>
#include <string>
#include <vector>

#include "dataset.h"
#include "fixtures/book_builders.h"
#include "gb_reports.h"
#include "gradebook.h"

namespace tq {

inline TGrade& AddGrade(TGradebookData& book, const std::string& name, double points = 20,
                        int category = 0) {
    TGrade& added =
        fixtures::AddGrade(book, {.Name = name, .Points = points, .Category = category});
    book.PadAllEntries();
    return added;
}

inline TStudent& AddStudent(TGradebookData& book, const std::string& name,
                            const std::vector<std::string>& entries = {}) {
    TStudent& added = fixtures::AddStudent(book, {.Name = name, .Entries = entries});
    book.PadAllEntries();
    return added;
}

using fixtures::AddCategory;

// The (student, grade) positions of every row of a dataset, from Init to its end.
inline QList<QPair<int, int>> Walk(TGBReports& reports, const char* dataset) {
    TReportDataset* source = reports.Report().FindDataset(QLatin1String(dataset));
    QList<QPair<int, int>> rows;
    source->Init();
    // A bound far above any test book, so that a dataset that never ends fails instead of hanging.
    for (int n = 0; !source->Eof() && n < 1000; ++n) {
        rows.append({reports.Cursor.CurrentStudent, reports.Cursor.CurrentGrade});
        source->Next();
    }
    return rows;
}

}  // namespace tq
