// "What would it take?" by bisection over candidate scores, each tried by writing it into the
// student's entries and running the book's own average computation.

#include "whatif.h"

#include <array>
#include <charconv>
#include <cmath>
#include <utility>

namespace tq {

namespace {

// One step of the answer: 0.01 of a point, or 0.01 of a percent for every blank grade.
constexpr double kStepsPerUnit = 100;

// Result of one trial. An invalid trial means the book produced no average, and Reaches counts it
// as falling short.
struct TTrial {
    double Average = 0;
    bool Valid = false;
};

// The candidates of a question, numbered 0 (nothing) to Last (full points), each a list of
// entry texts for the question's grades.
class TCandidates {
  public:
    // The grades vector is never empty: QuestionGrades either returns at least one grade or
    // throws. For a single grade, only its front entry is used for the full points.
    TCandidates(const TGradebookData& book, const TWhatIfQuestion& question,
                std::vector<int> grades)
        : book_(book), allBlank_(question.AllBlank), grades_(std::move(grades)) {
        // Example: with full 83.335, the ceiling of 8333.5 gives last_ 8334. 83.33 is below full,
        // so last_ is not lowered; 83.34 is not below full, so it is not raised. The two loops
        // absorb floating error in the product, for instance 0.29 * 100 coming out slightly under
        // 29.
        full_ = allBlank_ ? 100 : book.Grades[grades_.front()].Points;
        // The first step at or above full: full itself is always the last candidate, also
        // when it is not a multiple of a step.
        last_ = static_cast<long long>(std::ceil(full_ * kStepsPerUnit));
        while (last_ > 0 && static_cast<double>(last_ - 1) / kStepsPerUnit >= full_) --last_;
        while (static_cast<double>(last_) / kStepsPerUnit < full_) ++last_;
    }

    long long Last() const { return last_; }
    const std::vector<int>& Grades() const { return grades_; }

    // Points on the grade, or the percent on every blank grade.
    double Value(long long k) const {
        // Every k from last_ up yields full_ exactly. In the example above, Value(8333) is 83.33
        // and Value(8334) is 83.335.
        return k >= last_ ? full_ : static_cast<double>(k) / kStepsPerUnit;
    }

    // For AllBlank, k is a percent converted to each grade's points: 85 % on a 40-point grade
    // gives the entry text for 34.
    std::string EntryFor(int grade, long long k) const {
        if (!allBlank_) return ScoreEntryText(Value(k));
        return ScoreEntryText(Value(k) * book_.Grades[grade].Points / 100);
    }

  private:
    // A reference: the candidates must not outlive the book they were built from.
    const TGradebookData& book_;
    bool allBlank_;
    std::vector<int> grades_;
    double full_ = 0;
    long long last_ = 0;
};

// Tries candidates on the student's own entries and puts the entries back when it ends.
class TTrialRunner {
  public:
    // saved_ is copied at construction. The destructor writes it back, so the entries are restored
    // even when a trial throws during stack unwinding.
    TTrialRunner(TGradebookData& book, int j, const TCandidates& candidates)
        : book_(book), j_(j), candidates_(candidates), saved_(book.Students[j].Entries) {}
    ~TTrialRunner() { book_.Students[j_].Entries = std::move(saved_); }
    TTrialRunner(const TTrialRunner&) = delete;
    TTrialRunner& operator=(const TTrialRunner&) = delete;

    TTrial Run(long long k) {
        TStudent& student = book_.Students[j_];
        // Each trial starts from the saved entries, so no candidate of an earlier trial survives
        // into this one.
        student.Entries = saved_;
        for (const int grade : candidates_.Grades())
            student.SetEntry(grade, candidates_.EntryFor(grade, k));
        // ComputeStudentAverage leaves its result in the student's Average and AverageValid, which
        // are read back here.
        book_.ComputeStudentAverage(j_);
        return {student.Average, student.AverageValid};
    }

