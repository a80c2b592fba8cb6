#pragma once
// Small gradebooks built in code for the report tests.

#include <QList>
#include <QPair>
#include <memory>
#include <string>
#include <vector>

#include "dataset.h"
#include "gb_reports.h"
#include "gradebook.h"

namespace tq {

inline TGrade& AddGrade(TGradebookData& book, const std::string& name, double points = 20,
                        int category = 0) {
    auto grade = std::make_unique<TGrade>();
    grade->Name = name;
    grade->Points = points;
    grade->CategoryIndex = category;
    TGrade& added = book.Grades.Add(std::move(grade));
    book.PadAllEntries();
    return added;
}

inline TStudent& AddStudent(TGradebookData& book, const std::string& name,
                            const std::vector<std::string>& entries = {}) {
    auto student = std::make_unique<TStudent>();
    student->Name = name;
    student->Entries = entries;
    TStudent& added = book.Students.Add(std::move(student));
    book.PadAllEntries();
    return added;
}

inline TCategory& AddCategory(TGradebookData& book, const std::string& name, double percent,
                              int dropLowest = 0) {
    auto category = std::make_unique<TCategory>();
    category->Name = name;
    category->Percent = percent;
    category->DropLowest = static_cast<std::int8_t>(dropLowest);
    return book.Categories.Add(std::move(category));
}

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
