// The manual page made from the help text: roff's special characters shown literally, and the
// help's usage lines, headings and paragraphs in their sections.

#include <QtTest>

#include "man_page.h"

using namespace tq;

class TestManPage : public QObject {
    Q_OBJECT

  private slots:
    void roffLineShowsTextLiterally_data();
    void roffLineShowsTextLiterally();
    void pageHasTheHelpInItsSections();
};

// Roff reads a hyphen as `\-` and a backslash as `\e`, so both are escaped. A line starting with a
// dot or an apostrophe is read as a request unless it is prefixed with `\&`. A dot or apostrophe
// inside a line stays as it is.
void TestManPage::roffLineShowsTextLiterally_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("roff");
    QTest::newRow("plain") << "tallyquill show BOOK.gbd" << "tallyquill show BOOK.gbd";
    QTest::newRow("options") << "--sort-students K" << "\\-\\-sort\\-students K";
    // In C++ these literals are C:\Books and C:\eBooks, so the one backslash becomes `\e`.
    QTest::newRow("backslash") << "C:\\Books" << "C:\\eBooks";
    QTest::newRow("leading dot") << ".gbd files" << "\\&.gbd files";
    QTest::newRow("leading apostrophe") << "'-' is standard output"
                                        << "\\&'\\-' is standard output";
    QTest::newRow("inner dot and apostrophe") << "a book's file." << "a book's file.";
}

void TestManPage::roffLineShowsTextLiterally() {
    QFETCH(QString, line);
    QFETCH(QString, roff);
    QCOMPARE(QString::fromStdString(RoffLine(line.toStdString())), roff);
}

// Going by the expected page, NAME joins the first text's lines with a space, and SYNOPSIS keeps
// the usage lines without their heading or indent. The "Options (anywhere):" heading becomes a
// `.SS` without its colon, a blank line becomes `.sp`, and trailing blank lines add nothing. The
// version goes into the `.TH` footer.
void TestManPage::pageHasTheHelpInItsSections() {
    const THelpText help{"shows books\nof a class.",
                         "Usage:\n  tool show BOOK\n  tool check BOOK\n",
                         "\nOptions (anywhere):\n  -h  help\n\nA note.\n.hidden\n\n"};
    const std::string page = ManPage(help, "1.2.3");
    const std::string expected =
        ".TH TALLYQUILL 1 \"\" \"Tallyquill 1.2.3\" \"User Commands\"\n"
        ".SH NAME\ntallyquill \\- shows books of a class.\n"
        ".SH SYNOPSIS\n.nf\ntool show BOOK\ntool check BOOK\n.fi\n"
        ".SH DESCRIPTION\n"
        ".SS Options (anywhere)\n.nf\n  \\-h  help\n.sp\nA note.\n\\&.hidden\n.fi\n";
    QCOMPARE(QString::fromStdString(page), QString::fromStdString(expected));
}

QTEST_APPLESS_MAIN(TestManPage)
#include "tst_man_page.moc"
