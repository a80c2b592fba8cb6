// tallyquill report: any report template rendered to PDF over a gradebook, without a display.

#include <QCoreApplication>
#include <QGuiApplication>
#include <array>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "cli_internal.h"
#include "cli_print.h"
#include "gb_reports.h"
#include "gbglobals.h"
#include "report_builder.h"
#include "report_output.h"

namespace tq {
namespace {

constexpr std::string_view kReportSynopsis =
    "report TEMPLATE BOOK.gbd -o OUT.pdf [--students all|selected:LIST] "
    "[--grades all|selected:LIST] [--entry-kind F] [--student-kind K] [--omit-after-last] "
    "[--shade-curved | --no-shade-curved] [--quiet] [--print [--printer NAME] [--copies N]]"
    " [--split-by-student]";

constexpr std::array<std::string_view, 4> kStudentKindNames = {"name", "id", "initials", "index"};

// Which students or grades take part: all, or those at the listed 1-based positions.
struct TPrintRange {
    bool SelectedOnly = false;
    std::vector<long long> Positions;
};

// What the command line asks of this run's print settings.
struct TPrintRequest {
    TPrintRange Students;
    TPrintRange Grades;
    std::optional<int> EntryKind;
    std::optional<int> StudentKind;
};

long long ParsePosition(std::string_view item, const std::string& usage) {
    long long position = 0;
    const auto result = std::from_chars(item.data(), item.data() + item.size(), position);
    if (item.empty() || result.ec != std::errc() || result.ptr != item.data() + item.size() ||
        position < 1)
        throw TUsageError(usage);
    return position;
}

// "all", or "selected:" followed by positions separated by commas ("selected:1,3").
TPrintRange ParseRange(std::string_view option, const std::optional<std::string>& text) {
    if (!text || UpperTrimEquals(*text, "all")) return {};
    const std::string usage = std::string(option) +
                              " must be all or selected: with positions from 1, such as "
                              "selected:1,3; not \"" +
                              *text + "\"";
    constexpr std::string_view kSelected = "selected:";
    std::string_view rest = *text;
    if (!rest.starts_with(kSelected)) throw TUsageError(usage);
    rest.remove_prefix(kSelected.size());
    TPrintRange range{true, {}};
    for (;;) {
        const std::size_t comma = rest.find(',');
        range.Positions.push_back(ParsePosition(rest.substr(0, comma), usage));
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return range;
}

TPrintRequest ReadPrintRequest(const TCliArguments& args) {
    TPrintRequest request;
    request.Students = ParseRange("--students", args.StudentsText);
    request.Grades = ParseRange("--grades", args.GradesText);
    if (args.EntryKind)
        request.EntryKind = ParseKind("--entry-kind", *args.EntryKind, kPrintedEntryFormNames);
    if (args.StudentKind)
        request.StudentKind = ParseKind("--student-kind", *args.StudentKind, kStudentKindNames);
    return request;
}

// Marks the listed positions of `list` for printing; a position beyond the list is a usage
// error.
template <class TItem>
void SelectForPrinting(TOwningList<TItem>& list, const TPrintRange& range, std::string_view option,
                       std::string_view what) {
    for (const long long position : range.Positions) {
        if (position > list.Count())
            throw TUsageError(std::string(option) + " lists " + std::to_string(position) +
                              ", but the book has " + std::to_string(list.Count()) + " " +
                              std::string(what));
        list[static_cast<int>(position - 1)].PrintSelected = true;
    }
}

// The print settings of this run: those the program starts with, changed by the options. They
// live only as long as the process and are never saved.
void ApplyPrintRequest(const TPrintRequest& request, const TCliArguments& args,
                       TGradebookData& book) {
    book.ClearStudentSelection();
    book.ClearGradeSelection();
    SelectForPrinting(book.Students, request.Students, "--students", "students");
    SelectForPrinting(book.Grades, request.Grades, "--grades", "grades");
    TDataSettings& settings = DataSettings();
    settings.SelectedStudentsOnly = request.Students.SelectedOnly ? 1 : 0;
    settings.SelectedGradesOnly = request.Grades.SelectedOnly ? 1 : 0;
    if (request.EntryKind)
        settings.GradeEntryPrintKind = static_cast<std::uint8_t>(*request.EntryKind);
    if (request.StudentKind)
        settings.StudentPrintKind = static_cast<std::uint8_t>(*request.StudentKind);
    if (args.OmitAfterLast) settings.OmitGradesAfterLastEntry = true;
    if (args.ShadeCurved) settings.ShadeCurvedGrades = *args.ShadeCurved;
}

// Writing the PDF over the book or the template would lose it.
void RequireSeparateOutput(const TCliArguments& args) {
    std::error_code error;
    for (const std::string& input : args.Operands)
        if (std::filesystem::equivalent(*args.Output, input, error))
            throw TUsageError("the output file " + *args.Output + " is an input of the report");
}

// Qt's own notes (a missing runtime folder, a font substitution) mean nothing to the user of a
// command line; its critical and fatal messages still go through.
class TQtNoteFilter {
  public:
    TQtNoteFilter() { previous_ = qInstallMessageHandler(&Filter); }
    ~TQtNoteFilter() { qInstallMessageHandler(previous_); }
    TQtNoteFilter(const TQtNoteFilter&) = delete;
    TQtNoteFilter& operator=(const TQtNoteFilter&) = delete;

  private:
    static void Filter(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (type != QtCriticalMsg && type != QtFatalMsg) return;
        if (previous_ != nullptr)
            previous_(type, context, text);
        else
            std::fputs(qPrintable(text + QLatin1Char('\n')), stderr);
    }

    static inline QtMessageHandler previous_ = nullptr;
};

// Fonts and the PDF writer need a GUI application. When the caller has none (the program's own
// run), one lives for this run, on the "offscreen" platform unless QT_QPA_PLATFORM names
// another, so that reports print without a display.
class TGuiApplicationScope {
  public:
    TGuiApplicationScope() {
        if (QCoreApplication::instance() != nullptr) {
            if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
                throw TGradebookError("Reports cannot be drawn without a graphical application.");
            return;
        }
        argv_[argc_++] = program_.data();
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            argv_[argc_++] = platformOption_.data();
            argv_[argc_++] = offscreen_.data();
        }
        application_ = std::make_unique<QGuiApplication>(argc_, argv_.data());
    }
    TGuiApplicationScope(const TGuiApplicationScope&) = delete;
    TGuiApplicationScope& operator=(const TGuiApplicationScope&) = delete;

  private:
    std::array<char, 11> program_ = {"tallyquill"};
    std::array<char, 10> platformOption_ = {"-platform"};
    std::array<char, 10> offscreen_ = {"offscreen"};
    int argc_ = 0;
    std::array<char*, 4> argv_ = {};
    std::unique_ptr<QGuiApplication> application_;
};

}  // namespace

int RunReport(const TCliArguments& args, std::ostream& out, std::ostream& err,
              const TCliEnvironment& environment) {
    RequireOperands(args, 2, kReportSynopsis);
    if (!args.Print && (!args.Output || args.Output->empty()))
        throw TUsageError("report needs the output file: -o OUT.pdf, or --print");
    if (args.Output) RequireSeparateOutput(args);
    const TPrintRequest request = ReadPrintRequest(args);
    const TQtNoteFilter noteFilter;
    const TGuiApplicationScope application;
    TGBReports reports;
    // Errors of the template, the engine and the output file are TReportErrors: RunCli reports
    // them with exit code 1.
    reports.Report().LoadFromFile(QString::fromStdString(args.Operands[0]));
    TLoadedBook loaded;
    const int code = OpenBook(args.Operands[1], args, err, environment, loaded);
    if (code != kExitOk) return code;
    reports.AssignGradebook(*loaded.Book);
    // Only the report component's copy is printed: a large class need not be held twice.
    loaded.Book.reset();
    ApplyPrintRequest(request, args, reports.ReportGradebook());
    if (args.SplitByStudent)
        return WriteReportPerStudent(reports, *args.Output, args.Quiet, out, err);

    const TPrepareResult result = PrepareReport(reports.Report());
    if (!result.Ok())
        throw TReportError(QStringLiteral("The report cannot be prepared: ") + result.Error);
    if (!args.Quiet)
        for (const QString& warning : result.Prepared->Warnings)
            err << "tallyquill: warning: " << warning.toStdString() << '\n';
    if (args.Output) {
        WritePdfFile(*result.Prepared, QString::fromStdString(*args.Output));
        if (!args.Quiet)
            out << "Wrote " << *args.Output << ": " << result.Prepared->PageCount()
                << (result.Prepared->PageCount() == 1 ? " page\n" : " pages\n");
    }
    if (args.Print) PrintReport(*result.Prepared, args, out);
    return kExitOk;
}

}  // namespace tq
