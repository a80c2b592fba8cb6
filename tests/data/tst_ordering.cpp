// Ordering students and grades, the user's own order, and the initials labels.

#include <QtTest>

#include "fixtures/book_builders.h"
#include "gradebook.h"

using namespace tq;

namespace {

// Builds the student through the shared fixture with only a name, then sets Average afterwards so
// the average rows can feed their values; the default 0 makes every student tie on average.
TStudent& AddStudent(TGradebookData& book, const std::string& name, double average = 0) {
    TStudent& student = fixtures::AddStudent(book, {.Name = name});
    student.Average = average;
    return student;
}

// Grades made without a date or category all share 45000 and category 0, so only the name or their
// position can separate them.
TGrade& AddGrade(TGradebookData& book, const std::string& name, double date = 45000,
                 int category = 0) {
    return fixtures::AddGrade(book, {.Name = name, .Category = category, .Date = date});
}

// Reads Name through a pointer for each item in iteration order, so the same helper serves both
// book.Students and book.Grades.
template <class List>
QStringList Names(const List& list) {
    QStringList names;
    for (const auto& item : list) names << QString::fromStdString(item->Name);
    return names;
}

// Same walk as Names but reads Initials, the label that AssignInitials writes.
template <class List>
QStringList Labels(const List& list) {
    QStringList labels;
    for (const auto& item : list) labels << QString::fromStdString(item->Initials);
    return labels;
}

}  // namespace

