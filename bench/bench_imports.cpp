// Imported grades from large or many links: a book importing a 60,000-student book (every
// student appended), and 5,000 grades importing the same 30-student book. The linked books are
// generated with a fixed seed and written to a temporary folder.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "book_generator.h"
#include "gradebook.h"

namespace {

namespace fs = std::filesystem;

// A folder of the benchmark's own, removed at exit.
class TScratchFolder {
  public:
    TScratchFolder()
        : path_(fs::temp_directory_path() / ("tq-bench-imports-" + std::to_string(::getpid()))) {
        fs::create_directories(path_);
    }
    ~TScratchFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

  private:
    fs::path path_;
};

TScratchFolder& Scratch() {
    static TScratchFolder folder;
    return folder;
}

// A generated book saved under `name`; its path.
std::string LinkedBook(const std::string& name, int students, int grades) {
    const std::string path = Scratch().File(name);
    if (!fs::exists(path)) {
        tq::TGradebookData book;
        tq::GenerateBook(book, {.Students = students, .Grades = grades, .Categories = 3, .Seed = 1});
        book.SaveToFile(path);
    }
    return path;
}

void AddImportedGrade(tq::TGradebookData& book, const std::string& linkPath) {
    tq::TGrade& grade = book.Grades.Add(std::make_unique<tq::TGrade>());
    grade.Name = "Linked " + std::to_string(book.Grades.Count());
    grade.Import = true;
    grade.ImportPath = linkPath;
}

// The process's peak resident memory in MB.
double PeakMegabytes() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// One grade linking a 60,000-student book into a book without students: all are appended.
void BM_ImportLargeLinkedBook(benchmark::State& state) {
    const std::string linked = LinkedBook("large.gbd", 60000, 5);
    for (auto _ : state) {
        tq::TGradebookData book;
        book.FileName = Scratch().File("class.gbd");
        AddImportedGrade(book, linked);
        benchmark::DoNotOptimize(book.UpdateImports());
        benchmark::DoNotOptimize(book.Students.Count());
    }
    state.counters["peak_rss_mb"] = PeakMegabytes();
}
BENCHMARK(BM_ImportLargeLinkedBook)->Unit(benchmark::kMillisecond);

// 5,000 grades importing the same class of 30, every one of them stale.
void BM_ImportManyLinkingGrades(benchmark::State& state) {
    const std::string linked = LinkedBook("class30.gbd", 30, 12);
    tq::TGradebookData book;
    book.FileName = Scratch().File("class.gbd");
    for (int i = 0; i < 5000; ++i) AddImportedGrade(book, linked);
    for (auto _ : state) {
        for (const auto& grade : book.Grades) grade->ImportDate = 0;
        benchmark::DoNotOptimize(book.UpdateImports());
    }
    state.counters["peak_rss_mb"] = PeakMegabytes();
}
BENCHMARK(BM_ImportManyLinkingGrades)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
