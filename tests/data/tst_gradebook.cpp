// The gradebook's structure: categories, grades, students, copying and the operations that keep
// entry i of every student with grade i.

#include <QtTest>

#include "fixtures/book_builders.h"
#include "gradebook.h"

using namespace tq;

// Registers the vector type with Qt's metatype system so data-driven rows can carry whole entry
// lists and QFETCH can read them back.
Q_DECLARE_METATYPE(std::vector<std::string>)

namespace {

// Adds a grade given only its name; every other field takes whatever the fixture builder sets, and
// the returned reference stays usable for further edits in the test.
TGrade& AddGrade(TGradebookData& book, const std::string& name) {
    return fixtures::AddGrade(book, {.Name = name});
}

TStudent& AddStudent(TGradebookData& book, const std::string& name,
                     std::vector<std::string> entries) {
    // Moves the entries in so each student starts with exactly the list given, which may be
    // shorter than the number of grades.
    return fixtures::AddStudent(book, {.Name = name, .Entries = std::move(entries)});
}

using fixtures::AddCategory;

// Grades A, B, C; Ann holds all three entries, Bob only the first.
void MakeThreeGradeBook(TGradebookData& book) {
    // Bob's single entry makes his list shorter than the three grades; many tests below rely on
    // that gap to show which operations pad, shrink or leave short lists alone.
    for (const char* name : {"A", "B", "C"}) AddGrade(book, name);
    AddStudent(book, "Ann", {"a", "b", "c"});
    AddStudent(book, "Bob", {"x"});
}

// Same letters with the same values, line by line.
bool SameTable(const TRealList& a, const TRealList& b) {
    // A count mismatch fails at once so the loop below never indexes past the shorter table; after
    // that, letters and values must match pair by pair, in order.
    if (a.Count() != b.Count()) return false;
    for (int k = 0; k < a.Count(); ++k)
        if (a.Text(k) != b.Text(k) || a.Value(k) != b.Value(k)) return false;
    return true;
}

std::vector<std::string> GradeNames(const TGradebookData& book) {
    // Collects grade names in list order, which lets move and remove tests check the whole order
    // in one comparison.
    std::vector<std::string> names;
    for (const auto& grade : book.Grades) names.push_back(grade->Name);
    return names;
}

}  // namespace

class TestGradebook : public QObject {
    Q_OBJECT

  private slots:
    // Tests below write to the shared DataSettings and constructors read them, so each test starts
    // from reset settings and its result does not depend on test order.
    void init() { ResetDataSettings(); }

    void newObjectsTakeTheProgramDefaults() {
        // Both defaults are set before construction to show that a new grade and a new book take
        // them at that moment.
        DataSettings().DefaultPointsSetting = 50;
        DataSettings().DefaultWeightSetting = 2;
        TGrade grade;
        QCOMPARE(grade.Points, 50.0);
        QCOMPARE(grade.Weight, 2.0);
        QCOMPARE(grade.Date, TodayAsDate());
        TGradebookData book;
        QCOMPARE(book.DefaultPoints, 50.0);
        QCOMPARE(book.DefaultWeight, 2.0);
        QCOMPARE(book.Students.Order, std::uint8_t{soUser});
        QCOMPARE(book.Grades.Order, std::uint8_t{goNone});
        QCOMPARE(TStudent().UserOrder, INT32_MAX);
    }

