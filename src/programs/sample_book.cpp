/*
 * Builds the fixed sample class into a TGradebookData from constant tables: categories, then
 * grades, then students, whose entries come from a TSeededRandom with a fixed seed. Grades refer
 * to categories by their index in kCategories, and each student gets one entry per kGrades item.
 * The special entries refer to students and grades by their index in kStudentNames and kGrades.
 * Because the seed and the order of draws never change, every run gives the same book.
 */
#include "sample_book.h"

#include <array>
#include <memory>
#include <string_view>

#include "book_generator.h"
#include "gradebook.h"

namespace tq {
namespace {

constexpr std::array<std::string_view, 25> kStudentNames = {
    "Adams, Olivia",   "Baker, Ethan",  "Chen, Mei",     "Diaz, Sofia",    "Evans, Noah",
    "Fischer, Lena",   "García, Mateo", "Hughes, Ava",   "Ito, Kenji",     "Johnson, Maya",
    "Kowalski, Jakub", "Lee, Hannah",   "Martin, Lucas", "Nguyen, Linh",   "O'Brien, Liam",
    "Patel, Priya",    "Quinn, Riley",  "Rossi, Giulia", "Schmidt, Jonas", "Thompson, Chloe",
    "Usman, Amina",    "Vargas, Diego", "Williams, Zoe", "Young, Isaac",   "Zhang, Wei"};

// Only Homework has a nonzero DropLowest, which is 1.
struct TSampleCategory {
    std::string_view Name;
    double Percent;
    std::int8_t DropLowest;
};

constexpr std::array<TSampleCategory, 3> kCategories = {
    {{"Homework", 30, 1}, {"Quizzes", 30, 0}, {"Tests", 40, 0}}};

// Category indexes kCategories: 0 is Homework, 1 is Quizzes, 2 is Tests.
struct TSampleGrade {
    std::string_view Name;
    int Category;
    double Points;
    double Date;  // days since 30 December 1899
    double Weight;
    double CurveAmount;
    bool ExtraCredit;
    std::string_view Notes;
};

// Fall term 2024, from Monday 9 September (day 45544).
constexpr std::array<TSampleGrade, 12> kGrades = {{
    {"Homework 1", 0, 10, 45544, 1, 0, false, "Cell structure worksheet"},
    {"Quiz 1", 1, 20, 45548, 1, 0, false, ""},
    {"Homework 2", 0, 10, 45551, 1, 0, false, ""},
    {"Homework 3", 0, 10, 45558, 1, 0, false, "Microscope lab questions"},
    {"Quiz 2", 1, 20, 45562, 1, 0, false, ""},
    {"Midterm", 2, 100, 45579, 1, 0, false, "Chapters 1-5"},
    {"Homework 4", 0, 10, 45586, 1, 0, false, ""},
    {"Quiz 3", 1, 20, 45590, 1, 2, false, "Curved: question 7 was ambiguous"},
    {"Homework 5", 0, 10, 45600, 1, 0, false, ""},
    {"Quiz 4", 1, 20, 45604, 1, 0, false, ""},
    {"Science Fair", 2, 10, 45618, 0.1, 0, true, "Optional project"},
    {"Final Exam", 2, 100, 45639, 2, 0, false, "Chapters 1-10"},
}};

// The Science Fair's index in kGrades; it must change with it if the grades are reordered.
constexpr int kScienceFair = 10;

// Entries that show the features of the book: letters, an excused entry, a curve-exempt
// entry and notes.
struct TSampleEntry {
    int Student;
    int Grade;
    std::string_view Text;
};

// Student indexes kStudentNames and Grade indexes kGrades, so {15, 7, "/18"} is the sixteenth
// student's entry on Quiz 3, the curved quiz.
constexpr std::array<TSampleEntry, 7> kSpecialEntries = {{
    {3, 2, "EX illness"},
    {7, 6, "B"},
    {12, 4, "A"},
    {20, 8, "C late"},
    {15, 7, "/18"},
    {9, 3, "7 late"},
    {18, 9, "EX"},
}};

void AddCategories(TGradebookData& book) {
    for (const auto& sample : kCategories) {
        auto category = std::make_unique<TCategory>();
        category->Name = sample.Name;
        category->Percent = sample.Percent;
        category->DropLowest = sample.DropLowest;
        book.Categories.Add(std::move(category));
    }
}

void AddGrades(TGradebookData& book) {
    for (std::size_t i = 0; i < kGrades.size(); ++i) {
        const TSampleGrade& sample = kGrades[i];
        auto grade = std::make_unique<TGrade>();
        grade->Name = sample.Name;
        grade->CategoryIndex = sample.Category;
        grade->Points = sample.Points;
        grade->Weight = sample.Weight;
        grade->Date = sample.Date;
        // Only a nonzero CurveAmount turns the curve on, so Quiz 3, with 2, is the only curved
        // grade.
        grade->Curve = sample.CurveAmount != 0;
        grade->CurveAmount = sample.CurveAmount;
        grade->ExtraCredit = sample.ExtraCredit;
        grade->Notes = sample.Notes;
        grade->UserOrder = static_cast<std::int32_t>(i);
        book.Grades.Add(std::move(grade));
    }
}

// About a third of the class hands in the optional project.
void AddStudents(TGradebookData& book) {
    TSeededRandom random(2024);
    for (std::size_t j = 0; j < kStudentNames.size(); ++j) {
        auto student = std::make_unique<TStudent>();
        student->Name = kStudentNames[j];
        // IDs run from "24001" for the first name to "24025" for the last.
        student->ID = std::to_string(24001 + j);
        student->UserOrder = static_cast<std::int32_t>(j);
        // Ability is drawn once per student, in [62, 98), before any of that student's entries.
        const double ability = 62 + 36 * random.Unit();
        for (std::size_t i = 0; i < kGrades.size(); ++i) {
            // Chance is drawn only for the Science Fair, because || stops at the first true test,
            // so no draw is made here for any other grade. A student who skips the project gets an
            // empty entry.
            const bool handedIn = static_cast<int>(i) != kScienceFair || random.Chance(0.35);
            student->Entries.push_back(
                handedIn ? RandomScoreText(kGrades[i].Points, ability, random) : std::string());
        }
        book.Students.Add(std::move(student));
    }
    // These are applied after all the random draws, so changing them shifts no generated score.
    for (const auto& entry : kSpecialEntries)
        book.Students[entry.Student].SetEntry(entry.Grade, std::string(entry.Text));
    book.Students[4].Notes = "Transferred in from Period 5 in October";
}

}  // namespace

void BuildSampleBook(TGradebookData& book) {
    StartSyntheticBook(book, "Period 3");
    // The students are listed by name.
    book.Students.Order = soName;
    // Categories come before grades and grades before students: a grade names its category by
    // index, and each student's entries are built one per grade.
    AddCategories(book);
    AddGrades(book);
    AddStudents(book);
}

}  // namespace tq
