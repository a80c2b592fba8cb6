#pragma once
// The sample class shipped as examples/sample.gbd.

namespace tq {

class TGradebookData;

// Fills `book` (cleared first) with a biology class of 25 students and 12 grades in three
// categories: homework with its lowest grade dropped, quizzes with one curved quiz, and tests
// with an extra-credit project; a few letter, excused and curve-exempt entries and notes.
// Everything, dates included, is fixed, so the saved file is the same on every run.
void BuildSampleBook(TGradebookData& book);

}  // namespace tq
