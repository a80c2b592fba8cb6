/*
 * Builds gradebooks deterministically from a seed. GenerateBook resets the book, then adds
 * categories, grades and students in that order. Grades need the category count, and each student
 * gets one entry per grade, so the order matters. One TSeededRandom is passed through every step,
 * so adding or removing a draw anywhere changes all later values for the same seed. Which grade is
 * curved, bonus, attendance or noted depends only on its index, while scores, weights, dates and
 * names come from the generator.
 */
#include "book_generator.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>

#include "gradebook.h"
#include "letter_tables.h"
#include "seeded_random.h"

namespace tq {
namespace {

constexpr std::array<std::string_view, 48> kFirstNames = {
    "Ann",     "Ben",    "Chloé",  "Daniel", "Emma",   "Farid",   "Grace",  "Hiro",
    "Isabel",  "Jamal",  "Kate",   "Liam",   "María",  "Noah",    "Olivia", "Priya",
    "Quinn",   "Rosa",   "Samuel", "Tara",   "Uma",    "Victor",  "Wen",    "Xavier",
    "Yasmin",  "Zoë",    "Aaron",  "Bianca", "Carlos", "Dana",    "Elijah", "Fatima",
    "Gabriel", "Hannah", "Ian",    "Jade",   "Kwame",  "Lucía",   "Mason",  "Nadia",
    "Oscar",   "Paige",  "Rafael", "Sofia",  "Tomás",  "Valerie", "Will",   "Yusuf"};

constexpr std::array<std::string_view, 40> kLastNames = {
    "Lee",        "Nguyen",  "Smith",  "García",  "O'Neil", "Okafor",   "Johnson", "Kim",
    "Müller",     "Patel",   "Brown",  "Rossi",   "Cohen",  "Silva",    "Novak",   "Walker",
    "Haddad",     "Tanaka",  "Larsen", "Moreau",  "Davis",  "Kowalski", "Ahmed",   "Jones",
    "Fischer",    "Ward",    "Chen",   "Bianchi", "Evans",  "Ramírez",  "Murphy",  "Costa",
    "Price-Hall", "Schmidt", "Young",  "Dubois",  "Wilson", "Ortiz",    "Hughes",  "Park"};

struct TCategoryKind {
    std::string_view Name;       // the category's name
    std::string_view GradeName;  // the name its grades are numbered under
    double Points;
};

constexpr std::array<TCategoryKind, 8> kCategoryKinds = {{{"Homework", "Homework", 10},
                                                          {"Quizzes", "Quiz", 20},
                                                          {"Tests", "Test", 100},
                                                          {"Projects", "Project", 50},
                                                          {"Labs", "Lab", 25},
                                                          {"Participation", "Participation", 5},
                                                          {"Essays", "Essay", 40},
                                                          {"Presentations", "Presentation", 30}}};

constexpr std::array<std::string_view, 4> kEntryNotes = {"late", "resubmitted", "partial credit",
                                                         "make-up"};
constexpr std::array<std::string_view, 3> kInvalidEntries = {"abs", "9O", "??"};

// The first grade's date: Monday, 4 September 2023, as days since 30 December 1899.
constexpr double kFirstGradeDate = 45173;

// For example "Quiz" and 2 give "Quiz 2".
std::string Numbered(std::string_view name, int number) {
    std::string text(name);
    text += ' ';
    text += std::to_string(number);
    return text;
}

// Category shares are whole percents that total exactly 100.
void AddCategories(TGradebookData& book, int count) {
    // A count of 0 adds nothing and never reaches the division by count.
    for (int k = 0; k < count; ++k) {
        auto category = std::make_unique<TCategory>();
        const auto kind = static_cast<std::size_t>(k);
        category->Name = kind < kCategoryKinds.size() ? std::string(kCategoryKinds[kind].Name)
                                                      : Numbered("Category", k + 1);
        // Each category gets the integer share, and the last one also takes the remainder. For 3
        // categories that gives 33, 33 and 34, so the shares add to 100.
        category->Percent = 100 / count + (k == count - 1 ? 100 % count : 0);
        // The first category drops one lowest grade and the fourth drops two, so drops appear in
        // books with four or more categories.
        if (k == 0) category->DropLowest = 1;
        if (k == 3) category->DropLowest = 2;
        book.Categories.Add(std::move(category));
    }
}

TCategoryKind KindOfCategory(int categoryIndex, int categoryCount) {
    // With no categories every grade is an "Assignment" worth 100. Past the eight named kinds the
    // grades are "Item"s worth 100, while their categories are named "Category 9" and so on.
    if (categoryCount == 0) return {"", "Assignment", 100};
    const auto kind = static_cast<std::size_t>(categoryIndex);
    return kind < kCategoryKinds.size() ? kCategoryKinds[kind] : TCategoryKind{"", "Item", 100};
}

// Grades cycle through the categories; every few columns carry a curve, extra credit, an
// extra grade or notes, so every feature appears in books of a dozen grades or more.
void AddGrades(TGradebookData& book, int count, int categoryCount, TSeededRandom& random) {
    // The vector has at least one slot, so with no categories every grade counts in slot 0.
    std::vector<int> numberInCategory(static_cast<std::size_t>(std::max(categoryCount, 1)), 0);
    for (int i = 0; i < count; ++i) {
        auto grade = std::make_unique<TGrade>();
        const int category = categoryCount > 0 ? i % categoryCount : 0;
        const TCategoryKind kind = KindOfCategory(category, categoryCount);
        // Numbering is per category. With 3 categories, i = 4 falls in category 1 as its second
        // grade, "Quiz 2", worth 20.
        const int number = ++numberInCategory[static_cast<std::size_t>(category)];
        grade->CategoryIndex = category;
        grade->Name = Numbered(kind.GradeName, number);
        grade->Points = kind.Points;
        // First-category grades always weigh 1; the others weigh 1 plus a random draw.
        grade->Weight = category == 0 ? 1 : 1 + random.Below(2);
        // Grades are two days apart, each shifted by a random draw.
        grade->Date = kFirstGradeDate + 2 * i + random.Below(2);
        grade->UserOrder = i;
        // Curves fall on i = 4, 13, 22 and so on. A Quiz with Below(3) at 0 gets round(20 × 0.05 ×
        // 1) = 1 point.
        if (i % 9 == 4) {
            grade->Curve = true;
            grade->CurveAmount =
                std::max(1.0, std::round(kind.Points * 0.05 * (1 + random.Below(3))));
        }
        // Bonus columns are i = 16, 33 and so on. The name keeps the in-category number, so with 3
        // categories i = 16 becomes "Bonus 6". Because of the else-if, bonus wins over attendance
        // when an index matches both.
        if (i % 17 == 16) {
            grade->Name = Numbered("Bonus", number);
            grade->ExtraCredit = true;
            grade->Points = 10;
            // Extra credit adds percent times weight to its category: keep it a small bonus.
            grade->Weight = 0.1;
        } else if (i % 41 == 40) {
            grade->Name = Numbered("Attendance", number);
            grade->SetExtraGrade(true);
            // A book that has an extra grade also gets bit 1 of OptionFlags set.
            book.OptionFlags |= 1;
        }
        // Notes go on i = 0, 5, 10 and so on, using the grade's in-category number, e.g. "Chapter
        // 1".
        if (i % 5 == 0) grade->Notes = Numbered("Chapter", number);
        book.Grades.Add(std::move(grade));
    }
}

}  // namespace

std::string RandomScoreText(double points, double ability, TSeededRandom& random) {
    const double noise = (random.Unit() + random.Unit() - 1) * 15;
    const double percent = std::clamp(ability + noise, 0.0, 100.0);
    // Small grades are scored in halves, larger ones in whole points.
    const double step = points <= 20 ? 0.5 : 1;
    // Points are rounded to the step. For example 10 points at 87% gives 17.4 halves, which rounds
    // to 17 and so 8.5; 100 points at 87.4% gives 87.
    const double score = std::round(points * percent / 100 / step) * step;
    char buffer[32];
    // to_chars gives the shortest text that reads back to the same value, so 8.5 becomes "8.5" and
    // 87 becomes "87".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, score);
    return std::string(buffer, result.ptr);
}

namespace {

std::string MakeEntry(const TGradebookData& book, const TGrade& grade, double ability,
                      TSeededRandom& random) {
    const double roll = random.Unit();
    // One roll picks the band: below 0.06 a blank, up to 0.07 "EX", up to 0.075 an invalid entry,
    // up to 0.12 a letter, and a numeric score above that.
    if (roll < 0.06) return {};
    if (roll < 0.07) return "EX";
    if (roll < 0.075) return std::string(kInvalidEntries[random.Below(kInvalidEntries.size())]);
    std::string entry;
    // Only curved grades can get the "/" prefix, and it goes before either a letter or a score.
    if (grade.Curve && random.Chance(0.05)) entry = "/";
    if (roll < 0.12) {
        const double percent = std::clamp(ability + (random.Unit() - 0.5) * 20, 0.0, 100.0);
        // The letter comes from a percent jittered around ability, taken from the book's own
        // tables.
        entry += book.LetterFor(percent);
    } else {
        entry += RandomScoreText(grade.Points, ability, random);
    }
    if (random.Chance(0.02)) {
        entry += ' ';
        entry += kEntryNotes[random.Below(kEntryNotes.size())];
    }
    return entry;
}

std::string StudentID(int j) {
    // The IDs are unique within a book, e.g. j = 0 gives "S100001". Names come from independent
    // draws and may repeat.
    std::string id = std::to_string(100001 + j);
    id.insert(id.begin(), 'S');
    return id;
}

void AddStudents(TGradebookData& book, int count, TSeededRandom& random) {
    for (int j = 0; j < count; ++j) {
        auto student = std::make_unique<TStudent>();
        student->Name = std::string(kFirstNames[random.Below(kFirstNames.size())]) + ' ' +
                        std::string(kLastNames[random.Below(kLastNames.size())]);
        student->ID = StudentID(j);
        student->UserOrder = j;
        if (random.Chance(0.03)) student->Notes = "Parent conference requested";
        if (random.Chance(0.005)) {
            student->SetOverride(true);
            student->OverrideGrade = random.Chance(0.5) ? "B" : "85";
        }
        const double ability = 55 + 45 * (random.Unit() + random.Unit()) / 2;
        // The entries are built in the order of book.Grades, so entry k belongs to grade k. This
        // is why the grades must exist before any student is added.
        student->Entries.reserve(static_cast<std::size_t>(book.Grades.Count()));
        for (const auto& grade : book.Grades)
            student->Entries.push_back(MakeEntry(book, *grade, ability, random));
        book.Students.Add(std::move(student));
    }
}

}  // namespace

void StartSyntheticBook(TGradebookData& book, const std::string& classNumber) {
    book.Clear();
    book.Teacher = "Ms. Rivera";
    book.School = "Brookfield High School";
    book.ClassName = "Biology";
    book.ClassNumber = classNumber;
    book.Password.clear();
    book.PointsAreWeights = false;
    book.DefaultPoints = 100;
    book.DefaultWeight = 1;
    book.OptionFlags = 0;
    book.ReservedInt = 0;
    book.Students.Order = soUser;
    book.Grades.Order = goUser;
    book.LetterValues = StandardLetterValues();
    book.LetterScale = StandardLetterScale();
}

void GenerateBook(TGradebookData& book, const TGeneratorOptions& options) {
    // The class number comes from the seed alone, e.g. seed 1 gives "Period 2".
    StartSyntheticBook(book, Numbered("Period", 1 + static_cast<int>(options.Seed % 7)));
    TSeededRandom random(options.Seed);
    // Negative counts are clamped to 0, which gives a book without categories, grades or students.
    const int categories = std::max(options.Categories, 0);
    AddCategories(book, categories);
    AddGrades(book, std::max(options.Grades, 0), categories, random);
    AddStudents(book, std::max(options.Students, 0), random);
}

}  // namespace tq
