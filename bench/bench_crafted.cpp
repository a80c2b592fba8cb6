// Small crafted files that make a reader do far more work, or hold far more memory, than their
// size suggests, each opened the way a teacher's command opens it. Every case runs in a child
// process of its own: the parent reads the child's CPU time and peak resident memory from
// wait4(), so the figures are those of a whole run of the command. The files are written into
// a temporary folder by another child first, so neither their making nor the parent's memory
// counts.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <QByteArray>
#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "book_generator.h"
#include "cli.h"
#include "gradebook.h"
#include "report.h"
#include "report_types.h"
#include "template_format.h"

namespace {

// What every case must stay within.
constexpr double kBudgetCpuSeconds = 1.0;
constexpr double kBudgetPeakMiB = 300;
// A case still running after this much CPU time is stopped (SIGXCPU) and shown as failed.
constexpr rlim_t kCpuLimitSeconds = 120;

struct ChildUsage {
    bool Exited = false;  // false: ended by a signal
    int ExitCode = -1;
    double CpuSeconds = 0;
    double PeakMiB = 0;
};

// Runs `work` in a child process; its return value is the child's exit code.
ChildUsage RunInChild(const std::function<int()>& work) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) std::abort();
    if (pid == 0) {
        const rlimit cpu{kCpuLimitSeconds, kCpuLimitSeconds};
        setrlimit(RLIMIT_CPU, &cpu);
        int code = 100;
        try {
            code = work();
        } catch (...) {
        }
        std::fflush(nullptr);
        _exit(code);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    ChildUsage result;
    result.Exited = WIFEXITED(status);
    result.ExitCode = result.Exited ? WEXITSTATUS(status) : -WTERMSIG(status);
    result.CpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    result.PeakMiB = static_cast<double>(usage.ru_maxrss) / 1024;  // ru_maxrss is in KiB
    return result;
}

// ---- The crafted files ----

const std::string& Folder() {
    static const std::string folder = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "bench_crafted.XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        return pattern;
    }();
    return folder;
}

std::string PathOf(const std::string& name) { return Folder() + "/" + name; }

// Makes the file `name` once per run, in a child, and gives its path.
const std::string& Crafted(const std::string& name,
                           const std::function<void(const std::string&)>& make) {
    static std::map<std::string, std::string> made;
    auto found = made.find(name);
    if (found != made.end()) return found->second;
    const std::string path = PathOf(name);
    if (RunInChild([&] {
            make(path);
            return 0;
        }).ExitCode != 0)
        std::abort();
    return made.emplace(name, path).first->second;
}

void SaveBook(const std::string& path, const std::function<void(tq::TGradebookData&)>& fill) {
    tq::TGradebookData book;
    fill(book);
    book.SaveToFile(path);
}

void AddGrades(tq::TGradebookData& book, int count, const std::string& name = {}) {
    for (int i = 0; i < count; ++i) {
        auto& grade = book.Grades.Add(std::make_unique<tq::TGrade>());
        grade.Name = name;
        grade.Points = 10;
        grade.Weight = 1;
    }
}

// Short distinct texts: "0" ... "z", "10" ... "zz", "100" ...
std::string ShortCode(int n) {
    constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string code;
    do {
        code.insert(code.begin(), kDigits[n % 36]);
        n /= 36;
    } while (n > 0);
    return code;
}

// 0.5 MB: a letters-to-numbers table of 32,767 lines and 80,000 entries that each name the
// table's last letter in another case, so a lookup line by line reads the whole table.
const std::string& LetterTableBook() {
    return Crafted("letters.gbd", [](const std::string& path) {
        SaveBook(path, [](tq::TGradebookData& book) {
            for (int k = 0; k < 32767; ++k) book.LetterValues.Add("X" + ShortCode(k), 50);
            for (const auto& [letter, value] : {std::pair{"A", 90}, {"B", 80}, {"C", 70}, {"F", 0}})
                book.LetterScale.Add(letter, value);
            AddGrades(book, 40);
            const std::string entry = "x" + ShortCode(32766);
            for (int j = 0; j < 2000; ++j) {
                auto& student = book.Students.Add(std::make_unique<tq::TStudent>());
                student.Entries.assign(40, entry);
            }
        });
    });
}

