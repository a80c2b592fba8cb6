/*
 * Serializes a loaded gradebook as a single JSON object for the --json form of the show command.
 * WriteBookJson opens the object and fills it in a fixed order: header fields, categories, the two
 * letter tables, one object per grade, one per student, and then the class averages. Each helper
 * writes members into the object its caller left open, so every one must run between that
 * BeginObject and EndObject. Values are written as they stand, so averages, initials and category
 * totals must already be computed, as PrepareForShow does before calling WriteBookJson.
 */
#include "cli_show_json.h"

#include "gradebook.h"
#include "json_writer.h"

namespace tq {
namespace {

// Top-level members of the book. Only whether a password is set goes out, never the password text
// itself.
void WriteHeader(TJsonWriter& json, const TGradebookData& book, const std::string& version) {
    json.Member("version", version);
    json.Member("fileName", book.FileName);
    json.Member("teacher", book.Teacher);
    json.Member("school", book.School);
    json.Member("className", book.ClassName);
    json.Member("classNumber", book.ClassNumber);
    json.Member("pointsAreWeights", book.PointsAreWeights);
    json.Member("defaultPoints", book.DefaultPoints);
    json.Member("defaultWeight", book.DefaultWeight);
    // The option flags and both sort orders go out as raw numbers, not as names.
    json.Member("optionFlags", book.OptionFlags);
    json.Member("studentOrder", book.Students.Order);
    json.Member("gradeOrder", book.Grades.Order);
    json.Member("hasPassword", !book.Password.empty());
}

// Only the book's own categories: a book without any gives an empty list.
void WriteCategories(TJsonWriter& json, const TGradebookData& book) {
    json.Key("categories");
    json.BeginArray();
    for (const auto& category : book.Categories) {
        json.BeginObject();
        json.Member("name", category->Name);
        json.Member("percent", category->Percent);
        json.Member("dropLowest", category->DropLowest);
        json.Member("totalWeights", category->TotalWeights);
        json.Member("totalPoints", category->TotalPoints);
        json.Member("count", category->Count);
        json.Member("weightsDiffer", category->WeightsDiffer);
        json.EndObject();
    }
    json.EndArray();
}

// Each entry of the list becomes an object of the form {"letter", "value"}. An empty table gives
// an empty array, and name becomes the key.
void WriteLetterTable(TJsonWriter& json, const char* name, const TRealList& table) {
    json.Key(name);
    json.BeginArray();
    for (int k = 0; k < table.Count(); ++k) {
        json.BeginObject();
        json.Member("letter", table.Text(k));
        json.Member("value", table.Value(k));
        json.EndObject();
    }
    json.EndArray();
}

// Takes an index rather than a grade because GradeAverageText looks the grade up by its position.
void WriteGrade(TJsonWriter& json, const TGradebookData& book, int i) {
    const TGrade& grade = book.Grades[i];
    json.BeginObject();
    json.Member("name", grade.Name);
    json.Member("points", grade.Points);
    json.Member("weight", grade.Weight);
    json.Member("categoryIndex", grade.CategoryIndex);
    json.Member("extraCredit", grade.ExtraCredit);
    json.Member("curve", grade.Curve);
    json.Member("curveAmount", grade.CurveAmount);
    json.Member("date", grade.Date);
    json.Member("userOrder", grade.UserOrder);
    json.Member("omitClassAverage", grade.OmitClassAverage);
    json.Member("extraGrade", grade.IsExtraGrade());
    json.Member("import", grade.Import);
    json.Member("importPath", grade.ImportPath);
    json.Member("importAsLetter", grade.ImportAsLetter);
    json.Member("notes", grade.Notes);
    // The raw average, its validity flag and averageText (the formatted text the table view
    // prints) all go out, so a reader can choose between them.
    json.Member("classAverage", grade.ClassAverage);
    json.Member("classAverageValid", grade.ClassAverageValid);
    json.Member("hasInvalidEntries", grade.HasInvalidEntries);
    json.Member("averageText", book.GradeAverageText(i));
    json.Member("percentOfGrade", grade.PercentOfGrade);
    json.Member("initials", grade.Initials);
    json.EndObject();
}

// Takes an index for the same reason as WriteGrade: StudentAverageText looks the student up by
// position.
void WriteStudent(TJsonWriter& json, const TGradebookData& book, int j) {
    const TStudent& student = book.Students[j];
    json.BeginObject();
    json.Member("name", student.Name);
    json.Member("id", student.ID);
    json.Member("notes", student.Notes);
    json.Member("userOrder", student.UserOrder);
    json.Member("overrideAverage", student.HasOverride());
    json.Member("overrideGrade", student.OverrideGrade);
    json.Key("entries");
    json.BeginArray();
    // The entries stay as raw strings, in their stored order, with no parsing.
    for (const std::string& entry : student.Entries) json.String(entry);
    json.EndArray();
    json.Member("average", student.Average);
    json.Member("averageValid", student.AverageValid);
    json.Member("hasInvalidEntries", student.HasInvalidEntries);
    json.Member("averageText", book.StudentAverageText(j));
    json.Member("initials", student.Initials);
    json.EndObject();
}

// Each class average goes out three ways: the number, whether it is valid, and its formatted text.
void WriteClassAverages(TJsonWriter& json, const TGradebookData& book) {
    json.Member("gradesClassAverage", book.GradesClassAverage);
    json.Member("gradesClassAverageValid", book.GradesClassAverageValid);
    json.Member("gradesClassAverageText", book.GradesClassAverageText());
    json.Member("studentsClassAverage", book.StudentsClassAverage);
    json.Member("studentsClassAverageValid", book.StudentsClassAverageValid);
    json.Member("studentsClassAverageText", book.StudentsClassAverageText());
}

}  // namespace

// When this function returns, the writer's destructor flushes the buffer, and Close has already
// added a newline after the outermost brace.
void WriteBookJson(std::ostream& out, const TGradebookData& book, const std::string& version) {
    TJsonWriter json(out);
    json.BeginObject();
    WriteHeader(json, book, version);
    WriteCategories(json, book);
    WriteLetterTable(json, "letterValues", book.LetterValues);
    WriteLetterTable(json, "letterScale", book.LetterScale);
    json.Key("grades");
    json.BeginArray();
    // Grades come before students, and both follow the book's current order, so any sort applied
    // earlier shows up here.
    for (int i = 0; i < book.Grades.Count(); ++i) WriteGrade(json, book, i);
    json.EndArray();
    json.Key("students");
    json.BeginArray();
    for (int j = 0; j < book.Students.Count(); ++j) WriteStudent(json, book, j);
    json.EndArray();
    WriteClassAverages(json, book);
    json.EndObject();
}

}  // namespace tq