  private:
    TGradebookData& book_;
    int j_;
    const TCandidates& candidates_;
    std::vector<std::string> saved_;
};

bool Reaches(const TTrial& trial, double target) {
    return trial.Valid && trial.Average >= target;
}

// Points in steps of 0.01 stay exact integers of steps far beyond any real grade; a damaged
// file may hold more, or infinity.
constexpr double kMaxPoints = 1e12;

// Rejects zero, negative and NaN points (the comparisons are false for NaN), and anything above
// 1e12, infinity included.
bool HasSearchablePoints(const TGrade& grade) {
    return grade.Points > 0 && grade.Points <= kMaxPoints;
}

std::vector<int> QuestionGrades(const TGradebookData& book, const TWhatIfQuestion& question) {
    const int j = question.Student;
    if (!question.AllBlank) {
        if (!book.Grades.InRange(question.Grade))
            throw TWhatIfError("there is no grade " + std::to_string(question.Grade + 1) +
                               "; the book has " + std::to_string(book.Grades.Count()) +
                               " grades");
        const TGrade& grade = book.Grades[question.Grade];
        // Written as a negation so that NaN points also take this message.
        if (!(grade.Points > 0))
            throw TWhatIfError("\"" + grade.Name +
                               "\" has no points possible, so no score on it counts");
        if (!HasSearchablePoints(grade))
            throw TWhatIfError("\"" + grade.Name + "\" has too many points possible (" +
                               FormatReal(grade.Points) + ") to search them");
        return {question.Grade};
    }
    // For AllBlank, grades without searchable points are skipped without an error; the list stays
    // in grade order. The student index was range-checked by AnswerWhatIf.
    std::vector<int> grades;
    for (int i = 0; i < book.Grades.Count(); ++i)
        if (HasSearchablePoints(book.Grades[i]) &&
            book.ParseEntry(book.Entry(i, j)).Kind == ekBlank)
            grades.push_back(i);
    if (grades.empty())
        throw TWhatIfError(book.Students[j].Name + " has no blank grades with points possible");
    return grades;
}

// Full points are tried first: if they fall short the answer is Unreachable; if zero already
// reaches the target it is Always. Otherwise bisection keeps low short and high reaching until
// they are adjacent, so high is the smallest reaching candidate as long as the average never falls
// when a score rises. Example: Last 10000 takes about 14 trials.
TWhatIfAnswer Bisect(TTrialRunner& runner, const TCandidates& candidates, double target) {
    TWhatIfAnswer answer;
    answer.Grades = candidates.Grades();
    const TTrial full = runner.Run(candidates.Last());
    // AverageAtFull is recorded for every status, not just Unreachable.
    answer.AverageAtFull = full.Average;
    answer.AverageAtFullValid = full.Valid;
    if (!Reaches(full, target)) {
        answer.Status = TWhatIfStatus::Unreachable;
        return answer;
    }
    const TTrial zero = runner.Run(0);
    if (Reaches(zero, target)) {
        answer.Status = TWhatIfStatus::Always;
        answer.AverageAtZero = zero.Average;
        return answer;
    }
    // Candidate `low` falls short and `high` reaches the target.
    long long low = 0;
    long long high = candidates.Last();
    TTrial atHigh = full;
    while (high - low > 1) {
        // Written this way so low + high cannot overflow; Last stays at most about 1e14 under
        // kMaxPoints.
        const long long middle = low + (high - low) / 2;
        const TTrial trial = runner.Run(middle);
        if (Reaches(trial, target)) {
            high = middle;
            atHigh = trial;
        } else {
            low = middle;
        }
    }
    answer.Status = TWhatIfStatus::Needed;
    // Value maps high == Last to the exact full points rather than a rounded step.
    answer.Needed = candidates.Value(high);
    answer.AverageWithNeeded = atHigh.Average;
    return answer;
}

// Without a precision argument, to_chars writes the shortest digits that read back as the same
// double. In fixed notation even the largest or smallest double fits in 400 characters. Any error
// falls back to FormatReal.
std::string ShortestFixed(double value) {
    std::array<char, 400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed);
    if (result.ec != std::errc()) return FormatReal(value);
    return std::string(buffer.data(), result.ptr);
}

// The scale's nonempty letters in scale order, comma-separated, duplicates kept; used only in the
// error message.
std::string ScaleLetters(const TGradebookData& book) {
    std::string letters;
    for (int k = 0; k < book.LetterScale.Count(); ++k) {
        if (book.LetterScale.Text(k).empty()) continue;
        letters += (letters.empty() ? "" : ", ") + book.LetterScale.Text(k);
    }
    return letters;
}

}  // namespace

TWhatIfAnswer AnswerWhatIf(TGradebookData& book, const TWhatIfQuestion& question) {
    // Checked first because QuestionGrades and the runner index Students by this value.
    if (!book.Students.InRange(question.Student))
        throw TWhatIfError("there is no student " + std::to_string(question.Student + 1) +
                           "; the book has " + std::to_string(book.Students.Count()) +
                           " students");
    const TCandidates candidates(book, question, QuestionGrades(book, question));
    TWhatIfAnswer answer;
    {
        // The block ends the runner's lifetime, so the entries are back in place before the
        // average is recomputed below.
        TTrialRunner runner(book, question.Student, candidates);
        answer = Bisect(runner, candidates, question.TargetPercent);
    }
    // The last trial left the per-student fields describing a candidate; recomputing makes them
    // describe the real entries again.
    book.ComputeStudentAverage(question.Student);
    const TStudent& student = book.Students[question.Student];
    // Reported for every status; an override whose text parses as blank does not count.
    answer.Overridden =
        student.HasOverride() && book.ParseEntry(student.OverrideGrade).Kind != ekBlank;
    return answer;
}

