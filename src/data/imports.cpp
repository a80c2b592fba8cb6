// Imported grades: a grade whose entries are the students' averages in a linked gradebook.

#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <string_view>
#include <system_error>
#include <unordered_map>

#include "fileio.h"
#include "gbglobals.h"
#include "gradebook.h"

namespace tq {

namespace {

namespace fs = std::filesystem;

bool IsRegularFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// The last component of a link path. Links written on Windows use backslashes, so both
// separators count.
std::string LinkFileName(const std::string& linkPath) {
    const std::size_t slash = linkPath.find_last_of("/\\");
    return slash == std::string::npos ? linkPath : linkPath.substr(slash + 1);
}

// Loading a book hands its teacher, school and defaults to the program-wide settings. A linked
// book is only read for its averages, so the user's own settings are put back afterwards.
class TDefaultsGuard {
  public:
    TDefaultsGuard() : saved_(DataSettings()) {}
    ~TDefaultsGuard() {
        TDataSettings& settings = DataSettings();
        settings.DefaultTeacher = saved_.DefaultTeacher;
        settings.DefaultSchool = saved_.DefaultSchool;
        settings.DefaultPointsSetting = saved_.DefaultPointsSetting;
        settings.DefaultWeightSetting = saved_.DefaultWeightSetting;
    }
    TDefaultsGuard(const TDefaultsGuard&) = delete;
    TDefaultsGuard& operator=(const TDefaultsGuard&) = delete;

  private:
    TDataSettings saved_;
};

// A student's name and ID, the pair imported students are matched by.
struct TStudentKey {
    std::string_view Name;
    std::string_view ID;
    bool operator==(const TStudentKey&) const = default;
};

struct TStudentKeyHash {
    std::size_t operator()(const TStudentKey& key) const {
        const std::size_t name = std::hash<std::string_view>()(key.Name);
        return name ^ (std::hash<std::string_view>()(key.ID) + 0x9e3779b97f4a7c15ULL + (name << 6) +
                       (name >> 2));
    }
};

// This book's students by name and ID; of several with the same pair the last one counts.
// The keys point into the students, which stay in place while their names are not changed.
class TStudentIndex {
  public:
    explicit TStudentIndex(TStudentList& students) {
        students_.reserve(static_cast<std::size_t>(students.Count()));
        for (int j = 0; j < students.Count(); ++j) Add(students[j]);
    }

    TStudent* Find(const TStudent& linked) const {
        const auto found = students_.find({linked.Name, linked.ID});
        return found == students_.end() ? nullptr : found->second;
    }

    void Add(TStudent& student) { students_[{student.Name, student.ID}] = &student; }

  private:
    std::unordered_map<TStudentKey, TStudent*, TStudentKeyHash> students_;
};

// A stale imported grade with the file its entries come from and that file's time.
struct TStaleImport {
    int Grade = 0;
    std::string Path;
    double Modified = 0;
};

// The linked file and its modification time when the grade's entries are out of date.
bool FindStaleImport(const TGradebookData& book, const TGrade& grade, std::string& path,
                     double& modified) {
    if (!grade.Import) return false;
    path = book.ResolveImportPath(grade.ImportPath);
    return !path.empty() && FileModificationDate(path, modified) && modified != grade.ImportDate;
}

std::vector<TStaleImport> StaleImports(const TGradebookData& book, int first, int last) {
    std::vector<TStaleImport> stale;
    for (int i = first; i <= last; ++i) {
        TStaleImport import{i, {}, 0};
        if (FindStaleImport(book, book.Grades[i], import.Path, import.Modified))
            stale.push_back(std::move(import));
    }
    return stale;
}

std::string FailureReason(const std::exception& error) {
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return "there is not enough memory to read it";
    return error.what();
}

TImportProblem MakeProblem(const TStaleImport& import, const std::string& gradeName,
                           const std::string& reason) {
    return {import.Path, import.Modified,
            "Could not read the linked gradebook " + import.Path + " for grade \"" + gradeName +
                "\": " + reason};
}

// The entries one linked book gives: every student's average as number text or as a letter of
// the linked book's scale, each worked out once however many grades import it.
class TLinkedEntries {
  public:
    explicit TLinkedEntries(const TGradebookData& linked) : linked_(linked) {}

    const std::string& Text(int j, bool asLetter) {
        std::vector<std::string>& texts = asLetter ? letters_ : numbers_;
        if (texts.empty()) {
            texts.reserve(static_cast<std::size_t>(linked_.Students.Count()));
            for (const auto& student : linked_.Students) texts.push_back(MakeText(*student, asLetter));
        }
        return texts[static_cast<std::size_t>(j)];
    }

  private:
    std::string MakeText(const TStudent& student, bool asLetter) const {
        std::string text =
            asLetter ? linked_.LetterFor(student.Average) : FormatReal(student.Average);
        if (student.HasInvalidEntries) text += " invalid entries";
        return text;
    }

