#pragma once
// Small gradebooks for the charts tests, built in code.

#include <memory>
#include <string>
#include <vector>

#include "fixtures/book_builders.h"
#include "gradebook.h"

namespace chart_books {

inline tq::TGrade& AddGrade(tq::TGradebookData& book, const std::string& name, double points) {
    return tq::fixtures::AddGrade(book, {.Name = name, .Points = points, .Weight = 1});
}

inline tq::TStudent& AddStudent(tq::TGradebookData& book, const std::string& name,
                                std::vector<std::string> entries) {
    return tq::fixtures::AddStudent(book, {.Name = name, .Entries = std::move(entries)});
}

// The number-to-letter table A 90, B 80, C 70, D 60, F 0.
inline void UseFiveLetters(tq::TGradebookData& book) {
    book.LetterScale.Clear();
    for (const auto& [letter, bound] : std::vector<std::pair<std::string, double>>{
             {"A", 90}, {"B", 80}, {"C", 70}, {"D", 60}, {"F", 0}})
        book.LetterScale.Add(letter, bound);
}

// Four students and three grades, averages computed:
//                Quiz One (10)  Test Two (100)  Essay Three (20)   average
//   Ann Lee           9              95              18             91.7
//   Bob Ray           7              62              (blank)        66
//   Cal Doe           10             80              14             83.3
//   Dee Fox           (blank)        71              17             78
// Class averages: Quiz One 86.7, Test Two 77, Essay Three 81.7.
inline void MakeClassBook(tq::TGradebookData& book) {
    book.Clear();
    AddGrade(book, "Quiz One", 10);
    AddGrade(book, "Test Two", 100);
    AddGrade(book, "Essay Three", 20);
    AddStudent(book, "Ann Lee", {"9", "95", "18"});
    AddStudent(book, "Bob Ray", {"7", "62", ""});
    AddStudent(book, "Cal Doe", {"10", "80", "14"});
    AddStudent(book, "Dee Fox", {"", "71", "17"});
    UseFiveLetters(book);
    AssignInitials(book.Students);
    AssignInitials(book.Grades);
    book.RecalcAll();
}

}  // namespace chart_books