std::optional<double> LetterCutoff(const TGradebookData& book, std::string_view letter) {
    const TRealList& scale = book.LetterScale;
    std::optional<double> cutoff;
    for (int k = 0; k < scale.Count(); ++k) {
        if (!UpperTrimEquals(scale.Text(k), letter)) continue;
        // A line hidden behind an equal cutoff earlier in the scale earns nothing.
        const double value = scale.Value(k);
        // LetterFor scans from the last line. If an earlier line with the same value gives another
        // letter, this line's letter is never earned, so it is skipped.
        if (scale.LetterFor(value) != scale.Text(k)) continue;
        // Keeps the lowest matching cutoff: a "B" line at 80 and another at 83 give 80.
        if (!cutoff || value < *cutoff) cutoff = value;
    }
    return cutoff;
}

double ParseWhatIfTarget(const TGradebookData& book, std::string_view target) {
    // Letters are tried before numbers, so a scale line whose text looks like a number wins.
    if (const std::optional<double> cutoff = LetterCutoff(book, target); cutoff) return *cutoff;
    std::string_view number = target;
    // Only one trailing '%' is removed; the text before it must still parse as a number.
    if (!number.empty() && number.back() == '%') number.remove_suffix(1);
    double value = 0;
    // An infinite or NaN result is rejected even when it parses.
    if (!number.empty() && TryParseReal(number, value) && std::isfinite(value)) return value;
    const std::string letters = ScaleLetters(book);
    throw TWhatIfError("\"" + std::string(target) + "\" is neither a percent nor a letter of " +
                       (letters.empty() ? std::string("the book's scale (it has none)")
                                        : "the book's scale (" + letters + ")"));
}

std::string ScoreEntryText(double points) { return ShortestFixed(points); }

std::string WhatIfAverageText(const TGradebookData& book, double average, double target) {
    // Example: average 84.996 with target 85 rounds to 85.00, which would claim the target, so it
    // is floored to 84.99 instead.
    double shown = std::round(average * kStepsPerUnit) / kStepsPerUnit;
    if (average < target && shown >= target)
        shown = std::floor(average * kStepsPerUnit) / kStepsPerUnit;
    // Rounding may still land on the target just above the average: then all its digits.
    std::string text = ShortestFixed(average < target && shown >= target ? average : shown);
    // The letter comes from the unrounded average, so it agrees with the book's own grading, not
    // with the shown digits.
    const std::string letter = book.LetterFor(average);
    if (!letter.empty()) text += "=" + letter;
    return text;
}

namespace {

std::string GradeName(const TGradebookData& book, int i) { return book.Grades[i].Name; }

// "of 100 on Final Exam", or "% on each of the 3 blank grades".
std::string WhatItIsOn(const TGradebookData& book, const TWhatIfQuestion& question,
                       const TWhatIfAnswer& answer) {
    // For a single grade the answer is points, shown against the grade's full points.
    if (!question.AllBlank)
        return " of " + FormatReal(book.Grades[question.Grade].Points) + " on " +
               GradeName(book, question.Grade);
    // A lone blank grade is named; several are only counted.
    if (answer.Grades.size() == 1)
        return "% on the blank grade " + GradeName(book, answer.Grades.front());
    return "% on each of the " + std::to_string(answer.Grades.size()) + " blank grades";
}

std::string FullText(const TGradebookData& book, const TWhatIfQuestion& question) {
    return question.AllBlank ? std::string("100% on every blank grade")
                             : FormatReal(book.Grades[question.Grade].Points) + " of " +
                                   FormatReal(book.Grades[question.Grade].Points);
}

}  // namespace

std::string WhatIfAnswerText(const TGradebookData& book, const TWhatIfQuestion& question,
                             const TWhatIfAnswer& answer) {
    const double target = question.TargetPercent;
    const std::string targetText = ShortestFixed(target);
    std::string text;
    switch (answer.Status) {
        case TWhatIfStatus::Needed:
            // Needed is printed with ShortestFixed, so a full-points answer that is not a multiple
            // of 0.01 shows every digit.
            text = "needs " + ShortestFixed(answer.Needed) + WhatItIsOn(book, question, answer) +
                   " (average " + WhatIfAverageText(book, answer.AverageWithNeeded, target) + ")";
            break;
        case TWhatIfStatus::Always:
            text = "reaches " + targetText + " with any score: 0" +
                   WhatItIsOn(book, question, answer) + " gives " +
                   WhatIfAverageText(book, answer.AverageAtZero, target);
            break;
        case TWhatIfStatus::Unreachable:
            text = "cannot reach " + targetText + ": ";
            // Without a valid average at full points there is no number to show, so only the full
            // scores are named.
            text += answer.AverageAtFullValid
                        ? "even " + FullText(book, question) + " gives only " +
                              WhatIfAverageText(book, answer.AverageAtFull, target)
                        : "there is no average even with " + FullText(book, question);
            break;
    }
    // Appended to every status, since an override keeps any score from changing what the student
    // sees.
    if (answer.Overridden) text += " (the average is overridden, so no score changes it)";
    return text;
}

}  // namespace tq
