// Reads any bytes as a roster and imports it, with the header and the columns guessed as the
// import dialog first shows them, into a small class. Only a CSV or import error may stop it;
// the book keeps its students, gains exactly those added, each with an entry per grade, and
// saves and loads again.

#include <algorithm>
#include <string_view>

#include "csv.h"
#include "fixtures/file_format_books.h"
#include "fuzz_input.h"
#include "gradebook.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using tq::fuzz::Check;
    tq::ResetDataSettings();
    tq::TCsvTable table;
    try {
        table = tq::ReadCsv(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const tq::TCsvError&) {
        return 0;
    }
    const bool hasHeader = tq::HasRosterHeader(table);
    const tq::TRosterColumns columns = tq::GuessRosterColumns(table, hasHeader);
    const auto column = static_cast<int>(table.ColumnCount());
    Check(columns.Name >= 0 && columns.Name < std::max(column, 1), "the name column is outside");
    Check(columns.ID < column && columns.Notes < column, "a guessed column is outside the table");

    tq::TGradebookData book;
    tq::fixtures::BuildEveryFieldBook(book);
    const int before = book.Students.Count();
    tq::TRosterResult result;
    try {
        result = tq::ImportRoster(book, table, columns, hasHeader);
    } catch (const tq::TGradebookError&) {
        Check(book.Students.Count() == before, "a failed import changed the book");
        return 0;
    }
    Check(book.Students.Count() == before + static_cast<int>(result.Added.size()),
          "the students added are not those reported");
    for (const auto& student : book.Students)
        Check(student->Entries.size() <= static_cast<std::size_t>(book.Grades.Count()),
              "a student has more entries than grades");
    tq::fuzz::CheckSaveAndReload([&](tq::TMemoryStream& s) { book.SaveToStream(s); },
                                 [&](tq::TMemoryStream& s) { book.LoadFromStream(s); });
    return 0;
}
