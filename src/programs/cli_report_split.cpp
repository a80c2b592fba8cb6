// tallyquill report --split-by-student: a report grouped by student written as one PDF file
// per student, each named after the student and the class.

#include <QString>
#include <filesystem>
#include <set>
#include <vector>

#include "cli_internal.h"
#include "gb_reports.h"
#include "gbglobals.h"
#include "report_builder.h"
#include "report_output.h"
#include "utf8_text.h"

namespace tq {
namespace {

// Far below every file system's limit of 255 bytes, leaving room for " (999).pdf".
constexpr std::size_t kMaxStemBytes = 150;
// SafeFileStem compares only code points below 0x80 against this list, and it replaces each match
// with "_".
constexpr std::string_view kForbidden = "/\\:*?\"<>|";

// Upper-cases the part before the first dot (ASCII only) and compares it with the Windows device
// names. For example, "con.txt" becomes "CON", which matches. "COM0" does not match because the
// digit must be 1 to 9. "COM10" does not match because the stem must be exactly 4 characters.
bool IsDeviceName(std::string stem) {
    // When there is no dot, find returns npos, and substr(0, npos) keeps the whole stem.
    stem = stem.substr(0, stem.find('.'));
    for (char& c : stem) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL") return true;
    return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) &&
           stem[3] >= '1' && stem[3] <= '9';
}

// Without spaces and dots at either end: Windows drops trailing ones, leading dots hide a file.
std::string TrimSpacesAndDots(const std::string& text) {
    // Input that is empty or made only of spaces and dots yields npos here, so the result is
    // empty. For example, "..Ann. " gives first=2 and last=4, hence "Ann".
    const std::size_t first = text.find_first_not_of(" .");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" .") - first + 1);
}

// Chooses a name that no earlier file of this run took, ignoring case as some file systems do.
std::string UniqueName(const std::string& stem, std::set<std::string>& taken) {
    // Lower-cases ASCII letters only, so names that differ only in the case of non-ASCII letters
    // still count as different.
    const auto key = [](std::string name) {
        for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        return name;
    };
    std::string name = stem + ".pdf";
    // insert fails when the lower-cased name is already taken, and the loop then tries "stem
    // (2).pdf", "stem (3).pdf" and so on. For example, after "Ann.pdf", the stem "ANN" gets "ANN
    // (2).pdf".
    for (int copy = 2; !taken.insert(key(name)).second; ++copy)
        name = stem + " (" + std::to_string(copy) + ").pdf";
    return name;
}

// Supplies the words for RequireGroupedByStudent's error message. gbnone, and any value the switch
// doesn't list, falls through to "a chart".
const char* ReportKind(TGBReportType type) {
    switch (type) {
        case gbgradebook:
            return "a class grade table";
        case gbcriteria:
            return "grouped by category";
        case gbgrades:
            return "grouped by grade";
        case gbprogress:
            return "grouped by student";
        case gbnone:
            break;
    }
    return "a chart";
}

// Only gbprogress passes. Every other report type throws a TUsageError that names the template's
// kind.
void RequireGroupedByStudent(const TGBReport& report) {
    if (report.GBReportType() == gbprogress) return;
    throw TUsageError(
        "--split-by-student needs a report grouped by student, such as progress.tqr; this "
        "template is " +
        std::string(ReportKind(report.GBReportType())));
}

// A path that exists but is not a folder is a usage error. Otherwise the folder, and any missing
// parents, are created. Only the error from create_directories decides whether TGradebookError is
// thrown.
std::filesystem::path OutputFolder(const std::string& folder) {
    const std::filesystem::path path(folder);
    std::error_code error;
    if (std::filesystem::exists(path, error) && !std::filesystem::is_directory(path, error))
        throw TUsageError("with --split-by-student, -o names a folder; " + folder +
                          " is a file");
    std::filesystem::create_directories(path, error);
    if (error)
        throw TGradebookError("The folder " + folder + " cannot be made: " + error.message());
    return path;
}

