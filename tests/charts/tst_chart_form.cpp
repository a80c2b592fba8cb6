// The "Chart & Statistics" window driven through its widgets and actions: opening on the
// editor's column and row, the data boxes, chart types, the histogram modes, the popup menu,
// "&Change Curve" changing the editor's gradebook, saving pictures, help, and what the chart
// reports read from it.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QInputDialog>
#include <QMenu>
#include <QRadioButton>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

#include "chart_books.h"
#include "chart_form.h"
#include "file_dialogs.h"
#include "gb_reports.h"
#include "gbglobals.h"
#include "help.h"
#include "my_graph.h"
#include "platform/modal_handler.h"
#include "prompter.h"

using namespace tq;
using namespace chart_books;

namespace {

// The graph's items 1 to n as "label value" pairs.
QString GraphText(const TMyGraph& graph) {
    // The loop starts at index 1 and stops before Items.Count(), so index 0 never appears in the
    // text: a graph with a count of 4 gives three pairs, and a count of 0 or 1 gives an empty
    // string.
    QStringList items;
    for (int i = 1; i < graph.Items.Count(); ++i)
        items << graph.Items.Label(i) + QLatin1Char(' ') + QString::number(graph.Items.Value(i));
    return items.join(QStringLiteral(", "));
}

// The texts of a menu's items in order, separators as empty texts.
QStringList MenuTexts(const QMenu& menu) {
    QStringList texts;
    for (const QAction* action : menu.actions()) texts << action->text();
    return texts;
}

// One call of the form's InputQuery hook, recorded by init so that a test can check the caption,
// the prompt and the text offered.
struct TInputRecord {
    QString Caption;
    QString Prompt;
    QString Text;
};

}  // namespace