class TestOrdering : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test calls init before every slot, so ResetDataSettings runs ahead of each test rather
    // than once for the whole class.
    void init() { ResetDataSettings(); }

    // Cy, ann and Bob are added at positions 0, 1 and 2, and the name order puts ann before Bob,
    // so letters compare without case. Leaving the starting order records each student's old
    // position: ann gets 1 and Cy gets 0, which soUser later restores.
    void userOrderSurvivesAnotherOrderAndComesBack() {
        TGradebookData book;
        for (const char* name : {"Cy", "ann", "Bob"}) AddStudent(book, name);
        book.Students.OrderBy(soName);
        QCOMPARE(Names(book.Students), (QStringList{"ann", "Bob", "Cy"}));
        QCOMPARE(book.Students.Order, std::uint8_t{soName});
        // The positions before the switch became the user order.
        QCOMPARE(book.Students[0].UserOrder, 1);
        QCOMPARE(book.Students[2].UserOrder, 0);

        book.Students.OrderBy(soAverage);  // not from user order: nothing recorded
        QCOMPARE(book.Students[0].UserOrder, 1);
        book.Students.OrderBy(soUser);
        QCOMPARE(Names(book.Students), (QStringList{"Cy", "ann", "Bob"}));
    }

    // New keeps its default UserOrder, which orderNoneOnlySetsTheKind reads as INT32_MAX, so it
    // sorts after Old's 5.
    void newStudentsGoLastInUserOrder() {
        TGradebookData book;
        AddStudent(book, "New");
        AddStudent(book, "Old").UserOrder = 5;
        // Starting from soName means the switch to soUser does not record positions over Old's
        // stored 5, as the soAverage step in the test above shows.
        book.Students.Order = soName;
        book.Students.OrderBy(soUser);
        QCOMPARE(Names(book.Students), (QStringList{"Old", "New"}));
    }

    // Neither student nor grade ordering by the none kind moves a row. The students keep INT32_MAX
    // as their UserOrder, and GradeOrder reports the kind that was set.
    void orderNoneOnlySetsTheKind() {
        TGradebookData book;
        AddStudent(book, "Bob");
        AddStudent(book, "Ann");
        book.Students.OrderBy(soNone);
        QCOMPARE(Names(book.Students), (QStringList{"Bob", "Ann"}));
        QCOMPARE(book.Students.Order, std::uint8_t{soNone});
        QCOMPARE(book.Students[0].UserOrder, INT32_MAX);
        AddGrade(book, "B");
        AddGrade(book, "A");
        book.Grades.Order = goUser;
        book.OrderGrades(goNone);
        QCOMPARE(Names(book.Grades), (QStringList{"B", "A"}));
        QCOMPARE(book.Grades[0].UserOrder, 0);
        QCOMPARE(book.GradeOrder(), std::uint8_t{goNone});
    }

    void studentComparisons_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<double>>("averages");
        QTest::addColumn<QStringList>("expected");
        // The expected result has _zed last, which agrees with a-z being folded to upper case: '_'
        // is 95, above 'Z' at 90 but below 'a' at 97. Abe precedes abel because "ABE" is a prefix
        // of "ABEL".
        QTest::newRow("names ignore case only for a-z")
            << int(soName) << QStringList{"_zed", "bob", "Abe", "abel"} << QList<double>{0, 0, 0, 0}
            << QStringList{"Abe", "abel", "bob", "_zed"};
        QTest::newRow("highest average first")
            << int(soAverage) << QStringList{"low", "high", "mid"} << QList<double>{70, 95, 80}
            << QStringList{"high", "mid", "low"};
        // Both averages round to 85.000 at three places, so they tie and a keeps its place.
        QTest::newRow("averages closer than 0.0005 are equal")
            << int(soAverage) << QStringList{"a", "b"} << QList<double>{85.0001, 85.0003}
            << QStringList{"a", "b"};
        // 0.0005 rounds to 0.000 here, so it ties with 0 and the input order stands.
        QTest::newRow("half a thousandth rounds to even")
            << int(soAverage) << QStringList{"a", "b"} << QList<double>{0, 0.0005}
            << QStringList{"a", "b"};
        // B at 90 moves to the front by an exchange with A, leaving C ahead of A although both are
        // 80 and A was entered first.
        QTest::newRow("the exchange sort is not stable")
            << int(soAverage) << QStringList{"A", "C", "B"} << QList<double>{80, 80, 90}
            << QStringList{"B", "C", "A"};
    }
    void studentComparisons() {
        QFETCH(int, kind);
        QFETCH(QStringList, names);
        QFETCH(QList<double>, averages);
        QFETCH(QStringList, expected);
        TGradebookData book;
        for (int k = 0; k < names.size(); ++k)
            AddStudent(book, names[k].toStdString(), averages[k]);
        // The int column is cast back to std::uint8_t, the type that Order holds.
        book.Students.OrderBy(static_cast<std::uint8_t>(kind));
        QCOMPARE(Names(book.Students), expected);
    }

    // IDs compare as text with case ignored: a10 comes before A7 because '1' < '7', and both come
    // before b2.
    void studentsByID() {
        TGradebookData book;
        AddStudent(book, "x").ID = "b2";
        AddStudent(book, "y").ID = "A7";
        AddStudent(book, "z").ID = "a10";
        book.Students.OrderBy(soID);
        QCOMPARE(Names(book.Students), (QStringList{"z", "y", "x"}));
    }

    // The stored extremes INT32_MIN and INT32_MAX must still order correctly; comparing them by
    // subtraction would overflow.
    void userOrderComparesStoredValuesWithoutOverflow() {
        TGradebookData book;
        AddStudent(book, "last").UserOrder = INT32_MAX;
        AddStudent(book, "first").UserOrder = INT32_MIN;
        book.Students.Order = soName;
        book.Students.OrderBy(soUser);
        QCOMPARE(Names(book.Students), (QStringList{"first", "last"}));
    }

    void gradesByDateNewestFirst() {
        TGradebookData book;
        AddGrade(book, "old", 45000);
        AddGrade(book, "new", 45010);
        AddGrade(book, "mid", 45005);
        // Later dates come first. The following goName sort then puts them alphabetically, which
        // differs from both the date order and the insertion order.
        book.OrderGrades(goDate);
        QCOMPARE(Names(book.Grades), (QStringList{"new", "mid", "old"}));
        book.OrderGrades(goName);
        QCOMPARE(Names(book.Grades), (QStringList{"mid", "new", "old"}));
    }

    // Categories ascend (0, 1, 2), while within a category the insertion order holds: q2 stays
    // before q1 and t1 before t2.
    void gradesByCategoryKeepTheirOrderWithinACategory() {
        TGradebookData book;
        AddGrade(book, "q2", 45000, 1);
        AddGrade(book, "t1", 45000, 0);
        AddGrade(book, "q1", 45000, 1);
        AddGrade(book, "t2", 45000, 0);
        AddGrade(book, "h1", 45000, 2);
        book.OrderGrades(goCategory);
        QCOMPARE(Names(book.Grades), (QStringList{"t1", "t2", "q2", "q1", "h1"}));
        QCOMPARE(book.Grades.Order, std::uint8_t{goCategory});
    }

    void orderGradesKeepsEveryEntryWithItsGrade() {
        TGradebookData book;
        for (const char* name : {"C", "A", "B"}) AddGrade(book, name);
        // The grades start in goUser, so the name sort records their old positions. A was at index
        // 1, hence the UserOrder of 1 checked below.
        book.Grades.Order = goUser;
        AddStudent(book, "Ann").Entries = {"c", "a", "b"};
        AddStudent(book, "Bob").Entries = {"x"};
        AddStudent(book, "Cy").Entries = {"3", "1", "2", "extra"};
        book.OrderGrades(goName);
        QCOMPARE(Names(book.Grades), (QStringList{"A", "B", "C"}));
        QCOMPARE(book.Grades[0].UserOrder, 1);  // captured from the user order
        QCOMPARE(book.Students[0].Entries, (std::vector<std::string>{"a", "b", "c"}));
        // Bob's only entry belonged to C, at index 0. C moves to index 2, so the entry follows it
        // and the two earlier places are padded with empty strings.
        QCOMPARE(book.Students[1].Entries, (std::vector<std::string>{"", "", "x"}));
        // An entry past the grades belongs to no grade and stays.
        QCOMPARE(book.Students[2].Entries, (std::vector<std::string>{"1", "2", "3", "extra"}));

        // Returning to goUser restores C, A, B from the recorded positions and carries Ann's
        // entries back with the grades.
        book.OrderGrades(goUser);
        QCOMPARE(Names(book.Grades), (QStringList{"C", "A", "B"}));
        QCOMPARE(book.Students[0].Entries, (std::vector<std::string>{"c", "a", "b"}));
    }

    // After A and C are exchanged, NumberPositions writes each index into SortIndex.
    // CaptureUserOrder then switches Order to goUser and takes B's position 1 as its UserOrder.
    void captureAndNumberPositions() {
        TGradebookData book;
        for (const char* name : {"A", "B", "C"}) AddGrade(book, name);
        book.Grades.Exchange(0, 2);
        book.Grades.NumberPositions();
        QCOMPARE(book.Grades[0].SortIndex, 0);
        QCOMPARE(book.Grades[2].SortIndex, 2);
        book.Grades.CaptureUserOrder();
        QCOMPARE(book.Grades.Order, std::uint8_t{goUser});
        QCOMPARE(book.Grades[1].UserOrder, 1);
        AddStudent(book, "x");
        AddStudent(book, "y");
        // The students are set to soName first, so the check shows that CaptureUserOrder switches
        // Order to soUser.
        book.Students.Order = soName;
        book.Students.CaptureUserOrder();
        QCOMPARE(book.Students.Order, std::uint8_t{soUser});
        QCOMPARE(book.Students[1].UserOrder, 1);
    }

    void makeInitials_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two words") << "Ann Lee"
                                   << "AL";
        // Case is kept as typed, and the comma does not count as a letter.
        QTest::newRow("comma") << "lee, ann"
                               << "la";
        // The N after the apostrophe starts a new run of letters, so it becomes the second initial
        // instead of the P.
        QTest::newRow("apostrophe") << "O'Neil Pat"
                                    << "ON";
        QTest::newRow("one word") << "Madonna"
                                  << "M";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("digit") << "Quiz 3"
                               << "Q3";
        QTest::newRow("only the second initial") << "Ann Lee Ross"
                                                 << "AL";
        // Only A-Z, a-z and 0-9 are letters here, so the l follows a non-letter.
        QTest::newRow("accented first letter kept whole") << "Élodie Bain"
                                                          << "Él";
    }
    void makeInitials() {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(QString::fromStdString(MakeInitials(name.toStdString())), expected);
    }

    // Ann Lee takes AL first. Al Long would repeat it and gets AA, then Amy Lane gets AB. The two
    // empty names keep empty labels and still count as unique. Mo would repeat Madonna's M and
    // gets MA.
    void initialsAreMadeUnique() {
        TGradebookData book;
        for (const char* name : {"Ann Lee", "Al Long", "Amy Lane", "", "", "Madonna", "Mo"})
            AddStudent(book, name);
        AssignInitials(book.Students);
        QCOMPARE(Labels(book.Students), (QStringList{"AL", "AA", "AB", "", "", "M", "MA"}));
        for (const auto& student : book.Students) QVERIFY(student->InitialsUnique);
    }

    // Sixty-one identical names force the second symbol through upper case, lower case and digits
    // in turn, then move the first symbol on to B. The set size of 61 confirms that no label
    // repeats.
    void initialsTryEveryPairWhenTheSecondSymbolRunsOut() {
        TGradebookData book;
        for (int k = 0; k < 61; ++k) AddGrade(book, "Ann Lee");
        AssignInitials(book.Grades);
        const QStringList labels = Labels(book.Grades);
        QCOMPARE(labels[0], QString("AL"));
        QCOMPARE(labels[1], QString("AA"));
        QCOMPARE(labels[24], QString("AY"));  // AL was taken from the start
        QCOMPARE(labels[25], QString("Aa"));
        QCOMPARE(labels[58], QString("A8"));
        QCOMPARE(labels[59], QString("BA"));
        QCOMPARE(labels[60], QString("BB"));
        QCOMPARE(QSet<QString>(labels.begin(), labels.end()).size(), 61);
    }

    // Each É is two bytes in UTF-8 and is kept whole. Émile and Émma would both be Ém, so Émma
    // gets ÉA. The second bare É then gets ÉB, because ÉA is already taken.
    void initialsOfMultiByteNamesStayWholeCharacters() {
        TGradebookData book;
        for (const char* name : {"Émile", "Émma", "É", "É"}) AddStudent(book, name);
        AssignInitials(book.Students);
        QCOMPARE(Labels(book.Students), (QStringList{"Ém", "ÉA", "É", "ÉB"}));
    }
};

// The generated main runs the slots without creating a QApplication, which these data-only tests
// do not need.
QTEST_APPLESS_MAIN(TestOrdering)
#include "tst_ordering.moc"