// The students the print settings select, in the book's order before the report sorts it.
std::vector<TStudent*> StudentsToPrint(TGradebookData& book) {
    // NextPrintStudent walks the print selection, and any index at or past Count ends the walk.
    // The pointers are gathered before WriteReportPerStudent starts changing each student's
    // PrintSelected.
    std::vector<TStudent*> students;
    for (int j = book.FirstPrintStudent(); j < book.Students.Count(); j = book.NextPrintStudent(j))
        students.push_back(book.Students.At(j));
    return students;
}

}  // namespace

// Walks the name one UTF-8 character at a time. Malformed bytes (decoded as the replacement
// character) and forbidden ASCII become "_", other control characters become a space, and every
// other character keeps its original bytes.
std::string SafeFileStem(std::string_view name) {
    std::string safe;
    for (std::size_t pos = 0; pos < name.size();) {
        const std::size_t start = pos;
        // DecodeUtf8 moves pos past the whole character, so start..pos is exactly its byte span.
        const char32_t c = DecodeUtf8(name, pos);
        std::string_view character = name.substr(start, pos - start);
        if (c == kReplacementCharacter ||
            (c < 0x80 && kForbidden.find(static_cast<char>(c)) != std::string_view::npos))
            character = "_";
        else if (c < 0x20 || c == 0x7F)
            character = " ";
        // Stops before the first character that would exceed kMaxStemBytes, so a multi-byte
        // character is never split. For example, with 149 bytes kept, a 2-byte character makes 151
        // and ends the loop.
        if (safe.size() + character.size() > kMaxStemBytes) break;
        safe.append(character);
    }
    // Trimming happens after the length cut, so spaces or dots left at the cut point are removed
    // as well.
    safe = TrimSpacesAndDots(safe);
    // An empty result gets this fixed stem. That happens for an empty name or one made only of
    // spaces and dots.
    if (safe.empty()) return "Student";
    // The leading underscore turns "CON" or "lpt1.x" into a name that no longer matches a device.
    return IsDeviceName(safe) ? "_" + safe : safe;
}

// Reuses one report for every student, narrowing the selection to that student each time before
// preparing and writing a PDF. The first failure throws, and files already written stay in the
// folder.
int WriteReportPerStudent(TGBReports& reports, const std::string& folder, bool quiet,
                          std::ostream& out, std::ostream& err) {
    RequireGroupedByStudent(reports.Report());
    const std::filesystem::path path = OutputFolder(folder);
    TGradebookData& book = reports.ReportGradebook();
    const std::vector<TStudent*> students = StudentsToPrint(book);
    // Makes preparation use only the students marked PrintSelected, and the loop below marks
    // exactly one per pass.
    DataSettings().SelectedStudentsOnly = 1;
    std::set<std::string> taken;
    // The same warnings come back for every student, so each distinct text is printed only the
    // first time it appears.
    std::set<QString> warned;
    int pages = 0;
    for (TStudent* student : students) {
        // The selection is cleared first so that the previous student's mark doesn't carry into
        // this report.
        book.ClearStudentSelection();
        student->PrintSelected = true;
        const TPrepareResult result = PrepareReport(reports.Report());
        if (!result.Ok())
            throw TReportError(QStringLiteral("The report cannot be prepared: ") + result.Error);
        if (!quiet)
            for (const QString& warning : result.Prepared->Warnings)
                if (warned.insert(warning).second)
                    err << "tallyquill: warning: " << warning.toStdString() << '\n';
        // For example, student "Ann" in class "Math 7" gives the stem "Ann - Math 7" and the file
        // "Ann - Math 7.pdf". Without a class name, the file is just "Ann.pdf".
        std::string stem = student->Name;
        if (!book.ClassName.empty()) stem += " - " + book.ClassName;
        const std::filesystem::path file = path / UniqueName(SafeFileStem(stem), taken);
        WritePdfFile(*result.Prepared, QString::fromStdString(file.string()));
        // Pages are summed across all the files for the summary line.
        pages += result.Prepared->PageCount();
    }
    // The file count is one per student, including students whose names needed a numbered copy.
    if (!quiet)
        out << "Wrote " << students.size() << (students.size() == 1 ? " file" : " files")
            << " to " << folder << ": " << pages << (pages == 1 ? " page\n" : " pages\n");
    return kExitOk;
}

}  // namespace tq
