// The output helpers of the command line: JSON strings and numbers, and terminal widths of
// UTF-8 texts with malformed bytes and control characters.

#include <QJsonDocument>
#include <QtTest>
#include <cmath>
#include <limits>
#include <sstream>

#include "json_writer.h"
#include "text_table.h"
#include "utf8_text.h"

using namespace tq;

class TestTextOutput : public QObject {
    Q_OBJECT

  private slots:
    void jsonStrings_data();
    void jsonStrings();
    void jsonNumbers_data();
    void jsonNumbers();
    void jsonNesting();
    void displayTexts_data();
    void displayTexts();
    void tableAlignsWideCharacters();
};

void TestTextOutput::jsonStrings_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("plain") << QByteArray("Ann Lee") << QByteArray("\"Ann Lee\"");
    QTest::newRow("quote and backslash") << QByteArray("a\"b\\c") << QByteArray("\"a\\\"b\\\\c\"");
    QTest::newRow("line breaks and tab")
        << QByteArray("a\nb\r\tc") << QByteArray("\"a\\nb\\r\\tc\"");
    QTest::newRow("other controls")
        << QByteArray("\x01\x1f", 2) << QByteArray("\"\\u0001\\u001f\"");
    QTest::newRow("nul") << QByteArray("a\0b", 3) << QByteArray("\"a\\u0000b\"");
    QTest::newRow("valid UTF-8") << QByteArray("Zo\xC3\xAB \xE2\x82\xAC \xF0\x9F\x98\x80")
                                 << QByteArray("\"Zo\xC3\xAB \xE2\x82\xAC \xF0\x9F\x98\x80\"");
    // Malformed input becomes U+FFFD, written as EF BF BD.
    QTest::newRow("stray byte") << QByteArray(
                                       "a\xFF"
                                       "b")
                                << QByteArray(
                                       "\"a\xEF\xBF\xBD"
                                       "b\"");
    // In the rows from here on, each byte of an ill-formed sequence gets its own U+FFFD. The cut
    // E2 82 gives two, the overlong C0 AF two, the surrogate ED A0 80 three, and F4 90 80 80 four.
    QTest::newRow("cut character")
        << QByteArray("a\xE2\x82") << QByteArray("\"a\xEF\xBF\xBD\xEF\xBF\xBD\"");
    QTest::newRow("overlong slash")
        << QByteArray("\xC0\xAF") << QByteArray("\"\xEF\xBF\xBD\xEF\xBF\xBD\"");
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80")
                               << QByteArray("\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"");
    QTest::newRow("beyond U+10FFFF")
        << QByteArray("\xF4\x90\x80\x80")
        << QByteArray("\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"");
}

void TestTextOutput::jsonStrings() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, json);
    std::string out;
    AppendJsonString(out, std::string_view(text.constData(), std::size_t(text.size())));
    QCOMPARE(QByteArray::fromStdString(out), json);
    // Wrapping the output in brackets gives the Qt parser a whole document, so the check also
    // proves the escaped string is valid JSON.
    QJsonParseError error;
    QJsonDocument::fromJson("[" + json + "]", &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
}

// Numbers use the shortest digits that read back to the same double. So 0.1 stays 0.1, 250/3 needs
// 16 significant digits, and whole values have no decimal point. JSON has no infinity or NaN, so
// both become null.
void TestTextOutput::jsonNumbers_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("whole") << 100.0 << QByteArray("100");
    QTest::newRow("tenth") << 0.1 << QByteArray("0.1");
    QTest::newRow("thirds") << 250.0 / 3 << QByteArray("83.33333333333333");
    QTest::newRow("negative") << -1000.0 << QByteArray("-1000");
    QTest::newRow("tiny") << 5e-324 << QByteArray("5e-324");
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << QByteArray("null");
    QTest::newRow("not a number") << std::nan("") << QByteArray("null");
}

void TestTextOutput::jsonNumbers() {
    QFETCH(double, value);
    QFETCH(QByteArray, json);
    // The writer lives in its own block so the stream is read only after it is gone. By then a
    // newline follows the closing bracket of the top-level value.
    std::ostringstream out;
    {
        TJsonWriter writer(out);
        writer.BeginArray();
        writer.Number(value);
        writer.EndArray();
    }
    QCOMPARE(QByteArray::fromStdString(out.str()), "[" + json + "]\n");
    // null reads back as no number, so the round trip is checked only for finite values.
    if (std::isfinite(value))
        QCOMPARE(QJsonDocument::fromJson(QByteArray::fromStdString(out.str()))[0].toDouble(),
                 value);
}