// Each test gets a freshly built class book and a new form from init, and the form is destroyed in
// cleanup; data-driven tests take their rows from the matching _data slot.
class TestChartForm : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        // The runtime folder is created with the test object and made owner-only, because
        // QStandardPaths rejects a runtime folder with wider permissions; chartPictureForPrinting
        // expects the chart picture inside it.
        QVERIFY(runtime_.isValid());
        QFile::setPermissions(runtime_.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8());
        // Test mode sends Qt's writable standard locations to test folders, so settings written by
        // the form do not reach the user's own.
        QStandardPaths::setTestModeEnabled(true);
    }

    void init() {
        ResetDataSettings();
        // The book is rebuilt for every test because several tests curve Test Two or replace the
        // letter scale in place.
        MakeClassBook(book_);
        form_ = std::make_unique<TChartForm>();
        // The hook records each question and returns answer_; std::nullopt stands for a cancelled
        // box, as in the "cancelled" row of changeCurveThatChangesNothing.
        form_->InputQuery = [this](const QString& caption, const QString& prompt,
                                   const QString& text) -> std::optional<QString> {
            queries_.push_back({caption, prompt, text});
            return answer_;
        };
        form_->OnBookChanged = [this] { ++bookChanges_; };
        queries_.clear();
        bookChanges_ = 0;
    }

    // Destroys the window before the next init clears and refills book_, so no live form still
    // holds the book while it changes.
    void cleanup() { form_.reset(); }

    void opensOnTheEditorsColumnAndRow() {
        // Column 2 is Essay Three and row 1 is Bob Ray. Bob's blank leaves 18, 14 and 17 of 20,
        // that is 90, 70 and 85, listed from high to low; the mean is 81.7, and the population
        // deviation is sqrt(216.7/3) = 8.5.
        form_->Load(book_, 2, 1);
        QCOMPARE(form_->windowTitle(), QStringLiteral("Chart & Statistics"));
        QCOMPARE(Combo("GradeCombo")->currentText(), QStringLiteral("Essay Three"));
        QCOMPARE(Combo("StudentCombo")->currentText(), QStringLiteral("Bob Ray"));
        QCOMPARE(form_->DataType(), cdGrade);
        QVERIFY(!Combo("GradeCombo")->isHidden());
        QVERIFY(Combo("StudentCombo")->isHidden());
        QCOMPARE(form_->ChartTitle(), QStringLiteral("Essay Three"));
        const TMyGraph& graph = *form_->Graph();
        QCOMPARE(graph.Title, QStringLiteral("Essay Three"));
        QCOMPARE(graph.Style, gsLine);
        QCOMPARE(GraphText(graph), QStringLiteral("1 90, 2 85, 3 70"));
        QCOMPARE(graph.Subtitle, QStringLiteral("Count 3, Mean 81.7, Std Dev 8.5"));
        QCOMPARE(graph.Mean, form_->Series().SeriesMean);
    }

    void indicesOutsideTheListsShowClassAverages() {
        // Column 2 selected combo item 3, because item 0 is the averages entry. Column 3 would be
        // item 4, past the four items, so the form falls back to item 0 and charts the class
        // averages from high to low.
        form_->Load(book_, 3, -7);
        QCOMPARE(form_->GradeItem(), 0);
        QCOMPARE(form_->ChartTitle(), QStringLiteral("Class Averages"));
        QCOMPARE(GraphText(*form_->Graph()), QStringLiteral("1 86.6667, 2 81.6667, 3 77"));
        QCOMPARE(Combo("GradeCombo")->count(), 4);
        QCOMPARE(Combo("StudentCombo")->count(), 5);
    }

    void emptyGradebook() {
        TGradebookData empty;
        // With no grades the grade box is left empty, without even the averages entry, and the
        // student statistics come out as zeros rather than a division by a count of 0.
        form_->Load(empty, 0, 0);
        QCOMPARE(Combo("GradeCombo")->count(), 0);
        QCOMPARE(form_->Graph()->Items.Count(), 0);
        Radio("StudentRadio")->click();
        QCOMPARE(form_->Graph()->Subtitle, QStringLiteral("Count 0, Mean 0, Std Dev 0"));
    }

    void studentDataAndTheDataBoxes() {
        // Column 0 and row 1: once switched to student data, the chart is Bob Ray's. His blank
        // essay is left out, giving 7 of 10 = 70 and 62 of 100 = 62, labelled by grade initials
        // after InitsButton.
        form_->Load(book_, 0, 1);
        Radio("StudentRadio")->click();
        QCOMPARE(form_->DataType(), cdStudent);
        QVERIFY(Combo("GradeCombo")->isHidden());
        QVERIFY(!Combo("StudentCombo")->isHidden());
        QCOMPARE(form_->ChartTitle(), QStringLiteral("Bob Ray"));
        Action("InitsButton")->trigger();
        QCOMPARE(GraphText(*form_->Graph()), QStringLiteral("QO 70, TT 62"));
        QVERIFY(form_->Series().LabelsOfGrades);

        // Student item 0 is the averages entry; the initials chosen before still label the bars,
        // now with student initials.
        Choose("StudentCombo", 0);
        QCOMPARE(form_->ChartTitle(), QStringLiteral("Student Averages"));
        QCOMPARE(GraphText(*form_->Graph()),
                 QStringLiteral("AL 91.6667, CD 83.3333, DF 78, BR 66"));
        Radio("GradeRadio")->click();
        Choose("GradeCombo", 2);
        // Grade item 2 is Test Two (column 1), shown as the four students' raw percentages.
        QCOMPARE(GraphText(*form_->Graph()), QStringLiteral("AL 95, CD 80, DF 71, BR 62"));
        // Every showing starts again with the grade data and refilled boxes.
        Radio("StudentRadio")->click();
        // A new Load starts again with grade data, even though student data was the last choice.
        form_->Load(book_, -1, -1);
        QCOMPARE(form_->DataType(), cdGrade);
        QCOMPARE(form_->ChartTitle(), QStringLiteral("Class Averages"));
    }

    void singleEntryShowsNoData() {
        // Only one value exists, Ann's 9 of 10 = 90. The subtitle still reports it, but the graph
        // gets no items.
        TGradebookData book;
        AddGrade(book, "Quiz", 10);
        AddStudent(book, "Ann Lee", {"9"});
        AddStudent(book, "Bob Ray", {""});
        book.RecalcAll();
        form_->Load(book, 0, 0);
        Radio("StudentRadio")->click();
        QCOMPARE(form_->Graph()->Subtitle, QStringLiteral("Count 1, Mean 90, Std Dev 0"));
        QCOMPARE(form_->Graph()->Items.Count(), 0);
    }

    void chartTypesAndHorizontal() {
        form_->Load(book_, 1, 0);
        // The horizontal box is hidden while the chart is a line, and checking it there leaves
        // Graph()->Horizontal false.
        QCheckBox* horizontal = form_->findChild<QCheckBox*>(QStringLiteral("CheckBox1"));
        QVERIFY(horizontal->isHidden());
        horizontal->setChecked(true);
        QVERIFY(!form_->Graph()->Horizontal);
        // The box stays checked through the loop: both bar types show it and become horizontal,
        // while Area hides it and is drawn upright.
        for (const auto& [type, style] : {std::pair{"3D bar", gs3DBar}, std::pair{"Area", gsArea},
                                          std::pair{"2D bar", gs2DBar}}) {
            Combo("ComboBox2")->setCurrentText(QString::fromLatin1(type));
            QCOMPARE(form_->Graph()->Style, style);
            QCOMPARE(horizontal->isHidden(), style == gsArea);
            QCOMPARE(form_->Graph()->Horizontal, style != gsArea);
        }
        horizontal->setChecked(false);
        QVERIFY(!form_->Graph()->Horizontal);
    }

    void histogramMode() {
        form_->Load(book_, -1, -1);
        // Histogram mode switches to a 2D bar chart and relabels InitsButton. The counts are per
        // letter of the five-letter scale; the first trigger shows bins 1 to 5, the second shows
        // the letter names.
        Action("HistoButton")->trigger();
        QCOMPARE(Action("InitsButton")->text(), QStringLiteral("Letters"));
        QCOMPARE(Combo("ComboBox2")->currentText(), QStringLiteral("2D bar"));
        // Class averages 86.7 and 81.7 are Bs, 77 a C.
        QCOMPARE(GraphText(*form_->Graph()), QStringLiteral("1 0, 2 2, 3 1, 4 0, 5 0"));
        Action("InitsButton")->trigger();
        QCOMPARE(GraphText(*form_->Graph()), QStringLiteral("A 0, B 2, C 1, D 0, F 0"));

        // The figures are consistent with B counting 3 and C counting 2 on a scale to 4: (3+3+2)/3
        // = 2.67, with a population deviation of sqrt(2/9) = 0.471.
        Action("LetterButton")->trigger();
        QCOMPARE(form_->Graph()->Subtitle,
                 QStringLiteral("Count 3, Mean 2.67 of 4, Std Dev 0.471"));
        // With the histogram off, the Line type and initials return. The subtitle again gives
        // plain statistics of the three averages, even though Letter Stats was turned on:
        // (86.67+81.67+77)/3 = 81.8, with a deviation of 3.95.
        Action("HistoButton")->trigger();
        QCOMPARE(Action("InitsButton")->text(), QStringLiteral("Initials"));
        QCOMPARE(Combo("ComboBox2")->currentText(), QStringLiteral("Line"));
        QCOMPARE(GraphText(*form_->Graph()), QStringLiteral("QO 86.6667, ET 81.6667, TT 77"));
        QCOMPARE(form_->Graph()->Subtitle, QStringLiteral("Count 3, Mean 81.8, Std Dev 3.95"));
    }

    // Outside histogram mode the two shaping modes change nothing until the histogram is on.
    void singleLetterAppliesWithTheHistogram() {
        // In the four-letter scale, 86.7 falls under B+, 81.7 under B, and 77 under C.
        book_.LetterScale.Clear();
        for (const auto& [letter, bound] : std::vector<std::pair<std::string, double>>{
                 {"A", 90}, {"B+", 85}, {"B", 80}, {"C", 70}})
            book_.LetterScale.Add(letter, bound);
        form_->Load(book_, -1, -1);
        Action("SingleButton")->trigger();
        QCOMPARE(form_->Graph()->Items.Count(), 4);
        Action("HistoButton")->trigger();
        // Single Letter folds B+ into B, so three bins remain: A 0, B 2 (86.7 and 81.7), C 1.
        // Switching it off afterwards splits B+ out again.
        QCOMPARE(GraphText(*form_->Graph()), QStringLiteral("1 0, 2 2, 3 1"));
        Action("SingleButton")->trigger();
        QCOMPARE(GraphText(*form_->Graph()), QStringLiteral("1 0, 2 1, 3 1, 4 1"));
    }

    void popupMenu() {
        form_->Load(book_, -1, -1);
        // In class-average mode Change Curve stays hidden, since no single grade is chosen.
        QMenu* menu = form_->PreparedPopupMenu();
        QCOMPARE(
            MenuTexts(*menu),
            (QStringList{"&Print", "Save Picture…", "&Close", "&Help", "", "Initials/Letter Names",
                         "Histogram", "Single Letter", "Letter Stats", "", "&Change Curve"}));
        QAction* print = menu->findChild<QAction*>(QStringLiteral("PrintItem"));
        // Printing needs a report component; the editor gives its own.
        QVERIFY(!print->isEnabled());
        QVERIFY(!Action("PrintButton")->isEnabled());
        QVERIFY(!MenuItem("ChangeCurveItem")->isVisible());

        // Choosing Test Two makes Change Curve available. Each PreparedPopupMenu call copies the
        // buttons' checked states onto the menu items, and triggering a menu item in turn checks
        // the matching button.
        Choose("GradeCombo", 2);
        Action("SingleButton")->trigger();
        form_->PreparedPopupMenu();
        QVERIFY(MenuItem("ChangeCurveItem")->isVisible());
        QVERIFY(MenuItem("SingleLetterItem")->isChecked());
        QVERIFY(!MenuItem("HistogramItem")->isChecked());
        MenuItem("HistogramItem")->trigger();
        QVERIFY(Action("HistoButton")->isChecked());
        form_->PreparedPopupMenu();
        QVERIFY(MenuItem("HistogramItem")->isChecked());

        Radio("StudentRadio")->click();
        form_->PreparedPopupMenu();
        QVERIFY(!MenuItem("ChangeCurveItem")->isVisible());
    }

    // A curve adds its amount to every Test Two percentage; 95, 80, 71 and 62 plus 2.5 give 97.5,
    // 82.5, 73.5 and 64.5. The offered text is the existing amount of 3 when already curved, and 0
    // or blank text removes the curve.
    void changeCurve_data() {
        QTest::addColumn<bool>("curvedBefore");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("offered");
        QTest::addColumn<bool>("curved");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("series");
        QTest::newRow("curve by 2.5") << false << "2.5"
                                      << "" << true << 2.5 << "1 97.5, 2 82.5, 3 73.5, 4 64.5";
        QTest::newRow("0 removes the curve") << true << "0"
                                             << "3" << false << 0.0 << "1 95, 2 80, 3 71, 4 62";
        QTest::newRow("nothing removes the curve")
            << true << " "
            << "3" << false << 0.0 << "1 95, 2 80, 3 71, 4 62";
        QTest::newRow("negative curve") << false << "-5"
                                        << "" << true << -5.0 << "1 90, 2 75, 3 66, 4 57";
    }
    void changeCurve() {
        QFETCH(bool, curvedBefore);
        QFETCH(QString, typed);
        QFETCH(QString, offered);
        QFETCH(bool, curved);
        QFETCH(double, amount);
        QFETCH(QString, series);
        // A reference into book_, so the test sees the changes the form makes to the editor's
        // gradebook.
        TGrade& test = book_.Grades[1];
        if (curvedBefore) {
            test.Curve = true;
            test.CurveAmount = 3;
            book_.RecalcAll();
        }
        form_->Load(book_, 1, -1);
        answer_ = typed;
        form_->PreparedPopupMenu();
        MenuItem("ChangeCurveItem")->trigger();

        QCOMPARE(queries_.size(), std::size_t(1));
        QCOMPARE(queries_[0].Caption, QStringLiteral("Curve for Test Two"));
        QCOMPARE(queries_[0].Prompt, QStringLiteral("Enter New Curve Amount"));
        QCOMPARE(queries_[0].Text, offered);
        QCOMPARE(test.Curve, curved);
        QCOMPARE(test.CurveAmount, amount);
        QCOMPARE(bookChanges_, 1);
        QCOMPARE(GraphText(*form_->Graph()), series);
        // The whole gradebook was recomputed: the class average and Ann's average follow.
        const double shift = curved ? amount : 0;
        // Ann's average weights her three percentages equally: quiz 90, test 95 plus the curve,
        // essay 90.
        QCOMPARE(book_.Grades[1].ClassAverage, 77 + shift);
        QVERIFY(qFuzzyCompare(book_.Students[0].Average, (90 + 95 + shift + 90) / 3));
    }

    // The real input box: its caption, question and offered text, and the amount typed.
    void changeCurveThroughTheInputBox() {
        // Unlike form_, this form has no InputQuery hook, and the test expects the QInputDialog
        // that then opens to be handed to the handler.
        TChartForm form;
        form.Load(book_, 1, -1);
        QString caption, prompt, offered;
        TModalHandler typeAmount([&](QWidget* modal) {
            auto* box = qobject_cast<QInputDialog*>(modal);
            QVERIFY(box);
            caption = box->windowTitle();
            prompt = box->labelText();
            offered = box->textValue();
            box->setTextValue(QStringLiteral("2.5"));
            box->accept();
        });
        // The menu is prepared first so that Change Curve is visible before its action is looked
        // up and triggered.
        form.PreparedPopupMenu();
        form.findChild<QMenu*>(QStringLiteral("PopupMenu1"))
            ->findChild<QAction*>(QStringLiteral("ChangeCurveItem"))
            ->trigger();
        QVERIFY(typeAmount.Ran());
        QCOMPARE(caption, QStringLiteral("Curve for Test Two"));
        QCOMPARE(prompt, QStringLiteral("Enter New Curve Amount"));
        // Test Two has no curve yet, so nothing is offered.
        QCOMPARE(offered, QString());
        QVERIFY(book_.Grades[1].Curve);
        QCOMPARE(book_.Grades[1].CurveAmount, 2.5);
    }

    // An answer that only repeats the rounded offered text must keep the exact amount. "2,5" is
    // not read as a number and brings one warning, answered with OK.
    void changeCurveThatChangesNothing_data() {
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::addColumn<int>("warnings");
        QTest::newRow("cancelled") << std::optional<QString>() << 0;
        QTest::newRow("offered text taken back") << std::optional<QString>("2.35") << 0;
        QTest::newRow("not a number") << std::optional<QString>("2,5") << 1;
    }
    void changeCurveThatChangesNothing() {
        QFETCH(std::optional<QString>, answer);
        QFETCH(int, warnings);
        TGrade& test = book_.Grades[1];
        test.Curve = true;
        // 2.346 is offered as "2.35", so a store of the offered text would show up as a changed
        // amount.
        test.CurveAmount = 2.346;
        form_->Load(book_, 1, -1);
        TScriptedPrompter prompter;
        TScopedPrompter usePrompter(prompter);
        // An OK answer is scripted only for the row that expects a warning box.
        if (warnings) prompter.Answer(TButton::btOK);
        answer_ = answer;
        MenuItem("ChangeCurveItem")->trigger();
        QCOMPARE(queries_.at(0).Text, QStringLiteral("2.35"));
        QCOMPARE(test.CurveAmount, 2.346);
        QVERIFY(test.Curve);
        QCOMPARE(bookChanges_, 0);
        QCOMPARE(int(prompter.Shown().size()), warnings);
    }

    void changeCurveNeedsAChosenGrade() {
        // Class averages are showing, and the student view that follows has no grade either, so
        // Change Curve asks nothing and changes nothing.
        form_->Load(book_, -1, 0);
        answer_ = QStringLiteral("4");
        MenuItem("ChangeCurveItem")->trigger();
        Radio("StudentRadio")->click();
        Choose("StudentCombo", 1);
        MenuItem("ChangeCurveItem")->trigger();
        QVERIFY(queries_.empty());
        QCOMPARE(bookChanges_, 0);
    }

    void savePicture_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("start");
        // The saved file is recognised by its first bytes: PNG's signature, or the XML declaration
        // of an SVG. The upper-case ".SVG" still produces an SVG.
        QTest::newRow("png") << "chart.png" << QByteArray("\x89PNG");
        QTest::newRow("svg") << "chart.SVG" << QByteArray("<?xml");
    }
    void savePicture() {
        QFETCH(QString, name);
        QFETCH(QByteArray, start);
        QTemporaryDir folder;
        const QString path = folder.filePath(name);
        TScriptedFileDialogs dialogs;
        TScopedFileDialogs useDialogs(dialogs);
        // The scripted dialog returns this path when the form asks where to save.
        dialogs.Answer(path);
        form_->Load(book_, -1, -1);
        Action("SavePictureButton")->trigger();
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(saved.readAll().startsWith(start));
        QCOMPARE(dialogs.Requests().at(0).Request.Filter,
                 QStringLiteral("PNG Picture (*.png)|*.png|SVG Picture (*.svg)|*.svg"));
    }

    void savePictureFailureIsReported() {
        QTemporaryDir folder;
        TScriptedFileDialogs dialogs;
        TScopedFileDialogs useDialogs(dialogs);
        TScriptedPrompter prompter;
        TScopedPrompter usePrompter(prompter);
        // The scripted answers are used in order: first a path in a folder that does not exist,
        // which fails and brings one error box naming the file; then a cancelled dialog, which
        // brings nothing.
        dialogs.Answer(folder.filePath(QStringLiteral("missing/chart.png")));
        prompter.Answer(TButton::btOK);
        dialogs.Answer(QString());  // cancelled: nothing happens
        form_->Load(book_, -1, -1);
        MenuItem("SavePictureItem")->trigger();
        MenuItem("SavePictureItem")->trigger();
        QCOMPARE(prompter.Shown().size(), std::size_t(1));
        QCOMPARE(prompter.Shown()[0].Kind, TMessageKind::mkError);
        QVERIFY(prompter.Shown()[0].Text.contains(QStringLiteral("chart.png")));
    }

    void chartPictureForPrinting() {
        form_->Load(book_, 1, -1);
        QString error;
        // On failure, the error text filled in by SaveChartPicture becomes the test's message.
        QVERIFY2(form_->SaveChartPicture(&error), qPrintable(error));
        const QString path = ChartPicturePath();
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("graphtmp.svg"));
        QVERIFY(path.startsWith(runtime_.path()));
        QVERIFY(QSvgRenderer(path).isValid());
    }

    void help() {
        QTemporaryDir folder;
        QFile page(folder.filePath(QStringLiteral("CreatingCharts.htm")));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<html><body>Charts</body></html>");
        page.close();
        // The help system maps context 50 to the page written above, and the form must carry that
        // context for HelpButton to open it.
        THelpSystem help(folder.path(), {{50, QStringLiteral("CreatingCharts")}});
        form_->SetHelpSystem(&help);
        QCOMPARE(HelpContext(form_.get()), 50);
        Action("HelpButton")->trigger();
        QVERIFY(help.Window() && help.Window()->isVisible());
        QVERIFY(help.Window()->Browser()->toPlainText().contains(QStringLiteral("Charts")));
    }

    void descriptionStart_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<bool>("histogram");
        QTest::addColumn<QString>("start");
        // Indices 0 to 3 are 2D bar, 3D bar, line and area. The line row checks the box but
        // expects no "horizontal", since the box does not apply to a line.
        QTest::newRow("2D") << 0 << false << false << "A 2 dimensional bar chart of";
        QTest::newRow("2D horizontal")
            << 0 << true << false << "A horizontal 2 dimensional bar chart of";
        QTest::newRow("3D") << 1 << false << false << "A 3 dimensional bar chart of";
        QTest::newRow("3D horizontal")
            << 1 << true << false << "A horizontal 3 dimensional bar chart of";
        QTest::newRow("line") << 2 << true << false << "An line graph of";
        QTest::newRow("area histogram")
            << 3 << false << true << "An area graph of histogram data derived from";
    }
    void descriptionStart() {
        QFETCH(int, type);
        QFETCH(bool, horizontal);
        QFETCH(bool, histogram);
        QFETCH(QString, start);
        form_->Load(book_, -1, -1);
        // The histogram is turned on first, because it switches to 2D bar; setting the type
        // afterwards keeps the row's type.
        if (histogram) Action("HistoButton")->trigger();
        Combo("ComboBox2")->setCurrentIndex(type);
        form_->findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->setChecked(horizontal);
        QCOMPARE(form_->ChartTypeIndex(), type);
        QCOMPARE(form_->ChartDescriptionStart(), start);
    }

    // The names stay readable after the window closed, when the editor may have replaced its
    // gradebook; the window then no longer touches it.
    void closedWindowKeepsItsChartAndLeavesTheBook() {
        auto book = std::make_unique<TGradebookData>();
        MakeClassBook(*book);
        form_->Load(*book, 1, -1);
        // The window is closed and the book deleted while actions are still triggered. Change
        // Curve must then ask nothing, and the chart data and label names come from what the form
        // kept.
        form_->reject();
        book.reset();
        Action("HistoButton")->trigger();
        Choose("GradeCombo", 3);
        MenuItem("ChangeCurveItem")->trigger();
        QVERIFY(queries_.empty());
        QCOMPARE(form_->Series().ChartData.Count(), 4);
        QCOMPARE(form_->GradeNameByLabel("TT"), std::string("Test Two"));
        QCOMPARE(form_->StudentNameByLabel("BR"), std::string("Bob Ray"));
        // An unknown label gives an empty name.
        QCOMPARE(form_->StudentNameByLabel("ZZ"), std::string());
    }

  private:
    // The helpers find widgets and actions by object name and return null when the name is
    // missing.
    QComboBox* Combo(const char* name) const {
        return form_->findChild<QComboBox*>(QLatin1String(name));
    }
    QRadioButton* Radio(const char* name) const {
        return form_->findChild<QRadioButton*>(QLatin1String(name));
    }
    QAction* Action(const char* name) const {
        return form_->findChild<QAction*>(QLatin1String(name));
    }
    // Popup items are children of PopupMenu1, not of the form's buttons.
    QAction* MenuItem(const char* name) const {
        return form_->findChild<QMenu*>(QStringLiteral("PopupMenu1"))
            ->findChild<QAction*>(QLatin1String(name));
    }
    // Picks an item of a data box as a click does.
    void Choose(const char* box, int item) {
        QComboBox* combo = Combo(box);
        // setCurrentIndex alone does not emit activated, which Qt sends only for user choices, so
        // the signal is emitted by hand to reach the form as a click would.
        combo->setCurrentIndex(item);
        emit combo->activated(item);
    }

    // Lives for the whole test case and is removed when the test object is destroyed.
    QTemporaryDir runtime_;
    TGradebookData book_;
    std::unique_ptr<TChartForm> form_;
    std::vector<TInputRecord> queries_;
    // What the InputQuery hook returns; std::nullopt means the box was cancelled.
    std::optional<QString> answer_;
    // Counts OnBookChanged calls, one for each change the form makes to the gradebook.
    int bookChanges_ = 0;
};

// Creates the application object and runs each private slot as a test, feeding the data-driven
// ones the rows of their _data slots.
QTEST_MAIN(TestChartForm)
#include "tst_chart_form.moc"