    void categoryLookupFallsBackToCategoryZeroOrTheDefault() {
        TGradebookData book;
        // With no categories, any index, here 7, gets the list's own default category, named "All
        // Grades" at 100 percent.
        const TCategory& fallback = book.Categories.Category(7);
        QCOMPARE(fallback.Name, std::string("All Grades"));
        QCOMPARE(fallback.Percent, 100.0);
        // CountOrOne reports 1 for an empty list, matching the single default category that
        // lookups fall back to.
        QCOMPARE(book.Categories.CountOrOne(), 1);
        QCOMPARE(book.Categories.PercentTotal(), 100.0);
        QVERIFY(book.Categories.GetNames().empty());

        AddCategory(book, "Tests", 50);
        AddCategory(book, "Quizzes", 30);
        AddCategory(book, "Homework", 15);
        // Once categories exist, an index past the end (7) or a negative one (-1) falls back to
        // category 0, not to the default; only a valid index such as 2 reaches its own entry.
        QCOMPARE(&book.Categories.Category(7), &book.Categories[0]);
        QCOMPARE(&book.Categories.Category(-1), &book.Categories[0]);
        QCOMPARE(&book.Categories.Category(2), &book.Categories[2]);
        QCOMPARE(book.Categories.CountOrOne(), 3);
        // PercentTotal is a plain sum, 50 + 30 + 15 = 95, with no scaling up to 100.
        QCOMPARE(book.Categories.PercentTotal(), 95.0);
        QCOMPARE(book.Categories.GetNames(),
                 (std::vector<std::string>{"Tests", "Quizzes", "Homework"}));
    }

    void categoryCopiesAndTotals() {
        TGradebookData source;
        TCategory& tests = AddCategory(source, "Tests", 60);
        tests.DropLowest = 2;
        tests.Count = 5;
        TCategoryList copy;
        copy.DefaultCategory.Percent = 42;  // each list keeps its own default category
        copy.Assign(source.Categories);
        QCOMPARE(copy.Count(), 1);
        QCOMPARE(copy[0].Name, std::string("Tests"));
        QCOMPARE(copy[0].DropLowest, std::int8_t{2});
        // Count is a computed total, so the copy starts it at 0 even though the source held 5;
        // DropLowest, a stored setting, carries over as 2.
        QCOMPARE(copy[0].Count, 0);  // totals are not copied
        QCOMPARE(copy.DefaultCategory.Percent, 42.0);

        TGrade grade;
        // Lowest and Grades take plain pointers to a grade on the stack, so the category cannot
        // own them; ResetTotals must drop them along with the sums.
        tests.Lowest = &grade;
        tests.Grades.push_back(&grade);
        tests.TotalPoints = 7;
        tests.WeightsDiffer = true;
        // HasExtraCredit lives on the list rather than on one category, and ResetTotals clears it
        // as well.
        source.Categories.HasExtraCredit = true;
        source.Categories.ResetTotals();
        QCOMPARE(tests.Count, 0);
        QCOMPARE(tests.TotalPoints, 0.0);
        QVERIFY(tests.Lowest == nullptr);
        QVERIFY(tests.Grades.empty());
        QVERIFY(!tests.WeightsDiffer);
        QVERIFY(!source.Categories.HasExtraCredit);

        // SetDropLowest(true) stores 1, not the earlier 2, so turning the option off and on again
        // loses any larger drop count.
        tests.SetDropLowest(false);
        QCOMPARE(tests.DropLowest, std::int8_t{0});
        tests.SetDropLowest(true);
        QCOMPARE(tests.DropLowest, std::int8_t{1});
    }

    void extraGradeZeroesWeightAndLeavesItWhenTurnedOff() {
        TGrade grade;
        grade.Weight = 3;
        // Turning an extra grade on forces weight 3 down to 0 and takes the grade out of the class
        // average.
        grade.SetExtraGrade(true);
        QVERIFY(grade.IsExtraGrade());
        QCOMPARE(grade.Weight, 0.0);
        QVERIFY(grade.OmitClassAverage);
        // Turning it off restores neither: the weight stays 0 and the grade stays out of the class
        // average.
        grade.SetExtraGrade(false);
        QVERIFY(!grade.IsExtraGrade());
        QCOMPARE(grade.Weight, 0.0);
        QVERIFY(grade.OmitClassAverage);
    }