// Commas appear only between siblings, never after an opening bracket. Member writes a key and its
// value, and an empty object prints as {}.
void TestTextOutput::jsonNesting() {
    std::ostringstream out;
    {
        TJsonWriter writer(out);
        writer.BeginObject();
        writer.Member("a", 1);
        writer.Key("list");
        writer.BeginArray();
        writer.BeginObject();
        writer.EndObject();
        writer.Bool(false);
        writer.String("x");
        writer.EndArray();
        writer.Member("b", true);
        writer.EndObject();
    }
    QCOMPARE(QByteArray::fromStdString(out.str()),
             QByteArray("{\"a\":1,\"list\":[{},false,\"x\"],\"b\":true}\n"));
}

// Width counts terminal columns. A combining mark takes 0, each CJK ideograph 2, and U+FFFD 1. ESC
// and line breaks are shown as spaces.
void TestTextOutput::displayTexts_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("maxWidth");
    QTest::addColumn<QByteArray>("shown");
    QTest::addColumn<int>("width");
    QTest::newRow("ascii") << QByteArray("Ann") << 10 << QByteArray("Ann") << 3;
    QTest::newRow("accents") << QByteArray("Zo\xC3\xAB") << 10 << QByteArray("Zo\xC3\xAB") << 3;
    QTest::newRow("combining mark")
        << QByteArray("e\xCC\x81") << 10 << QByteArray("e\xCC\x81") << 1;
    QTest::newRow("wide") << QByteArray("\xE6\x97\xA5\xE6\x9C\xAC") << 10
                          << QByteArray("\xE6\x97\xA5\xE6\x9C\xAC") << 4;
    QTest::newRow("escape sequence")
        << QByteArray("\x1B[31mred") << 20 << QByteArray(" [31mred") << 8;
    QTest::newRow("line break") << QByteArray("a\nb") << 10 << QByteArray("a b") << 3;
    QTest::newRow("malformed") << QByteArray("a\xFF") << 10 << QByteArray("a\xEF\xBF\xBD") << 2;
    // Text wider than maxWidth keeps what fits in maxWidth minus 1 and adds an ellipsis of width
    // 1. So "abcdefgh" at 5 becomes "abcd…" with width 5.
    QTest::newRow("cut") << QByteArray("abcdefgh") << 5 << QByteArray("abcd\xE2\x80\xA6") << 5;
    QTest::newRow("exactly full") << QByteArray("abcde") << 5 << QByteArray("abcde") << 5;
    // Here "abc" plus the next width-2 character would take 5 of the 4 columns left before the
    // ellipsis. So the cut falls after "abc", and the width is 4.
    QTest::newRow("cut before a wide one")
        << QByteArray("abc\xE6\x97\xA5\xE6\x9C\xAC") << 5 << QByteArray("abc\xE2\x80\xA6") << 4;
}

void TestTextOutput::displayTexts() {
    QFETCH(QByteArray, text);
    QFETCH(int, maxWidth);
    QFETCH(QByteArray, shown);
    QFETCH(int, width);
    const TDisplayText display = MakeDisplayText(text.toStdString(), maxWidth);
    QCOMPARE(QByteArray::fromStdString(display.Text), shown);
    QCOMPARE(display.Width, width);
}

// Columns come out as wide as their widest cell, in columns rather than bytes: "Zoë Lee" makes the
// first column 7, and "日本" gets 3 spaces of padding. Two spaces separate the columns, and the
// right-aligned 85 gets one more.
void TestTextOutput::tableAlignsWideCharacters() {
    TTextTable table({{"Name", TAlign::Left, 20}, {"Avg", TAlign::Right, 10}});
    table.AddRow({"\xE6\x97\xA5\xE6\x9C\xAC", "85"});
    table.AddRow({"Zo\xC3\xAB Lee", "100"});
    // A row with fewer cells prints only those cells, without trailing padding.
    table.AddRow({"Al"});
    std::ostringstream out;
    table.Print(out);
    QCOMPARE(QByteArray::fromStdString(out.str()), QByteArray("Name     Avg\n"
                                                              "-------  ---\n"
                                                              "\xE6\x97\xA5\xE6\x9C\xAC      85\n"
                                                              "Zo\xC3\xAB Lee  100\n"
                                                              "Al\n"));
}

QTEST_APPLESS_MAIN(TestTextOutput)
#include "tst_text_output.moc"
