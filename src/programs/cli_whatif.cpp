// tallyquill whatif: the smallest score that brings a student's average to a target.

#include <limits>

#include "cli_internal.h"
#include "json_writer.h"
#include "utf8_text.h"
#include "whatif.h"

namespace tq {
namespace {

// Far wider than any answer; only stops a damaged name from flooding the terminal.
constexpr int kMaxLineWidth = 4000;
// An operand equal to this word asks about all blank entries instead of one grade. The word is
// also echoed back as the grade name in the JSON output.
constexpr std::string_view kAllBlank = "blank";

// Any status the switch doesn't list gives an empty string.
const char* StatusName(TWhatIfStatus status) {
    switch (status) {
        case TWhatIfStatus::Needed:
            return "needed";
        case TWhatIfStatus::Unreachable:
            return "unreachable";
        case TWhatIfStatus::Always:
            return "always";
    }
    return "";
}

// A NaN is passed because TJsonWriter::Number writes null for it, so the key is always present
// even when there is no value.
void WriteNumberOrNull(TJsonWriter& json, std::string_view key, bool present, double value) {
    json.Key(key);
    if (present)
        json.Number(value);
    else
        json.Number(std::numeric_limits<double>::quiet_NaN());  // written as null
}

void WriteAnswerJson(std::ostream& out, const TGradebookData& book,
                     const TWhatIfQuestion& question, const std::string& target,
                     const TWhatIfAnswer& answer) {
    // The needed score and the average it gives exist only for the Needed status. For the other
    // statuses both are written as null.
    const bool needed = answer.Status == TWhatIfStatus::Needed;
    TJsonWriter json(out);
    json.BeginObject();
    json.Member("student", book.Students[question.Student].Name);
    json.Member("grade", question.AllBlank ? std::string(kAllBlank)
                                           : book.Grades[question.Grade].Name);
    json.Key("grades");  // the grades the answer fills in
    json.BeginArray();
    // Lists the names of the grades the answer fills in, which can be several when the grade
    // operand is "blank".
    for (const int i : answer.Grades) json.String(book.Grades[i].Name);
    json.EndArray();
    // Both forms of the target go out: the text as typed, and the percent parsed from it.
    json.Member("target", target);
    json.Member("targetPercent", question.TargetPercent);
    json.Member("status", StatusName(answer.Status));
    WriteNumberOrNull(json, "needed", needed, answer.Needed);
    WriteNumberOrNull(json, "averageWithNeeded", needed, answer.AverageWithNeeded);
    WriteNumberOrNull(json, "averageAtFull", answer.AverageAtFullValid, answer.AverageAtFull);
    json.Member("overridden", answer.Overridden);
    json.EndObject();
}

// The operands are, in order: book, student, grade or "blank", and target. The grade lookup is
// skipped for "blank", and a target that fails to parse becomes a usage error.
TWhatIfQuestion ReadQuestion(const TGradebookData& book, const TCliArguments& args) {
    TWhatIfQuestion question;
    question.Student = FindStudent(book, args.Operands[1]);
    question.AllBlank = args.Operands[2] == kAllBlank;
    if (!question.AllBlank) question.Grade = FindGrade(book, args.Operands[2]);
    try {
        question.TargetPercent = ParseWhatIfTarget(book, args.Operands[3]);
    } catch (const TWhatIfError& e) {
        throw TUsageError(e.what());
    }
    return question;
}

}  // namespace

int RunWhatIf(const TCliArguments& args, std::ostream& out, std::ostream& err,
              const TCliEnvironment& environment) {
    RequireOperands(args, 4, "whatif BOOK.gbd STUDENT GRADE|blank TARGET [--json]");
    TLoadedBook loaded;
    if (const int code = OpenBook(args.Operands[0], args, err, environment, loaded);
        code != kExitOk)
        return code;
    TGradebookData& book = *loaded.Book;
    const TWhatIfQuestion question = ReadQuestion(book, args);
    TWhatIfAnswer answer;
    // Errors raised while answering are reported as usage errors, the same way ReadQuestion
    // reports a bad target.
    try {
        answer = AnswerWhatIf(book, question);
    } catch (const TWhatIfError& e) {
        throw TUsageError(e.what());
    }
    if (args.Json) {
        WriteAnswerJson(out, book, question, args.Operands[3], answer);
    } else {
        // The text form is the student's name followed by WhatIfAnswerText. MakeDisplayText with
        // kMaxLineWidth keeps the line from flooding the terminal.
        const std::string line = book.Students[question.Student].Name + " " +
                                 WhatIfAnswerText(book, question, answer);
        out << MakeDisplayText(line, kMaxLineWidth).Text << '\n';
    }
    return kExitOk;
}

}  // namespace tq