    void gradeCopiesLeaveComputedFieldsAlone() {
        TGrade source;
        source.Name = "Quiz";
        source.Notes = "open book";
        source.Points = 20;
        source.Weight = 2;
        source.CategoryIndex = 1;
        source.Curve = true;
        source.CurveAmount = 3;
        source.ExtraCredit = true;
        // SetExtraGrade here also zeroes the weight of 2 set above, which is why the copy is
        // expected to carry weight 0 rather than 2.
        source.SetExtraGrade(true);
        source.UserOrder = 4;
        source.Date = 45000;
        source.Import = true;
        source.ImportDate = 45001.5;
        source.ImportPath = "/books/other.gbd";
        source.ImportAsLetter = true;
        source.ClassAverage = 88;
        source.ClassAverageValid = true;
        source.PrintSelected = true;
        source.Initials = "Q";

        // Assign copies every stored field of the grade but leaves what is computed or per-session
        // at its default: class average and its valid flag, print selection and initials.
        TGrade copy;
        copy.Assign(source);
        QCOMPARE(copy.Name, source.Name);
        QCOMPARE(copy.Notes, source.Notes);
        QCOMPARE(copy.Points, 20.0);
        QCOMPARE(copy.Weight, 0.0);
        QCOMPARE(copy.CategoryIndex, 1);
        QVERIFY(copy.Curve && copy.ExtraCredit && copy.IsExtraGrade() && copy.OmitClassAverage);
        QCOMPARE(copy.CurveAmount, 3.0);
        QCOMPARE(copy.UserOrder, 4);
        QCOMPARE(copy.Date, 45000.0);
        QVERIFY(copy.Import && copy.ImportAsLetter);
        QCOMPARE(copy.ImportDate, 45001.5);
        QCOMPARE(copy.ImportPath, source.ImportPath);
        QVERIFY(!copy.ClassAverageValid);
        QCOMPARE(copy.ClassAverage, 0.0);
        QVERIFY(!copy.PrintSelected);
        QVERIFY(copy.Initials.empty());

        TGrade settings;
        settings.Name = "Keep";
        // AssignSettings copies scoring settings such as points, category, curve, extra credit and
        // extra-grade state, while the receiver keeps its own name and Import stays off.
        settings.AssignSettings(source);
        QCOMPARE(settings.Name, std::string("Keep"));
        QVERIFY(settings.IsExtraGrade() && settings.ExtraCredit && settings.Curve);
        QCOMPARE(settings.Points, 20.0);
        QCOMPARE(settings.CategoryIndex, 1);
        QVERIFY(!settings.Import);
        // Assigning again after the source's extra-grade state is turned off shows that the state
        // is copied both ways, not only switched on.
        source.SetExtraGrade(false);
        settings.AssignSettings(source);
        QVERIFY(!settings.IsExtraGrade());
    }

    void studentCopiesLeaveComputedFieldsAlone() {
        TStudent source;
        source.Entries = {"90", "B"};
        source.Name = "Ann";
        source.ID = "7";
        source.Notes = "line 1\nline 2";
        source.OverrideGrade = "A";
        source.SetOverride(true);
        source.ReservedInt = 9;
        source.UserOrder = 3;
        source.Average = 91;
        source.AverageValid = true;
        source.PrintSelected = true;
        source.Initials = "AN";
        TStudent copy;
        // As with grades, Assign copies stored student fields, ReservedInt and the override
        // included, and leaves the average, its valid flag, print selection and initials at their
        // defaults.
        copy.Assign(source);
        QCOMPARE(copy.Entries, source.Entries);
        QCOMPARE(copy.Name, source.Name);
        QCOMPARE(copy.ID, source.ID);
        QCOMPARE(copy.Notes, source.Notes);
        QCOMPARE(copy.OverrideGrade, source.OverrideGrade);
        QVERIFY(copy.HasOverride());
        QCOMPARE(copy.ReservedInt, 9);
        QCOMPARE(copy.UserOrder, 3);
        QVERIFY(!copy.AverageValid);
        QCOMPARE(copy.Average, 0.0);
        QVERIFY(!copy.PrintSelected);
        QVERIFY(copy.Initials.empty());
        copy.SetOverride(false);
        QVERIFY(!copy.HasOverride());
    }

