// Imported grades: a grade whose entries are the students' averages in a linked gradebook.

#include <filesystem>
#include <memory>
#include <system_error>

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

// The last student with the same name and ID, or nullptr.
TStudent* FindMatchingStudent(TStudentList& students, const TStudent& linked) {
    for (int j = students.Count() - 1; j >= 0; --j) {
        TStudent& student = students[j];
        if (student.Name == linked.Name && student.ID == linked.ID) return &student;
    }
    return nullptr;
}

std::string ImportedEntry(const TGradebookData& linkedBook, const TStudent& linked, bool asLetter) {
    std::string text = asLetter ? linkedBook.LetterFor(linked.Average) : FormatReal(linked.Average);
    if (linked.HasInvalidEntries) text += " invalid entries";
    return text;
}

// Writes one linked student's average into grade i, appending the student when this book has
// none with the same name and ID. True when the book changed.
bool ImportLinkedStudent(TGradebookData& book, int i, const TGradebookData& linkedBook,
                         const TStudent& linked) {
    bool changed = false;
    TStudent* student = FindMatchingStudent(book.Students, linked);
    if (!student) {
        auto added = std::make_unique<TStudent>();
        added->Name = linked.Name;
        added->ReservedInt = linked.ReservedInt;
        added->ID = linked.ID;
        added->Notes = linked.Notes;
        added->PadEntries(book.Grades.Count());
        student = &book.Students.Add(std::move(added));
        changed = true;
    }
    if (linked.AverageValid) {
        student->SetEntry(i, ImportedEntry(linkedBook, linked, book.Grades[i].ImportAsLetter));
        changed = true;
    }
    return changed;
}

// The linked file and its modification time when the grade's entries are out of date.
bool FindStaleImport(const TGradebookData& book, const TGrade& grade, std::string& path,
                     double& modified) {
    if (!grade.Import) return false;
    path = book.ResolveImportPath(grade.ImportPath);
    return !path.empty() && FileModificationDate(path, modified) && modified != grade.ImportDate;
}

}  // namespace

std::string TGradebookData::ResolveImportPath(const std::string& linkPath) const {
    const std::string fileName = LinkFileName(linkPath);
    if (!fileName.empty() && fileName != "." && fileName != "..") {
        const fs::path besideBook = fs::path(FileName).parent_path() / fileName;
        if (IsRegularFile(besideBook)) return besideBook.string();
    }
    if (!linkPath.empty() && IsRegularFile(linkPath)) return linkPath;
    return {};
}

bool TGradebookData::ImportIsStale(const TGrade& grade) const {
    std::string path;
    double modified = 0;
    return FindStaleImport(*this, grade, path, modified);
}

bool TGradebookData::UpdateImportedGrade(int i) {
    std::string path;
    double modified = 0;
    if (!Grades.InRange(i) || !FindStaleImport(*this, Grades[i], path, modified)) return false;

    TGradebookData linkedBook;
    {
        TDefaultsGuard keepDefaults;
        linkedBook.LoadFromFile(path);
    }
    // Loading ends with RecalcAll, so the linked averages are already computed.
    bool changed = false;
    for (const auto& linked : linkedBook.Students) {
        if (ImportLinkedStudent(*this, i, linkedBook, *linked)) changed = true;
    }
    Grades[i].ImportDate = modified;
    return changed;
}

bool TGradebookData::UpdateImports() {
    bool changed = false;
    for (int i = 0; i < Grades.Count(); ++i) {
        if (UpdateImportedGrade(i)) changed = true;
    }
    return changed;
}

}  // namespace tq
