// Speed and memory of the gradebook library on a large book: 2,000 students x 500 grades,
// one million entries, generated with a fixed seed so every run measures the same book.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "book_generator.h"
#include "gradebook.h"

namespace {

constexpr int kStudents = 2000;
constexpr int kGrades = 500;
constexpr double kEntries = static_cast<double>(kStudents) * kGrades;

tq::TGradebookData& LargeBook() {
    static tq::TGradebookData book;
    static const bool generated = [] {
        tq::GenerateBook(book,
                         {.Students = kStudents, .Grades = kGrades, .Categories = 3, .Seed = 1});
        book.RecalcAll();
        return true;
    }();
    (void)generated;
    return book;
}

// The large book as a version 3.0 file.
const std::string& LargeBookBytes() {
    static const std::string bytes = [] {
        tq::TMemoryStream stream;
        LargeBook().SaveToStream(stream);
        return stream.TakeBytes();
    }();
    return bytes;
}

// A counter shown as nanoseconds per item: the benchmark divides the elapsed seconds by
// (value x iterations), so a value of items x 1e-9 gives nanoseconds.
benchmark::Counter NanosecondsPer(double items) {
    return benchmark::Counter(
        items * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_RecalcAll(benchmark::State& state) {
    tq::TGradebookData& book = LargeBook();
    for (auto _ : state) {
        book.RecalcAll();
        benchmark::DoNotOptimize(book.StudentsClassAverage);
    }
    // Every entry is evaluated twice: for its student's average and for its grade's statistics.
    state.counters["ns_per_entry_evaluation"] = NanosecondsPer(2 * kEntries);
}
BENCHMARK(BM_RecalcAll)->Unit(benchmark::kMillisecond);

// A grade near the middle that takes part in every computation.
int CountedGradeNearMiddle(const tq::TGradebookData& book) {
    for (int i = book.Grades.Count() / 2; i < book.Grades.Count(); ++i) {
        const tq::TGrade& grade = book.Grades[i];
        if (!grade.ExtraCredit && !grade.OmitClassAverage && !grade.IsExtraGrade()) return i;
    }
    return 0;
}

// What the grade table recomputes after one typed character while averages are shown.
void BM_TypedCharacter(benchmark::State& state) {
    tq::TGradebookData& book = LargeBook();
    const int i = CountedGradeNearMiddle(book);
    const int j = kStudents / 2;
    const std::string original = book.Entry(i, j);
    const std::string typed[2] = {"87", "88"};
    int k = 0;
    for (auto _ : state) {
        k ^= 1;
        book.Students[j].SetEntry(i, typed[k]);
        book.ComputeStudentAverage(j);
        book.ComputeStudentsClassAverage();
        book.ComputeGradeStatistics(i);
        benchmark::DoNotOptimize(book.GradesClassAverage);
    }
    book.Students[j].SetEntry(i, original);
    book.RecalcAll();
}
BENCHMARK(BM_TypedCharacter)->Unit(benchmark::kMicrosecond);

// Loading includes the recomputation of every average that ends each load.
void BM_LoadFromStream(benchmark::State& state) {
    const std::string& bytes = LargeBookBytes();
    tq::TMemoryStream stream(bytes);
    tq::TGradebookData book;
    for (auto _ : state) {
        stream.Seek(0);
        book.LoadFromStream(stream);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
    state.counters["file_MB"] = static_cast<double>(bytes.size()) / 1e6;
}
BENCHMARK(BM_LoadFromStream)->Unit(benchmark::kMillisecond);

// Saving to a file writes into a buffer sized for the whole file first; so does this.
void BM_SaveToStream(benchmark::State& state) {
    const tq::TGradebookData& book = LargeBook();
    const std::size_t fileSize = LargeBookBytes().size();
    std::int64_t written = 0;
    for (auto _ : state) {
        std::string buffer;
        buffer.reserve(fileSize);
        tq::TMemoryStream stream(std::move(buffer));
        book.SaveToStream(stream);
        written += static_cast<std::int64_t>(stream.Size());
        benchmark::DoNotOptimize(stream.Bytes().data());
    }
    state.SetBytesProcessed(written);
}
BENCHMARK(BM_SaveToStream)->Unit(benchmark::kMillisecond);

// The sanitizers replace the allocator, and glibc's counts with it.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
// Heap bytes in use, allocator overhead included; large blocks live in their own mappings.
double HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

// The heap a loaded book holds, and the most a load needs: the book plus the file's bytes.
void BM_BookMemory(benchmark::State& state) {
    const std::string& bytes = LargeBookBytes();
    double bookBytes = 0;
    double loadBytes = 0;
    for (auto _ : state) {
        const double before = HeapInUse();
        auto stream = std::make_unique<tq::TMemoryStream>(bytes);
        const double withFile = HeapInUse();
        auto book = std::make_unique<tq::TGradebookData>();
        book->LoadFromStream(*stream);
        loadBytes = HeapInUse() - before;
        bookBytes = HeapInUse() - withFile;
    }
    state.counters["book_bytes_per_entry"] = bookBytes / kEntries;
    state.counters["load_bytes_per_entry"] = loadBytes / kEntries;
}
BENCHMARK(BM_BookMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();