    void setEntryPadsWithEmptyEntries() {
        TStudent student;
        student.Entries = {"1", "2"};
        // Writing at index 5 of a two-entry list first pads indexes 2 to 4 with empty strings, so
        // entry i stays with grade i.
        student.SetEntry(5, "A");
        QCOMPARE(student.Entries, (std::vector<std::string>{"1", "2", "", "", "", "A"}));
        student.SetEntry(1, "B");
        QCOMPARE(student.Entries[1], std::string("B"));
        // A negative index is ignored, and the list keeps its six entries.
        student.SetEntry(-1, "C");
        QCOMPARE(student.Entries.size(), std::size_t{6});
        // PadEntries only grows the list: asking for 4 on six entries changes nothing, while 8
        // appends two empty entries.
        student.PadEntries(4);
        QCOMPARE(student.Entries.size(), std::size_t{6});
        student.PadEntries(8);
        QCOMPARE(student.Entries, (std::vector<std::string>{"1", "B", "", "", "", "A", "", ""}));
    }

    void entryReadsMissingCellsAsEmpty_data() {
        QTest::addColumn<int>("grade");
        QTest::addColumn<int>("student");
        QTest::addColumn<QString>("expected");
        // Ann holds a, b, c and Bob only x; every row past those cells, or with a negative index
        // on either side, reads as an empty string instead of failing.
        QTest::newRow("held") << 2 << 0 << "c";
        QTest::newRow("student holds fewer") << 2 << 1 << "";
        QTest::newRow("grade past the end") << 3 << 0 << "";
        QTest::newRow("negative grade") << -1 << 0 << "";
        QTest::newRow("student past the end") << 0 << 2 << "";
        QTest::newRow("negative student") << 0 << -1 << "";
    }
    void entryReadsMissingCellsAsEmpty() {
        QFETCH(int, grade);
        QFETCH(int, student);
        QFETCH(QString, expected);
        TGradebookData book;
        MakeThreeGradeBook(book);
        QCOMPARE(QString::fromStdString(book.Entry(grade, student)), expected);
    }

    void removeGradeDeletesTheEntryOfStudentsHoldingIt() {
        TGradebookData book;
        MakeThreeGradeBook(book);
        // Indexes 3 and -1 are out of range and leave all three grades in place.
        book.RemoveGrade(3);
        book.RemoveGrade(-1);
        QCOMPARE(book.Grades.Count(), 3);
        // Removing grade 2 drops Ann's third entry; Bob holds no entry at index 2, so his list
        // stays as it was.
        book.RemoveGrade(2);
        QCOMPARE(GradeNames(book), (std::vector<std::string>{"A", "B"}));
        QCOMPARE(book.Students[0].Entries, (std::vector<std::string>{"a", "b"}));
        QCOMPARE(book.Students[1].Entries, (std::vector<std::string>{"x"}));
        // Removing grade 0 shifts Ann's entries left, so b becomes her first, and empties Bob's
        // one-entry list.
        book.RemoveGrade(0);
        QCOMPARE(book.Students[0].Entries, (std::vector<std::string>{"b"}));
        QVERIFY(book.Students[1].Entries.empty());
    }

    void removeGradeForgetsComputedReferencesToIt() {
        TGradebookData book;
        MakeThreeGradeBook(book);
        AddCategory(book, "Tests", 100);
        TGrade* removed = book.Grades.At(1);
        // The category and DropScratch are filled by hand with pointers to grade 1, in place of
        // computed results.
        book.Categories[0].Lowest = removed;
        book.Categories[0].Grades = {book.Grades.At(0), removed};
        book.DropScratch = {removed};
        // After removal no list may point at the removed grade: Lowest becomes null, Grades keeps
        // only grade 0, and DropScratch empties.
        book.RemoveGrade(1);
        QVERIFY(book.Categories[0].Lowest == nullptr);
        QCOMPARE(book.Categories[0].Grades, (TGradeSortList{book.Grades.At(0)}));
        QVERIFY(book.DropScratch.empty());
    }