// 100,000 students with three entries each, over `categories` categories.
void FillCategoryBook(tq::TGradebookData& book, int categories) {
    for (int c = 0; c < categories; ++c) {
        auto& category = book.Categories.Add(std::make_unique<tq::TCategory>());
        category.Percent = 1;
    }
    AddGrades(book, 3);
    for (int i = 0; i < 3; ++i) book.Grades[i].CategoryIndex = i * (categories / 3);
    for (int j = 0; j < 100000; ++j)
        book.Students.Add(std::make_unique<tq::TStudent>()).Entries.assign(3, "7");
}

// 3.4 MB: 32,767 categories and 100,000 students.
const std::string& ManyCategoriesBook() {
    return Crafted("categories.gbd", [](const std::string& path) {
        SaveBook(path, [](tq::TGradebookData& book) { FillCategoryBook(book, 32767); });
    });
}

// The same students over 500 categories, which the reader accepts.
const std::string& AcceptedCategoriesBook() {
    return Crafted("categories500.gbd", [](const std::string& path) {
        SaveBook(path, [](tq::TGradebookData& book) { FillCategoryBook(book, 500); });
    });
}

// 500 grades and no students yet, and a roster of 100,000 students.
const std::string& RosterBook() {
    return Crafted("roster.gbd", [](const std::string& path) {
        SaveBook(path, [](tq::TGradebookData& book) { AddGrades(book, 500); });
    });
}

const std::string& Roster() {
    return Crafted("roster.csv", [](const std::string& path) {
        std::ofstream out(path, std::ios::binary);
        out << "Name,ID\n";
        char line[64];
        for (int j = 0; j < 100000; ++j) {
            std::snprintf(line, sizeof line, "Student %06d,S%06d\n", j, j);
            out << line;
        }
    });
}

// 1,000 grades and 1,000 students, all with names of 255 characters, and every entry invalid.
const std::string& InvalidEntriesBook() {
    return Crafted("invalid.gbd", [](const std::string& path) {
        SaveBook(path, [](tq::TGradebookData& book) {
            AddGrades(book, 1000, std::string(255, 'g'));
            for (int j = 0; j < 1000; ++j) {
                auto& student = book.Students.Add(std::make_unique<tq::TStudent>());
                student.Name = std::string(255, 's');
                student.Entries.assign(1000, "q");
            }
        });
    });
}

// 315 KB announcing 4,096 grades and 4,096 students, none of whom has an entry.
const std::string& AnnouncedCellsBook() {
    return Crafted("announced.gbd", [](const std::string& path) {
        SaveBook(path, [](tq::TGradebookData& book) {
            AddGrades(book, 4096);
            for (int j = 0; j < 4096; ++j) book.Students.Add(std::make_unique<tq::TStudent>());
        });
    });
}

// The realistic large class: 2,000 students, 500 grades, every cell filled.
const std::string& LargeClassBook() {
    return Crafted("large.gbd", [](const std::string& path) {
        SaveBook(path, [](tq::TGradebookData& book) {
            tq::GenerateBook(book, {.Students = 2000, .Grades = 500, .Categories = 3, .Seed = 1});
        });
    });
}

void AppendChunk(QByteArray& png, const char* type, const QByteArray& data) {
    const auto size = static_cast<quint32>(data.size());
    for (int shift = 24; shift >= 0; shift -= 8) png.append(static_cast<char>(size >> shift));
    QByteArray typed = QByteArray(type) + data;
    png += typed;
    const auto crc = static_cast<quint32>(crc32(
        0, reinterpret_cast<const Bytef*>(typed.constData()), static_cast<uInt>(typed.size())));
    for (int shift = 24; shift >= 0; shift -= 8) png.append(static_cast<char>(crc >> shift));
}

