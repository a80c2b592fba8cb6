// The answers of the report component to the engine's value requests.

#include <QDate>
#include <QLocale>
#include <algorithm>

#include "chart_provider.h"
#include "gb_reports.h"
#include "gradebook.h"
#include "report_variables.h"

namespace tq {

namespace {

// Text converts through QString::fromStdString, which reads the bytes as UTF-8. Number passes
// every printed number through FormatReal, so all numeric variables share one format.
QString Text(const std::string& text) { return QString::fromStdString(text); }
QString Number(double value) { return Text(FormatReal(value)); }

// The text before the first line break; all of it when there is none.
QString FirstLine(const std::string& text) {
    // find_first_of returns npos when neither break occurs, and substr(0, npos) keeps the whole
    // text. For example, "Late\r\nsick" gives "Late", and an empty note gives an empty text.
    return Text(text.substr(0, text.find_first_of("\r\n")));
}

// YesOnly leaves false as an empty text rather than "No", so the "Yes Only" variables print a
// blank cell.
QString YesNo(bool yes) { return yes ? QStringLiteral("Yes") : QStringLiteral("No"); }
QString YesOnly(bool yes) { return yes ? QStringLiteral("Yes") : QString(); }

// Days since 30 December 1899 in the locale's short or long format.
QString DateText(double days, QLocale::FormatType format) {
    // The cast truncates any fraction, so the time of day is dropped. For example, 2.0 gives 1
    // January 1900, and 2.75 gives the same day.
    const QDate date = QDate(1899, 12, 30).addDays(static_cast<qint64>(days));
    return QLocale().toString(date, format);
}

// "number%", "letter" or "number%=letter" of an average; empty when there is none.
std::optional<QString> AverageText(const TGradebookData& book, const QString& kind, bool valid,
                                   double average) {
    // An invalid average still returns an engaged empty text, so GetValue stops looking and prints
    // a blank instead of treating the name as unknown.
    if (!valid) return QString();
    const QString number = Number(average) + QLatin1Char('%');
    const QString letter = Text(book.LetterFor(average));
    // If the average is 87.5 and LetterFor gives "B+", the three kinds print "87.5%", "B+" and
    // "87.5%=B+" (the number as FormatReal writes it). Any kind other than Number or Letter falls
    // through to the combined form.
    if (kind == QLatin1String("Number")) return number;
    if (kind == QLatin1String("Letter")) return letter;
    return number + QLatin1Char('=') + letter;
}

// The average kind of "<prefix> Average Number", "... Letter" or "... Number and Letter".
// Asked for every printed value, so it compares without building texts.
QString AverageKind(const QString& name, QLatin1String prefix) {
    static const QLatin1String average(" Average ");
    // The name must be the prefix followed at once by " Average ". With prefix "Student", "Student
    // Average Letter" passes, while "Student Name" returns empty and the caller reports the name
    // as not its own.
    if (!name.startsWith(prefix) || !QStringView(name).mid(prefix.size()).startsWith(average))
        return {};
    // The rest must equal one of the three kinds exactly, so "Student Average Numbers" returns
    // empty.
    const QStringView kind = QStringView(name).mid(prefix.size() + average.size());
    for (const char* known : {"Number", "Letter", "Number and Letter"})
        if (kind == QLatin1String(known)) return QLatin1String(known);
    return {};
}

// The printed form of a "Grade Entry ..." name; -1 for other names.
int EntryForm(const QString& name) {
    // Each suffix is paired with the ef constant that EntryText and PrintedEntry take as the form.
    struct TForm {
        const char* Suffix;
        int Form;
    };
    static const TForm forms[] = {
        {"Exact", efExact},
        {"Curved", efCurved},
        {"Number", efNumber},
        {"Letter", efLetter},
        {"Number and Letter", efNumberAndLetter},
        {"Note", efNote},
        {"Percent", efPercent},
        {"Percent * Weight", efWeightedPercent},
    };
    static const QLatin1String prefix("Grade Entry");
    if (!name.startsWith(prefix)) return -1;
    // A bare "Grade Entry" prints in the form chosen in the Grades page's radio group, which
    // StoreSettings saves as GradeEntryPrintKind.
    if (name.size() == prefix.size()) return DataSettings().GradeEntryPrintKind;
    // A space must follow the prefix, so a name such as "Grade Entrys" is rejected. "Grade Entry
    // Dropped" passes this test but matches no suffix; EntryValue answers it before calling here.
    if (name.at(prefix.size()) != QLatin1Char(' ')) return -1;
    const QStringView suffix = QStringView(name).mid(prefix.size() + 1);
    for (const TForm& form : forms)
        if (suffix == QLatin1String(form.Suffix)) return form.Form;
    return -1;
}

// An excused entry has no number, letter or percent: a parent would read "0%" or a bare "="
// as a zero. Its percents print blank and its other forms print what the teacher typed
// ("EX illness").
std::string PrintedEntry(const TGradebookData& book, int i, int j, int form) {
    // The entry is parsed only to learn its kind; every entry that is not excused prints through
    // EntryText unchanged. Note the argument order: grade index first, then student.
    if (book.ParseEntry(book.Entry(i, j)).Kind != ekExcused)
        return book.EntryText(i, j, form);
    if (form == efPercent || form == efWeightedPercent) return {};
    if (form == efNote) return book.EntryText(i, j, form);
    return book.Entry(i, j);
}

// How "Grade Entry" prints, for a report's subtitle ("Grade entries as entered").
QString EntryKindText() {
    static const char* const kinds[] = {"as entered", "curved", "as numbers", "as letters",
                                        "as numbers and letters"};
    // The index follows the order of the Grades page's print items. A value outside 0..4 prints an
    // empty subtitle part.
    const int kind = DataSettings().GradeEntryPrintKind;
    return kind >= 0 && kind < 5 ? QLatin1String(kinds[kind]) : QString();
}

QString ChartDescriptionText(const TChartDescription& chart) {
    static const char* const styles[] = {
        "A 2 dimensional bar chart of",
        "A horizontal 2 dimensional bar chart of",
        "A 3 dimensional bar chart of",
        "A horizontal 3 dimensional bar chart of",
        "An line graph of",
        "An area graph of",
    };
    // The table is indexed by the numeric value of Style, so its order must follow that
    // enumeration's values.
    QString text = QLatin1String(styles[static_cast<int>(chart.Style)]);
    if (chart.Histogram) text += QLatin1String(" histogram data derived from");
    const bool chosen = !chart.ChosenName.isEmpty();
    // Four sentences are possible. With a chosen name the chart covers one grade's entries
    // (student data) or one student's results. Without one, it covers the students' weighted
    // averages or the class averages.
    if (chart.StudentData)
        text += chosen ? QLatin1String(" valid grade entries for ") + chart.ChosenName +
                             QLatin1Char('.')
                       : QStringLiteral(" valid weighted averages for students.");
    else
        text += chosen ? QLatin1String(" valid student results for ") + chart.ChosenName +
                             QLatin1Char('.')
                       : QStringLiteral(" valid class averages.");
    // As a worked case, a histogram of "Quiz 1" entries from a 2D bar chart reads "A 2 dimensional
    // bar chart of histogram data derived from valid grade entries for Quiz 1.", followed by the
    // unweighted warning and the ranges sentence.
    if (chart.StudentData && chosen)
        text += QLatin1String(
            " The average and other statistics are completely unweighted and do not compare to "
            "the weighted average for a student.");
    if (!chart.Histogram) return text;
    text += QLatin1String(
        " The ranges for the histogram come from the number to letter table in the letter "
        "option.");
    if (chart.SingleLetterRanges)
        text += QLatin1String(
            " The histogram ranges for consecutive first letters which are the same have been "
            "combined.");
    if (chart.LetterStatistics)
        text += QLatin1String(
            " The statistics are computed based upon letter equivalents of the histogram data");
    return text;
}

// The name of the item of `list` whose short label is `label`; empty when none is.
template <class List>
QString NameWithInitials(const List& list, const QString& label) {
    // The label is converted once and compared byte for byte. The first item whose Initials match
    // wins, so duplicate initials resolve to the earlier item; an empty list gives an empty name.
    const std::string wanted = label.toStdString();
    for (const auto& item : list)
        if (item->Initials == wanted) return Text(item->Name);
    return {};
}

}  // namespace

// Handlers are tried in order, and the first engaged answer wins. Student names need a student in
// range, entry names need both a student and a grade, and grade names need a grade; category,
// general and chart names are always tried.
void TGBReports::GetValue(const QString& name, std::optional<QString>& value) {
    const TGradebookData& book = *book_;
    std::optional<QString> answer;
    if (book.Students.InRange(Cursor.CurrentStudent)) {
        answer = StudentValue(name);
        if (!answer && book.Grades.InRange(Cursor.CurrentGrade)) answer = EntryValue(name);
    }
    if (!answer && book.Grades.InRange(Cursor.CurrentGrade)) answer = GradeValue(name);
    if (!answer) answer = CategoryValue(name);
    if (!answer) answer = GeneralValue(name);
    if (!answer) answer = ChartValue(name);
    // A name the variable list knows but no handler answered prints a visible marker instead of
    // being passed to the engine.
    if (!answer && IsListedVariable(name)) answer = QStringLiteral("Internal Error");
    // An engaged empty text is still an answer. Only when every handler returned nullopt is value
    // left untouched for the engine to resolve.
    if (answer) value = std::move(answer);
}

void TGBReports::AverageCurrentStudent() {
    // Averaging is done once per student. StartReport, StartPage and the category totals reset
    // AveragedStudent to -1 so the next request recomputes.
    if (Cursor.AveragedStudent == Cursor.CurrentStudent) return;
    book_->ComputeStudentAverage(Cursor.CurrentStudent);
    Cursor.AveragedStudent = Cursor.CurrentStudent;
}

std::optional<QString> TGBReports::StudentValue(const QString& name) {
    const int j = Cursor.CurrentStudent;
    const TStudent& student = book_->Students[j];
    if (name == QLatin1String("Student"))
        return Text(book_->StudentLabel(j, DataSettings().StudentPrintKind));
    if (name == QLatin1String("Student Name")) return Text(student.Name);
    if (name == QLatin1String("Student ID")) return Text(student.ID);
    if (name == QLatin1String("Student Initials")) return Text(student.Initials);
    if (name == QLatin1String("Student Index")) return Text(book_->StudentLabel(j, 3));
    if (name == QLatin1String("Student Notes")) return Text(student.Notes);
    if (name == QLatin1String("Student Notes First Line Only")) return FirstLine(student.Notes);
    const QString kind = AverageKind(name, QLatin1String("Student"));
    if (kind.isEmpty()) return std::nullopt;
    // Only average names reach this point, so plain student fields never trigger the averaging
    // work.
    AverageCurrentStudent();
    return AverageText(*book_, kind, student.AverageValid, student.Average);
}

std::optional<QString> TGBReports::EntryValue(const QString& name) {
    const int i = Cursor.CurrentGrade;
    if (name == QLatin1String("Grade Entry Dropped")) {
        // Which grades are dropped depends on the student being averaged, so the current student's
        // average is computed first. Otherwise the flags of an earlier student would print.
        AverageCurrentStudent();
        return book_->Grades[i].Dropped ? QStringLiteral("Dropped") : QString();
    }
    const int form = EntryForm(name);
    if (form < 0) return std::nullopt;
    return Text(PrintedEntry(*book_, i, Cursor.CurrentStudent, form));
}

std::optional<QString> TGBReports::GradeValue(const QString& name) const {
    const TGrade& grade = book_->Grades[Cursor.CurrentGrade];
    if (name == QLatin1String("Grade Name")) return Text(grade.Name);
    if (name == QLatin1String("Grade Points")) return Number(grade.Points);
    if (name == QLatin1String("Grade Weight"))
        return Number(book_->PointsAreWeights ? grade.Points : grade.Weight);
    // PercentOfGrade is held as a fraction, so 0.25 prints as 25 (with no percent sign, unlike the
    // category share).
    if (name == QLatin1String("Grade Percent of Grade")) return Number(grade.PercentOfGrade * 100);
    // Both spellings are accepted and print the same date.
    if (name == QLatin1String("Grade Date Short") || name == QLatin1String("Grade Data Short"))
        return DateText(grade.Date, QLocale::ShortFormat);
    if (name == QLatin1String("Grade Date Long") || name == QLatin1String("Grade Data Long"))
        return DateText(grade.Date, QLocale::LongFormat);
    if (name == QLatin1String("Grade Notes")) return Text(grade.Notes);
    if (name == QLatin1String("Grade Notes First Line Only")) return FirstLine(grade.Notes);
    if (name == QLatin1String("Grade Extra Credit Yes Only")) return YesOnly(grade.ExtraCredit);
    if (name == QLatin1String("Grade Extra Credit Yes or No")) return YesNo(grade.ExtraCredit);
    if (name == QLatin1String("Grade Curved Yes Only")) return YesOnly(grade.Curve);
    if (name == QLatin1String("Grade Curved Yes or No")) return YesNo(grade.Curve);
    // The amount uses up to 15 significant digits, so 2.5 prints "2.5". An uncurved grade prints
    // blank.
    if (name == QLatin1String("Grade Curve Amount"))
        return grade.Curve ? QString::number(grade.CurveAmount, 'g', 15) : QString();
    const QString kind = AverageKind(name, QLatin1String("Class"));
    if (kind.isEmpty()) return std::nullopt;
    // The class averages were computed by StartReport's RecalcAll and are only read here.
    return AverageText(*book_, kind, grade.ClassAverageValid, grade.ClassAverage);
}

std::optional<QString> TGBReports::CategoryValue(const QString& name) {
    TGradebookData& book = *book_;
    const TCategory& category = book.Categories.Category(Cursor.CurrentCategory);
    if (name.startsWith(QLatin1String("Category Total"))) {
        double TCategory::*field = nullptr;
        if (name == QLatin1String("Category Total Weights")) field = &TCategory::TotalWeights;
        if (name == QLatin1String("Category Total Points")) field = &TCategory::TotalPoints;
        if (name == QLatin1String("Category Total Weight Used")) field = &TCategory::WeightUsed;
        // Any other "Category Total ..." name returns nullopt so later handlers can try it.
        if (!field) return std::nullopt;
        // Computing the book's category totals replaces the totals an average left in the
        // categories. The cache is cleared so the next student value averages again.
        Cursor.AveragedStudent = -1;
        book.ComputeCategoryTotals();
        return Number(category.*field);
    }
    if (name == QLatin1String("Category Percent of Grade")) {
        // Without any percent there is no share to print.
        const double total = book.Categories.PercentTotal();
        // The share is relative to the sum of all percents. For example, a category of 30 in a
        // total of 120 prints "25%".
        return total > 0 ? Number(category.Percent / total * 100) + QLatin1Char('%') : QString();
    }
    if (name == QLatin1String("Category Drop the Lowest Text")) {
        // A count of zero or less prints blank; 1 prints "Drop the Lowest" and 3 prints "Drop the
        // Lowest 3".
        if (category.DropLowest <= 0) return QString();
        return category.DropLowest < 2
                   ? QStringLiteral("Drop the Lowest")
                   : QStringLiteral("Drop the Lowest %1").arg(int{category.DropLowest});
    }
    if (name == QLatin1String("Grade Category")) {
        const int i = Cursor.CurrentGrade;
        // A grade past LastGrade, or out of the list's range, is not answered here.
        if (!book.Grades.InRange(i) || i > Cursor.LastGrade) return std::nullopt;
        return Text(book.Categories.Category(book.Grades[i].CategoryIndex).Name);
    }
    if (name == QLatin1String("Category Name")) {
        // A book without categories has its one default category.
        if (Cursor.CurrentCategory < 0 || Cursor.CurrentCategory >= book.Categories.CountOrOne())
            return std::nullopt;
        return Text(category.Name);
    }
    return std::nullopt;
}

std::optional<QString> TGBReports::GeneralValue(const QString& name) const {
    const TGradebookData& book = *book_;
    if (name == QLatin1String("Teacher")) return Text(book.Teacher);
    if (name == QLatin1String("School")) return Text(book.School);
    if (name == QLatin1String("Class Name")) return Text(book.ClassName);
    if (name == QLatin1String("Class Number")) return Text(book.ClassNumber);
    const TPrintState& state = report_.PrintState;
    if (name == QLatin1String("Page Number")) return QString::number(state.PageNo);
    // The first of two passes knows no total yet.
    if (name == QLatin1String("Total Pages"))
        return QString::number(state.TotalPages > 0 ? state.TotalPages : state.PageNo);
    if (name == QLatin1String("Group Page Number")) return QString::number(state.GroupPageNo);
    if (name == QLatin1String("Group Total Pages"))
        return QString::number(state.GroupTotalPages > 0 ? state.GroupTotalPages
                                                         : state.GroupPageNo);
    if (name == QLatin1String("Entry Print Kind")) return EntryKindText();
    if (name == QLatin1String("Curved Shading Legend")) {
        // The legend prints only when at least one grade is curved and this report shades curved
        // entries.
        const bool curves = std::any_of(book.Grades.begin(), book.Grades.end(),
                                        [](const auto& grade) { return grade->Curve; });
        return curves && ShadesCurvedEntries()
                   ? QStringLiteral("Shaded entries are curved: they include their grade's curve.")
                   : QString();
    }
    return std::nullopt;
}

std::optional<QString> TGBReports::ChartValue(const QString& name) {
    static const QLatin1String names[] = {
        QLatin1String("Chart Description"), QLatin1String("Chart Number"),
        QLatin1String("Chart Inits"), QLatin1String("Chart Value"), QLatin1String("Chart Name")};
    // Only the five chart names are handled; every other name returns nullopt.
    if (std::find(std::begin(names), std::end(names), name) == std::end(names)) return std::nullopt;
    // Without a charts window (the designer, the command line) charts print nothing.
    if (!chart_) {
        WarnNoChartRows();
        return QString();
    }
    const int row = Cursor.ChartRow;
    // The chart number is the 1-based row and is printed before any range check. The description
    // does not depend on the row either.
    if (name == names[1]) return QString::number(row + 1);
    const TChartDescription description = chart_->Description();
    if (name == names[0]) return ChartDescriptionText(description);
    // A row outside the provider's rows prints blank for the label, value and name.
    if (row < 0 || row >= chart_->RowCount()) return QString();
    if (name == names[2]) return chart_->RowLabel(row);
    if (name == names[3]) return Number(chart_->RowValue(row));
    // Each histogram name takes its upper bound from the row asked before it, so rows must be
    // asked in order. For example, rows with lower bounds 90 then 80 print "Histogram >=90…" and
    // then "Histogram >=80 and <90".
    if (description.Histogram) {
        const QString bound = Number(chart_->RowLowerBound(row));
        const QString text = QStringLiteral("Histogram >=") + bound + Cursor.ChartNameTail;
        Cursor.ChartNameTail = QStringLiteral(" and <") + bound;
        return text;
    }
    // The provider's own name is preferred. Otherwise the row label is matched against the
    // initials of grades or students, depending on what the chart labels.
    if (const std::optional<QString> known = chart_->RowName(row)) return *known;
    return description.GradeLabels ? NameWithInitials(book_->Grades, chart_->RowLabel(row))
                                   : NameWithInitials(book_->Students, chart_->RowLabel(row));
}

}  // namespace tq