    void moveGradeMovesEveryStudentsEntry_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<std::vector<std::string>>("grades");
        QTest::addColumn<std::vector<std::string>>("annEntries");
        QTest::addColumn<std::vector<std::string>>("bobEntries");
        using V = std::vector<std::string>;
        // Moving 0 to 2 takes A out and reinserts it last, giving B, C, A; Bob's list is first
        // padded to three entries, so his x lands at index 2.
        QTest::newRow("forward") << 0 << 2 << V{"B", "C", "A"} << V{"b", "c", "a"}
                                 << V{"", "", "x"};
        QTest::newRow("backward") << 2 << 0 << V{"C", "A", "B"} << V{"c", "a", "b"}
                                  << V{"", "x", ""};
        // Even a move onto the same index pads Bob to the grade count, while an out-of-range
        // target leaves the names and both lists, Bob's single x included, unchanged.
        QTest::newRow("in place") << 1 << 1 << V{"A", "B", "C"} << V{"a", "b", "c"}
                                  << V{"x", "", ""};
        QTest::newRow("out of range") << 0 << 3 << V{"A", "B", "C"} << V{"a", "b", "c"} << V{"x"};
    }
    void moveGradeMovesEveryStudentsEntry() {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(std::vector<std::string>, grades);
        QFETCH(std::vector<std::string>, annEntries);
        QFETCH(std::vector<std::string>, bobEntries);
        TGradebookData book;
        MakeThreeGradeBook(book);
        // MoveGrade must carry every student's entry along with its grade, keeping entry i with
        // grade i.
        book.MoveGrade(from, to);
        QCOMPARE(GradeNames(book), grades);
        QCOMPARE(book.Students[0].Entries, annEntries);
        QCOMPARE(book.Students[1].Entries, bobEntries);
    }

    void padAllEntriesPadsToTheGradeCount() {
        TGradebookData book;
        MakeThreeGradeBook(book);
        // Padding follows the grade count, three here: Bob gains two empty entries and Ann's full
        // list stays at three.
        book.PadAllEntries();
        QCOMPARE(book.Students[1].Entries, (std::vector<std::string>{"x", "", ""}));
        QCOMPARE(book.Students[0].Entries.size(), std::size_t{3});
    }

    void clearEmptiesListsAndKeepsOtherFields() {
        TGradebookData book;
        MakeThreeGradeBook(book);
        AddCategory(book, "Tests", 100);
        book.LetterValues.Add("A", 95);
        book.LetterScale.Add("A", 90);
        // DropScratch and the default category's Lowest point at grade 0, so Clear must drop them
        // along with the grades.
        book.DropScratch = {book.Grades.At(0)};
        book.Categories.DefaultCategory.Lowest = book.Grades.At(0);
        book.Teacher = "Ms. Reed";
        book.Password = "hash";
        // Clear empties grades, students, categories and both letter tables but keeps plain fields
        // such as teacher and password.
        book.Clear();
        QCOMPARE(book.Grades.Count(), 0);
        QCOMPARE(book.Students.Count(), 0);
        QCOMPARE(book.Categories.Count(), 0);
        QCOMPARE(book.LetterValues.Count(), 0);
        QCOMPARE(book.LetterScale.Count(), 0);
        QVERIFY(book.DropScratch.empty());
        QVERIFY(book.Categories.DefaultCategory.Lowest == nullptr);
        QCOMPARE(book.Teacher, std::string("Ms. Reed"));
        QCOMPARE(book.Password, std::string("hash"));
    }

    void resetForNewTakesDefaultsAndKeepsThePassword() {
        // These settings are what ResetForNew should pull in; the book's own values set below
        // differ, so each kept or replaced field shows.
        DataSettings().DefaultTeacher = "Mr. Park";
        DataSettings().DefaultSchool = "Hillside";
        DataSettings().DefaultLetterScale.Add("A", 90);
        DataSettings().DefaultLetterValues.Add("EX", -1000);
        TGradebookData book;
        MakeThreeGradeBook(book);
        book.Password = "salted hash";
        book.ClassName = "Algebra";
        book.Teacher = "Ms. Reed";
        book.PointsAreWeights = true;
        book.DefaultPoints = 20;
        book.Grades.Order = goDate;
        // ResetForNew empties the grades and takes teacher, school and both letter tables from the
        // settings, yet keeps the password, class name, points-as-weights, default points of 20
        // and grade order.
        book.ResetForNew("Untitled");
        QCOMPARE(book.FileName, std::string("Untitled"));
        QCOMPARE(book.Grades.Count(), 0);
        QCOMPARE(book.Teacher, std::string("Mr. Park"));
        QCOMPARE(book.School, std::string("Hillside"));
        QVERIFY(SameTable(book.LetterScale, DataSettings().DefaultLetterScale));
        QVERIFY(SameTable(book.LetterValues, DataSettings().DefaultLetterValues));
        QCOMPARE(book.Password, std::string("salted hash"));
        QCOMPARE(book.ClassName, std::string("Algebra"));
        QVERIFY(book.PointsAreWeights);
        QCOMPARE(book.DefaultPoints, 20.0);
        QCOMPARE(book.Grades.Order, std::uint8_t{goDate});
    }

    void assignCopiesTheWholeBookButNotStudentOrder() {
        TGradebookData source;
        MakeThreeGradeBook(source);
        AddCategory(source, "Tests", 100).DropLowest = 1;
        source.LetterValues.Add("A", 95);
        source.LetterScale.Add("A", 90);
        source.OptionFlags = 1;
        source.DefaultPoints = 25;
        source.DefaultWeight = 3;
        source.ReservedInt = 8;
        source.FileName = "/books/algebra.gbd";
        source.PointsAreWeights = true;
        source.Password = "hash";
        source.Teacher = "Ms. Reed";
        source.School = "Hillside";
        source.ClassName = "Algebra";
        source.ClassNumber = "101";
        source.Grades.Order = goName;
        source.Students.Order = soName;
        source.GradesClassAverage = 80;
        source.GradesClassAverageValid = true;

        TGradebookData copy;
        // The copy starts with a student "Old", so a count of 2 after Assign shows students are
        // replaced, not appended.
        AddStudent(copy, "Old", {});
        copy.Assign(source);
        QCOMPARE(copy.Students.Count(), 2);
        QCOMPARE(copy.Students[1].Entries, (std::vector<std::string>{"x"}));
        QCOMPARE(GradeNames(copy), GradeNames(source));
        // Grades are copied into new objects; shared pointers would let edits to one book show in
        // the other.
        QVERIFY(copy.Grades.At(0) != source.Grades.At(0));
        QCOMPARE(copy.Categories.Count(), 1);
        QCOMPARE(copy.Categories[0].DropLowest, std::int8_t{1});
        QVERIFY(SameTable(copy.LetterValues, source.LetterValues));
        QVERIFY(SameTable(copy.LetterScale, source.LetterScale));
        // OptionFlags 1 carries over, and ExtrasEnabled reads it as on.
        QVERIFY(copy.ExtrasEnabled());
        QCOMPARE(copy.DefaultPoints, 25.0);
        QCOMPARE(copy.DefaultWeight, 3.0);
        QCOMPARE(copy.ReservedInt, 8);
        QCOMPARE(copy.FileName, source.FileName);
        QVERIFY(copy.PointsAreWeights);
        QCOMPARE(copy.Password, source.Password);
        QCOMPARE(copy.Teacher, source.Teacher);
        QCOMPARE(copy.School, source.School);
        QCOMPARE(copy.ClassName, source.ClassName);
        QCOMPARE(copy.ClassNumber, source.ClassNumber);
        QCOMPARE(copy.Grades.Order, std::uint8_t{goName});
        // Student order alone falls back to soUser while grade order goName is copied, and the
        // class average is left marked invalid.
        QCOMPARE(copy.Students.Order, std::uint8_t{soUser});
        QVERIFY(!copy.GradesClassAverageValid);

        // Assigning a book to itself must keep its two students rather than clear them first.
        copy.Assign(copy);
        QCOMPARE(copy.Students.Count(), 2);
    }

    void importPartsCopiesOnlyTheChosenParts() {
        TGradebookData source;
        MakeThreeGradeBook(source);
        AddCategory(source, "Tests", 60);
        AddCategory(source, "Quizzes", 40);
        source.LetterScale.Add("A", 90);
        source.Students[0].ID = "7";
        source.Grades[0].CategoryIndex = 1;
        source.Grades[1].Curve = true;
        source.Grades[1].CurveAmount = 4;
        // Grade 2 holds a curve amount without the curve flag, to show which grades an import
        // changes.
        source.Grades[2].CurveAmount = 2;  // not curved: the amount stays
        source.Grades.Order = goCategory;

        TGradebookData gradesOnly;
        // Only the last flag is set, which brings in just the grades.
        gradesOnly.ImportParts(source, false, false, false, true);
        QCOMPARE(gradesOnly.Grades.Count(), 3);
        QCOMPARE(gradesOnly.Students.Count(), 0);
        QCOMPARE(gradesOnly.Categories.Count(), 0);
        QCOMPARE(gradesOnly.LetterScale.Count(), 0);
        for (const auto& grade : gradesOnly.Grades) {
            // Without categories, every grade's category index returns to 0 and its curve is
            // switched off.
            QCOMPARE(grade->CategoryIndex, 0);
            QVERIFY(!grade->Curve);
        }
        // The curve amount is zeroed only where the curve was on: grade 1 loses its 4, grade 2
        // keeps its 2.
        QCOMPARE(gradesOnly.Grades[1].CurveAmount, 0.0);
        QCOMPARE(gradesOnly.Grades[2].CurveAmount, 2.0);
        QCOMPARE(gradesOnly.Grades.Order, std::uint8_t{goCategory});

        TGradebookData everything;
        // With every part chosen, categories, letter scale and students come along, and grade 0
        // keeps category index 1.
        everything.ImportParts(source, true, true, true, true);
        QCOMPARE(everything.Categories.Count(), 2);
        QCOMPARE(everything.Grades[0].CategoryIndex, 1);
        QCOMPARE(everything.LetterScale.Count(), 1);
        QCOMPARE(everything.Students.Count(), 2);
        QCOMPARE(everything.Students[0].ID, std::string("7"));
        // Students arrive without entries, and the source keeps its own.
        QVERIFY(everything.Students[0].Entries.empty());
        QVERIFY(!source.Students[0].Entries.empty());
    }

    void defaultPointsAndWeightAlsoSetTheProgramDefaults() {
        TGradebookData book;
        // Each setter writes the book's value and the program default together, so the settings
        // read 40 and 0.5 afterwards.
        book.SetDefaultPoints(40);
        book.SetDefaultWeight(0.5);
        QCOMPARE(book.DefaultPoints, 40.0);
        QCOMPARE(DataSettings().DefaultPointsSetting, 40.0);
        QCOMPARE(book.DefaultWeight, 0.5);
        QCOMPARE(DataSettings().DefaultWeightSetting, 0.5);
    }

    void studentLabel_data() {
        QTest::addColumn<int>("student");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("expected");
        // Kind 0 gives the name, 1 the ID, 2 the initials and 3 the one-based position; any other
        // kind, or a student index out of range, gives an empty label.
        QTest::newRow("name") << 0 << 0 << "Ann Lee";
        QTest::newRow("id") << 0 << 1 << "A-17";
        QTest::newRow("initials") << 0 << 2 << "AL";
        QTest::newRow("position of the first") << 0 << 3 << "1";
        QTest::newRow("position of the second") << 1 << 3 << "2";
        QTest::newRow("unknown kind") << 0 << 9 << "";
        QTest::newRow("out of range") << 2 << 0 << "";
    }
    void studentLabel() {
        QFETCH(int, student);
        QFETCH(int, kind);
        QFETCH(QString, expected);
        TGradebookData book;
        TStudent& ann = AddStudent(book, "Ann Lee", {});
        ann.ID = "A-17";
        ann.Initials = "AL";
        AddStudent(book, "Bob", {});
        QCOMPARE(QString::fromStdString(book.StudentLabel(student, kind)), expected);
    }

    void printRangesFollowTheSelection() {
        TGradebookData book;
        MakeThreeGradeBook(book);
        AddStudent(book, "Cy", {});
        // With no selection setting, every student prints: the first is 0, and NextPrintStudent(2)
        // returns 3, the student count, which marks the end.
        QCOMPARE(book.FirstPrintStudent(), 0);
        QCOMPARE(book.NextPrintStudent(2), 3);
        QCOMPARE(book.FirstPrintGrade(), 0);

        DataSettings().SelectedStudentsOnly = 1;
        DataSettings().SelectedGradesOnly = 1;
        // With selection on and nothing selected, both first indexes equal their counts, 3
        // students and 3 grades, meaning none print.
        QCOMPARE(book.FirstPrintStudent(), 3);
        QCOMPARE(book.FirstPrintGrade(), 3);
        book.Students[1].PrintSelected = true;
        book.Students[2].PrintSelected = true;
        book.Grades[2].PrintSelected = true;
        // Students 1 and 2 are selected, so iteration runs 1, 2, then 3 for the end; grade 2 alone
        // gives 2, then 3.
        QCOMPARE(book.FirstPrintStudent(), 1);
        QCOMPARE(book.NextPrintStudent(1), 2);
        QCOMPARE(book.NextPrintStudent(2), 3);
        QCOMPARE(book.FirstPrintGrade(), 2);
        QCOMPARE(book.NextPrintGrade(2), 3);

        // Clearing both selections returns to nothing printing, since the selection settings are
        // still on.
        book.ClearStudentSelection();
        book.ClearGradeSelection();
        QCOMPARE(book.FirstPrintStudent(), 3);
        QCOMPARE(book.FirstPrintGrade(), 3);
    }

    void lastGradeWithEntry_data() {
        QTest::addColumn<int>("grades");
        QTest::addColumn<bool>("withStudents");
        QTest::addColumn<std::vector<std::string>>("entries");  // of the first student
        QTest::addColumn<int>("expected");
        using V = std::vector<std::string>;
        // With no students the result is the last grade index, 2 for three grades; with no grades
        // it is -1.
        QTest::newRow("no students") << 3 << false << V{} << 2;
        QTest::newRow("no grades") << 0 << true << V{} << -1;
        // Entries of only spaces count as blank, and an all-blank row still gives 0, not -1.
        QTest::newRow("all blank") << 3 << true << V{"", "   ", ""} << 0;
        QTest::newRow("highest non-blank") << 4 << true << V{"9", "x", "", "  "} << 1;
        QTest::newRow("only the first") << 3 << true << V{"9", "", " "} << 0;
        // Entries past the grade count are ignored: Ann's x at index 2 lies beyond two grades, so
        // the result is 0.
        QTest::newRow("entries past the grades") << 2 << true << V{"", "", "x"} << 0;
    }
    void lastGradeWithEntry() {
        QFETCH(int, grades);
        QFETCH(bool, withStudents);
        QFETCH(std::vector<std::string>, entries);
        QFETCH(int, expected);
        TGradebookData book;
        for (int i = 0; i < grades; ++i) AddGrade(book, "G");
        if (withStudents) {
            AddStudent(book, "Ann", entries);
            AddStudent(book, "Bob", {});
        }
        QCOMPARE(book.LastGradeWithEntry(), expected);
    }

    void lastPrintGradeStopsAtTheLastEntryWhenAsked() {
        TGradebookData book;
        MakeThreeGradeBook(book);
        book.Students[0].Entries = {"1", "", ""};
        book.Students[1].Entries = {"", "2"};
        // By default every grade up to the last index, 2, prints.
        QCOMPARE(book.LastPrintGrade(), 2);
        DataSettings().OmitGradesAfterLastEntry = true;
        // With the setting on, printing stops at grade 1, the highest index any student fills,
        // here Bob's "2".
        QCOMPARE(book.LastPrintGrade(), 1);
    }
};

QTEST_APPLESS_MAIN(TestGradebook)
#include "tst_gradebook.moc"