// A transparent RGBA picture of `side` x `side` pixels: a few hundred KB of PNG, 4 bytes a
// pixel once decoded.
QByteArray BlankPng(int side) {
    QByteArray header;
    for (int k = 0; k < 2; ++k)
        for (int shift = 24; shift >= 0; shift -= 8)
            header.append(static_cast<char>(side >> shift));
    header += QByteArray("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no interlace
    z_stream z{};
    deflateInit(&z, Z_BEST_COMPRESSION);
    std::vector<unsigned char> row(1 + 4 * static_cast<std::size_t>(side), 0);
    std::vector<unsigned char> out(1 << 16);
    QByteArray compressed;
    for (int y = 0; y <= side; ++y) {
        const bool last = y == side;
        z.next_in = row.data();
        z.avail_in = last ? 0 : static_cast<uInt>(row.size());
        do {
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            compressed.append(reinterpret_cast<const char*>(out.data()),
                              static_cast<qsizetype>(out.size() - z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    AppendChunk(png, "IHDR", header);
    AppendChunk(png, "IDAT", compressed);
    AppendChunk(png, "IEND", {});
    return png;
}

// 1.3 MB: a template of ten pictures of 5,000 x 5,000 pixels, each within what Qt decodes
// at all, about 1 GB together once decoded.
const std::string& LargePicturesTemplate() {
    return Crafted("pictures.gft", [](const std::string& path) {
        const QByteArray picture = BlankPng(5000).toBase64();
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report version=\"1\"><page>";
        for (int k = 0; k < 10; ++k)
            xml += "<picture x=\"0\" y=\"0\" w=\"100\" h=\"100\">" + picture + "</picture>";
        xml += "</page></report>";
        QFile file(QString::fromStdString(path));
        if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size()) std::abort();
    });
}

// ---- The cases ----

void Report(benchmark::State& state, const ChildUsage& usage) {
    state.SetIterationTime(usage.CpuSeconds);
    state.counters["cpu_s"] = usage.CpuSeconds;
    state.counters["peak_MiB"] = usage.PeakMiB;
    state.counters["exit_code"] = usage.ExitCode;
    state.counters["in_budget"] =
        usage.Exited && usage.CpuSeconds <= kBudgetCpuSeconds && usage.PeakMiB <= kBudgetPeakMiB;
    if (!usage.Exited) state.SkipWithError("the case was stopped by a signal");
}

// Runs the command line in a child, its output thrown away.
void RunCommand(benchmark::State& state, std::vector<std::string> args) {
    const std::string settings = PathOf("settings.ini");
    for (auto _ : state) {
        const ChildUsage usage = RunInChild([&] {
            std::ofstream out("/dev/null");
            std::ostringstream err;
            tq::TCliEnvironment environment;
            environment.SettingsFile = QString::fromStdString(settings);
            environment.AskPassword = [] { return std::optional<std::string>(); };
            return tq::RunCli(args, out, err, environment);
        });
        Report(state, usage);
    }
}

void BM_ShowLetterTable(benchmark::State& state) {
    RunCommand(state, {"show", LetterTableBook(), "--show-letters"});
}

void BM_ShowManyCategories(benchmark::State& state) {
    RunCommand(state, {"show", ManyCategoriesBook()});
}

void BM_ShowAcceptedCategories(benchmark::State& state) {
    RunCommand(state, {"show", AcceptedCategoriesBook()});
}

// A fresh copy of the book each time, since a successful import saves it.
std::string RosterBookCopy() {
    const std::string copy = PathOf("roster-copy.gbd");
    std::filesystem::copy_file(RosterBook(), copy,
                               std::filesystem::copy_options::overwrite_existing);
    return copy;
}

void BM_ImportLargeRoster(benchmark::State& state) {
    RunCommand(state, {"import-students", RosterBookCopy(), Roster()});
}

void BM_ImportLargeRosterAllowed(benchmark::State& state) {
    RunCommand(state, {"import-students", RosterBookCopy(), Roster(), "--allow-large"});
}

void BM_CheckInvalidEntries(benchmark::State& state) {
    RunCommand(state, {"check", InvalidEntriesBook()});
}

void BM_CheckInvalidEntriesJson(benchmark::State& state) {
    RunCommand(state, {"check", InvalidEntriesBook(), "--json"});
}

void BM_ExportAnnouncedCells(benchmark::State& state) {
    RunCommand(state,
               {"export", AnnouncedCellsBook(), PathOf("announced.csv"), "--what", "entries"});
}

void BM_ExportLargeClass(benchmark::State& state) {
    RunCommand(state, {"export", LargeClassBook(), PathOf("large.csv"), "--what", "entries"});
}

void BM_TemplateLargePictures(benchmark::State& state) {
    const QString path = QString::fromStdString(LargePicturesTemplate());
    for (auto _ : state) {
        Report(state, RunInChild([&] {
                   tq::TReport report;
                   try {
                       tq::LoadTemplateFile(report, path);
                   } catch (const tq::TReportError&) {
                       return 1;  // refused with a message
                   }
                   return 0;
               }));
    }
}

}  // namespace

BENCHMARK(BM_ShowLetterTable)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowManyCategories)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowAcceptedCategories)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportLargeRoster)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportLargeRosterAllowed)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckInvalidEntries)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckInvalidEntriesJson)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportAnnouncedCells)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportLargeClass)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TemplateLargePictures)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(Folder());
    return 0;
}
