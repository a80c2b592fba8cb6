// tallyquill missing: per student, the grades dated before a day whose entry is blank.

#include "cli_internal.h"
#include "json_writer.h"
#include "missing_work.h"
#include "utf8_text.h"

namespace tq {
namespace {

// Far wider than any line; only stops a damaged name from flooding the terminal.
constexpr int kMaxLineWidth = 4000;

// The cut-off as a day number: today when --before is absent, else the parsed date; a date that
// ParseIsoDate refuses is a usage error.
double BeforeDay(const TCliArguments& args) {
    if (!args.Before) return TodayAsDate();
    const std::optional<double> day = ParseIsoDate(*args.Before);
    if (!day)
        throw TUsageError("--before needs a date as YYYY-MM-DD, not \"" + *args.Before + "\"");
    return *day;
}

std::string Shown(const std::string& text) { return MakeDisplayText(text, kMaxLineWidth).Text; }

// One heading per student with missing work and a line for each grade with its date, then a
// summary line with the count, such as "1 student has missing work before" followed by the day.
void PrintMissing(std::ostream& out, const TGradebookData& book,
                  const std::vector<TMissingWork>& missing, double before) {
    for (const TMissingWork& work : missing) {
        const TStudent& student = book.Students[work.Student];
        std::string heading = student.Name;
        // The ID is added only when the student has one.
        if (!student.ID.empty()) heading += " (ID " + student.ID + ")";
        out << Shown(heading) << ": " << work.Grades.size() << " missing\n";
        for (const int i : work.Grades)
            out << "  " << Shown(book.Grades[i].Name) << ", " << DateText(book.Grades[i].Date)
                << '\n';
    }
    if (missing.empty())
        out << "No missing work before " << DateText(before) << ".\n";
    else
        out << missing.size() << (missing.size() == 1 ? " student has" : " students have")
            << " missing work before " << DateText(before) << ".\n";
}

// The same content as PrintMissing with no display shortening: positions are 1-based like the
// command line's STUDENT and GRADE, "id" is written even when empty, and dates use DateText's
// YYYY-MM-DD.
void WriteMissingJson(std::ostream& out, const TGradebookData& book,
                      const std::vector<TMissingWork>& missing, double before) {
    TJsonWriter json(out);
    json.BeginObject();
    json.Member("before", DateText(before));
    json.Key("students");
    json.BeginArray();
    for (const TMissingWork& work : missing) {
        const TStudent& student = book.Students[work.Student];
        json.BeginObject();
        json.Member("position", work.Student + 1);
        json.Member("name", student.Name);
        json.Member("id", student.ID);
        json.Key("grades");
        json.BeginArray();
        for (const int i : work.Grades) {
            json.BeginObject();
            json.Member("position", i + 1);
            json.Member("name", book.Grades[i].Name);
            json.Member("date", DateText(book.Grades[i].Date));
            json.EndObject();
        }
        json.EndArray();
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
}

}  // namespace

int RunMissing(const TCliArguments& args, std::ostream& out, std::ostream& err,
               const TCliEnvironment& environment) {
    RequireOperands(args, 1, "missing BOOK.gbd [--before YYYY-MM-DD] [--json]");
    // Read before the book is opened, so a bad --before fails without loading the file or asking
    // for a password.
    const double before = BeforeDay(args);
    TLoadedBook loaded;
    if (const int code = OpenBook(args.Operands[0], args, err, environment, loaded);
        code != kExitOk)
        return code;
    const std::vector<TMissingWork> missing = FindMissingWork(*loaded.Book, before);
    if (args.Json)
        WriteMissingJson(out, *loaded.Book, missing, before);
    else
        PrintMissing(out, *loaded.Book, missing, before);
    return kExitOk;
}

}  // namespace tq
