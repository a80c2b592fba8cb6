// tallyquill explain: how one student's average was computed.

#include <limits>
#include <sstream>

#include "cli_internal.h"
#include "explain.h"
#include "json_writer.h"
#include "utf8_text.h"

namespace tq {
namespace {

// Far wider than any line of an explanation; only stops a damaged text from flooding.
constexpr int kMaxLineWidth = 4000;

// One grade's part in the average; tiedWith lists grade indices as plain integers.
void WriteGrade(TJsonWriter& json, const TExplainedGrade& grade) {
    json.BeginObject();
    json.Member("gradeIndex", grade.GradeIndex);
    json.Member("name", grade.Name);
    json.Member("entry", grade.Entry);
    json.Member("note", grade.Note);
    json.Member("kind", EntryKindName(grade.Kind));
    json.Member("use", GradeUseName(grade.Use));
    json.Member("percent", grade.Percent);
    json.Member("weight", grade.Weight);
    json.Member("points", grade.Points);
    json.Member("extraCredit", grade.ExtraCredit);
    json.Member("curve", grade.Curve);
    json.Member("curveAmount", grade.CurveAmount);
    json.Member("curveApplied", grade.CurveApplied);
    json.Member("marksAverage", grade.MarksAverage);
    json.Key("tiedWith");
    json.BeginArray();
    for (const int index : grade.TiedWith) json.Integer(index);
    json.EndArray();
    json.Member("tieWentToEarlier", grade.TieWentToEarlier);
    json.EndObject();
}

// dropOrder maps positions in category.Grades to book grade indices: with grades of GradeIndex 4,
// 7 and 9 and DropOrder {2, 0}, the array is [9, 4].
void WriteCategory(TJsonWriter& json, const TExplainedCategory& category) {
    json.BeginObject();
    json.Member("name", category.Name);
    json.Member("percent", category.Percent);
    json.Member("dropLowest", category.DropLowest);
    json.Member("counts", category.Counts());
    json.Member("count", category.Count);
    json.Member("weightedPercentSum", category.WeightedPercentSum);
    json.Member("weightUsed", category.WeightUsed);
    // null when there is no category average
    const bool hasAverage = category.Counts() && category.WeightUsed > 0;
    json.Member("average",
                hasAverage ? category.Average() : std::numeric_limits<double>::quiet_NaN());
    json.Key("dropOrder");  // grade indices, in the order the drops left the sums
    json.BeginArray();
    for (const int position : category.DropOrder)
        json.Integer(category.Grades[static_cast<std::size_t>(position)].GradeIndex);
    json.EndArray();
    json.Key("grades");
    json.BeginArray();
    for (const TExplainedGrade& grade : category.Grades) WriteGrade(json, grade);
    json.EndArray();
    json.EndObject();
}

void WriteExplanationJson(std::ostream& out, const TAverageExplanation& explanation) {
    TJsonWriter json(out);
    json.BeginObject();
    json.Key("student");
    json.BeginObject();
    // One-based for display: StudentIndex 0 is written as position 1.
    json.Member("position", explanation.StudentIndex + 1);
    json.Member("name", explanation.StudentName);
    json.Member("id", explanation.StudentID);
    json.EndObject();
    json.Member("hasGrades", explanation.HasGrades);
    json.Key("categories");
    json.BeginArray();
    for (const TExplainedCategory& category : explanation.Categories) WriteCategory(json, category);
    json.EndArray();
    json.Member("percentTotal", explanation.PercentTotal);
    // Both the computed average and the final one are written, with the override fields between
    // them; each has its own validity flag.
    json.Member("computedAverage", explanation.ComputedAverage);
    json.Member("computedAverageValid", explanation.ComputedAverageValid);
    json.Member("override", explanation.HasOverride);
    json.Member("overrideGrade", explanation.OverrideGrade);
    json.Member("overrideKind", EntryKindName(explanation.OverrideKind));
    json.Member("overrideValue", explanation.OverrideValue);
    json.Member("average", explanation.Average);
    json.Member("averageValid", explanation.AverageValid);
    json.Member("letter", explanation.Letter);
    json.Member("averageText", explanation.AverageText);
    json.Member("hasInvalidEntries", explanation.HasInvalidEntries);
    json.EndObject();
}

// Every line made safe for a terminal.
void PrintExplanation(std::ostream& out, const TAverageExplanation& explanation) {
    // The whole explanation text is built first, then split on line breaks; each line passes
    // through MakeDisplayText on its own, and a last line without a line break is still printed.
    std::istringstream lines(ExplanationText(explanation));
    std::string line;
    while (std::getline(lines, line)) out << MakeDisplayText(line, kMaxLineWidth).Text << '\n';
}

}  // namespace

int RunExplain(const TCliArguments& args, std::ostream& out, std::ostream& err,
               const TCliEnvironment& environment) {
    RequireOperands(args, 2, "explain BOOK.gbd STUDENT [--json]");
    TLoadedBook loaded;
    if (const int code = OpenBook(args.Operands[0], args, err, environment, loaded);
        code != kExitOk)
        return code;
    TGradebookData& book = *loaded.Book;
    // The student operand is resolved by FindStudent only after OpenBook has loaded the book and
    // handled its password and imports.
    const TAverageExplanation explanation =
        ExplainStudentAverage(book, FindStudent(book, args.Operands[1]));
    // --json gives the structured form above; otherwise the same explanation is printed as text.
    if (args.Json)
        WriteExplanationJson(out, explanation);
    else
        PrintExplanation(out, explanation);
    return kExitOk;
}

}  // namespace tq
