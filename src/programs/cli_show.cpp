// tallyquill show: students with their averages, grades with their class averages.

#include "cli_internal.h"
#include "cli_show_json.h"
#include "text_table.h"

namespace tq {
namespace {

// kWideColumn is shared by the name and Options columns. kHeaderWidth is the width passed to
// MakeDisplayText for header lines.
constexpr int kWideColumn = 40;
constexpr int kHeaderWidth = 200;

// The sorts asked for, and only those, then fresh averages, labels and category totals.
// Without a sort the averages are still those the load computed (with the same settings), so
// computing them again would give the very same values: a large book skips that second pass.
void PrepareForShow(TGradebookData& book, const TCliArguments& args) {
    // The sort keys are passed through as byte values, and what each one means is left to OrderBy
    // and OrderGrades.
    if (args.SortStudents) book.Students.OrderBy(static_cast<std::uint8_t>(*args.SortStudents));
    if (args.SortGrades) book.OrderGrades(static_cast<std::uint8_t>(*args.SortGrades));
    // Either sort alone triggers the full recalculation.
    if (args.SortStudents || args.SortGrades) book.RecalcAll();
    AssignInitials(book.Students);
    AssignInitials(book.Grades);
    // Runs before both the text output and the JSON output, so the category figures they print are
    // current.
    book.ComputeCategoryTotals();
}

void PrintHeaderLine(std::ostream& out, const char* label, const std::string& text) {
    // An empty field prints no line at all. Any other field is passed through MakeDisplayText with
    // kHeaderWidth.
    if (!text.empty()) out << label << MakeDisplayText(text, kHeaderWidth).Text << '\n';
}

void PrintHeader(std::ostream& out, const TGradebookData& book) {
    // The name and number are joined with ", " only when both are present. "Math" and "3B" give
    // "Math, 3B", "" and "3B" give "3B", and two empty fields print no Class line.
    std::string className = book.ClassName;
    if (!className.empty() && !book.ClassNumber.empty()) className += ", ";
    className += book.ClassNumber;
    PrintHeaderLine(out, "Class: ", className);
    PrintHeaderLine(out, "Teacher: ", book.Teacher);
    PrintHeaderLine(out, "School: ", book.School);
    PrintHeaderLine(out, "File: ", book.FileName);
}

void PrintStudents(std::ostream& out, const TGradebookData& book) {
    TTextTable table({{"Student", TAlign::Left, kWideColumn},
                      {"ID", TAlign::Left, 16},
                      {"Average", TAlign::Right, 24}});
    // Rows follow the students' current order, including any sort applied by PrepareForShow.
    for (int j = 0; j < book.Students.Count(); ++j)
        table.AddRow({book.Students[j].Name, book.Students[j].ID, book.StudentAverageText(j)});
    table.Print(out);
}

// Builds a comma-separated list of the flags set on a grade. For example, a curved extra-credit
// grade with CurveAmount 5 gives "curve 5, extra credit". A grade with no flags gives an empty
// string.
std::string GradeOptions(const TGrade& grade) {
    std::string options;
    const auto add = [&options](std::string_view text) {
        if (!options.empty()) options += ", ";
        options += text;
    };
    if (grade.Curve) add("curve " + FormatReal(grade.CurveAmount));
    if (grade.ExtraCredit) add("extra credit");
    if (grade.IsExtraGrade()) add("extra grade");
    // Skipped for extra grades, so an extra grade that also has OmitClassAverage shows only "extra
    // grade".
    if (grade.OmitClassAverage && !grade.IsExtraGrade()) add("no class average");
    if (grade.Import) add("imported");
    return options;
}

void PrintGrades(std::ostream& out, const TGradebookData& book) {
    TTextTable table({{"Grade", TAlign::Left, kWideColumn},
                      {"Category", TAlign::Left, 24},
                      {"Date", TAlign::Left, 12},
                      {"Points", TAlign::Right, 12},
                      {"Weight", TAlign::Right, 12},
                      {"Class average", TAlign::Right, 24},
                      {"Options", TAlign::Left, kWideColumn}});
    for (int i = 0; i < book.Grades.Count(); ++i) {
        const TGrade& grade = book.Grades[i];
        // The category column looks up the name from the grade's stored CategoryIndex.
        table.AddRow({grade.Name, book.Categories.Category(grade.CategoryIndex).Name,
                      DateText(grade.Date), FormatReal(grade.Points), FormatReal(grade.Weight),
                      book.GradeAverageText(i), GradeOptions(grade)});
    }
    table.Print(out);
}

void PrintCategories(std::ostream& out, const TGradebookData& book) {
    TTextTable table({{"Category", TAlign::Left, kWideColumn},
                      {"Percent", TAlign::Right, 12},
                      {"Drop lowest", TAlign::Right, 12},
                      {"Grades", TAlign::Right, 12}});
    for (const auto& category : book.Categories)
        table.AddRow({category->Name, FormatReal(category->Percent),
                      std::to_string(category->DropLowest), std::to_string(category->Count)});
    table.Print(out);
}

void PrintBook(std::ostream& out, const TGradebookData& book) {
    PrintHeader(out, book);
    out << '\n';
    PrintStudents(out, book);
    out << '\n';
    PrintGrades(out, book);
    // The categories table and its blank separator line appear only when the book has at least one
    // category.
    if (book.Categories.Count() > 0) {
        out << '\n';
        PrintCategories(out, book);
    }
    // Both class averages use their text forms, the same forms the JSON output carries as *Text
    // members.
    out << '\n'
        << "Class average of the students: " << book.StudentsClassAverageText() << '\n'
        << "Class average of the grades: " << book.GradesClassAverageText() << '\n';
}

}  // namespace

// If OpenBook fails, its nonzero code is returned unchanged. Otherwise the book is prepared once
// and then written either as JSON or as the text tables.
int RunShow(const TCliArguments& args, std::ostream& out, std::ostream& err,
            const TCliEnvironment& environment) {
    RequireOperands(args, 1, "show BOOK.gbd [--json] [--sort-students K] [--sort-grades K]");
    TLoadedBook loaded;
    if (const int code = OpenBook(args.Operands[0], args, err, environment, loaded);
        code != kExitOk)
        return code;
    PrepareForShow(*loaded.Book, args);
    if (args.Json)
        WriteBookJson(out, *loaded.Book, loaded.Version);
    else
        PrintBook(out, *loaded.Book);
    return kExitOk;
}

}  // namespace tq