    const TGradebookData& linked_;
    std::vector<std::string> numbers_;
    std::vector<std::string> letters_;
};

// This book's student for each linked student, appending those it has none for (with the
// linked name, reserved number, ID and notes). True when a student was appended.
bool MatchLinkedStudents(TGradebookData& book, TStudentIndex& index,
                         const TGradebookData& linked, std::vector<TStudent*>& targets) {
    bool appended = false;
    targets.clear();
    targets.reserve(static_cast<std::size_t>(linked.Students.Count()));
    for (const auto& from : linked.Students) {
        TStudent* student = index.Find(*from);
        if (!student) {
            auto added = std::make_unique<TStudent>();
            added->Name = from->Name;
            added->ReservedInt = from->ReservedInt;
            added->ID = from->ID;
            added->Notes = from->Notes;
            added->PadEntries(book.Grades.Count());
            student = &book.Students.Add(std::move(added));
            index.Add(*student);
            appended = true;
        }
        targets.push_back(student);
    }
    return appended;
}

// Writes every valid linked average into grade i. True when an entry was written.
bool WriteLinkedAverages(TGradebookData& book, int i, const TGradebookData& linked,
                         TLinkedEntries& entries, const std::vector<TStudent*>& targets) {
    const bool asLetter = book.Grades[i].ImportAsLetter;
    bool written = false;
    for (int j = 0; j < linked.Students.Count(); ++j) {
        if (!linked.Students[j].AverageValid) continue;
        targets[static_cast<std::size_t>(j)]->SetEntry(i, entries.Text(j, asLetter));
        written = true;
    }
    return written;
}

std::unique_ptr<TGradebookData> LoadLinkedBook(const std::string& path) {
    auto linked = std::make_unique<TGradebookData>();
    const TDefaultsGuard keepDefaults;
    // Loading ends with RecalcAll, so the linked averages are computed.
    linked->LoadFromFile(path);
    return linked;
}

// Imports the stale grades, reading each linked file once: the grades that share a file are
// done together, which gives the same book as doing them one by one in order, since a linked
// student appended for the first of them matches for the others. A linked book that cannot
// be read leaves its grades as they were (still stale); it is added to `problems`, or thrown
// when there is no such list.
bool ImportStale(TGradebookData& book, const std::vector<TStaleImport>& stale,
                 std::vector<TImportProblem>* problems) {
    std::unordered_map<std::string, std::vector<const TStaleImport*>> byFile;
    std::vector<const std::string*> fileOrder;
    for (const TStaleImport& import : stale) {
        auto [entry, added] = byFile.try_emplace(import.Path);
        if (added) fileOrder.push_back(&entry->first);
        entry->second.push_back(&import);
    }
    std::unique_ptr<TStudentIndex> index;
    std::vector<TStudent*> targets;
    bool changed = false;
    for (const std::string* path : fileOrder) {
        const std::vector<const TStaleImport*>& grades = byFile.at(*path);
        std::unique_ptr<TGradebookData> linked;
        try {
            linked = LoadLinkedBook(*path);
        } catch (const std::exception& error) {
            TImportProblem problem =
                MakeProblem(*grades.front(), book.Grades[grades.front()->Grade].Name,
                            FailureReason(error));
            if (!problems) throw TGradebookError(problem.Message);
            problems->push_back(std::move(problem));
            continue;
        }
        if (!index) index = std::make_unique<TStudentIndex>(book.Students);
        const bool appended = MatchLinkedStudents(book, *index, *linked, targets);
        TLinkedEntries entries(*linked);
        for (const TStaleImport* import : grades) {
            if (WriteLinkedAverages(book, import->Grade, *linked, entries, targets)) changed = true;
            book.Grades[import->Grade].ImportDate = import->Modified;
        }
        if (appended) changed = true;
    }
    return changed;
}

}  // namespace

// The link's file name beside this book first (books are moved together with the books they
// link), then a relative link against this book's folder, then the link as it stands.
std::string TGradebookData::ResolveImportPath(const std::string& linkPath) const {
    const fs::path bookFolder = fs::path(FileName).parent_path();
    const std::string fileName = LinkFileName(linkPath);
    if (!fileName.empty() && fileName != "." && fileName != "..") {
        const fs::path besideBook = bookFolder / fileName;
        if (IsRegularFile(besideBook)) return besideBook.string();
    }
    if (linkPath.empty()) return {};
    const fs::path link(linkPath);
    if (link.is_relative() && !bookFolder.empty()) {
        const fs::path fromBookFolder = bookFolder / link;
        if (IsRegularFile(fromBookFolder)) return fromBookFolder.string();
    }
    if (IsRegularFile(link)) return linkPath;
    return {};
}

bool TGradebookData::ImportIsStale(const TGrade& grade) const {
    std::string path;
    double modified = 0;
    return FindStaleImport(*this, grade, path, modified);
}

bool TGradebookData::UpdateImportedGrade(int i) {
    if (!Grades.InRange(i)) return false;
    return ImportStale(*this, StaleImports(*this, i, i), nullptr);
}

bool TGradebookData::UpdateImports() {
    return ImportStale(*this, StaleImports(*this, 0, Grades.Count() - 1), nullptr);
}

bool TGradebookData::UpdateImports(std::vector<TImportProblem>& problems) {
    return ImportStale(*this, StaleImports(*this, 0, Grades.Count() - 1), &problems);
}

}  // namespace tq
