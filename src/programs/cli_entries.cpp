// tallyquill entries: every entry of the book in one of the printed forms.

#include "cli_internal.h"
#include "json_writer.h"
#include "text_table.h"

namespace tq {
namespace {

constexpr int kNameWidth = 40;
constexpr int kEntryWidth = 24;

// One inner array per student in book order, each holding that student's entry texts in grade
// order; EntryText takes the grade index first. A book with no students gives "[]".
void WriteEntriesJson(std::ostream& out, const TGradebookData& book, int form) {
    TJsonWriter json(out);
    json.BeginArray();
    for (int j = 0; j < book.Students.Count(); ++j) {
        json.BeginArray();
        for (int i = 0; i < book.Grades.Count(); ++i) json.String(book.EntryText(i, j, form));
        json.EndArray();
    }
    json.EndArray();
}

void PrintEntries(std::ostream& out, const TGradebookData& book, int form) {
    std::vector<TTextTable::Column> columns = {{"Student", TAlign::Left, kNameWidth}};
    for (const auto& grade : book.Grades)
        columns.push_back({grade->Name, TAlign::Left, kEntryWidth});
    TTextTable table(std::move(columns));
    std::vector<std::string> row;
    // row is reused: assign(1, name) clears it and starts each row with the student's name.
    for (int j = 0; j < book.Students.Count(); ++j) {
        row.assign(1, book.Students[j].Name);
        for (int i = 0; i < book.Grades.Count(); ++i) row.push_back(book.EntryText(i, j, form));
        table.AddRow(row);
    }
    table.Print(out);
}

}  // namespace

int RunEntries(const TCliArguments& args, std::ostream& out, std::ostream& err,
               const TCliEnvironment& environment) {
    RequireOperands(args, 2, "entries BOOK.gbd FORM [--json]");
    // FORM is checked before the book is opened, so a bad form fails without reading the file.
    const int form = ParseKind("FORM", args.Operands[1], kEntryFormNames);
    TLoadedBook loaded;
    if (const int code = OpenBook(args.Operands[0], args, err, environment, loaded);
        code != kExitOk)
        return code;
    if (args.Json)
        WriteEntriesJson(out, *loaded.Book, form);
    else
        PrintEntries(out, *loaded.Book, form);
    return kExitOk;
}

}  // namespace tq
