// The file types the package declares to the desktop: a gradebook is known by its first bytes
// as well as by its name, and each extension names its type. The declaration is read the way
// desktops read it, through the shared MIME database of a data folder of the test's own.

#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestFileTypes : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void typesByName_data();
    void typesByName();
    void gradebooksByContent_data();
    void gradebooksByContent();

  private:
    QTemporaryDir dir_;
};

void TestFileTypes::initTestCase() {
    QVERIFY(dir_.isValid());
    const QDir data(dir_.path());
    QVERIFY(data.mkpath(u"mime/packages"_s));
    QVERIFY(QFile::copy(QStringLiteral(TQ_SOURCE_DIR "/packaging/mime/tallyquill.xml"),
                        data.filePath(u"mime/packages/tallyquill.xml"_s)));
    // Only this data folder: the machine's own types stay out of the test.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir_.path()));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(dir_.path()));
}

void TestFileTypes::typesByName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::newRow("gradebook") << "class.gbd" << "application/x-tallyquill-gradebook";
    QTest::newRow("gradebook in capitals") << "CLASS.GBD" << "application/x-tallyquill-gradebook";
    QTest::newRow("report") << "progress.tqr" << "application/x-tallyquill-report";
    QTest::newRow("default report") << "grades.grt" << "application/x-tallyquill-report";
    QTest::newRow("chart report") << "chart.frf" << "application/x-tallyquill-report";
    QTest::newRow("letter defaults") << "default.ltd" << "application/x-tallyquill-letters";
    QTest::newRow("letter scale") << "TenPerLetter.gln" << "application/x-tallyquill-letters";
    QTest::newRow("categories") << "science.gca" << "application/x-tallyquill-categories";
}

void TestFileTypes::typesByName() {
    QFETCH(QString, name);
    QFETCH(QString, type);
    QCOMPARE(QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension).name(), type);
}

void TestFileTypes::gradebooksByContent_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("gradebook");
    QFile sample(QStringLiteral(TQ_SOURCE_DIR "/examples/sample.gbd"));
    QVERIFY(sample.open(QIODevice::ReadOnly));
    QTest::newRow("the sample book") << sample.readAll() << true;
    QTest::newRow("version 2.0 book") << QByteArray("\x00\x03" "2.0\x00\x00\x00", 8) << true;
    QTest::newRow("version 1.0 file") << QByteArray("\x00\x03" "1.0\x00\x00\x00", 8) << false;
    QTest::newRow("text") << QByteArray("3.0 is a number") << false;
}

void TestFileTypes::gradebooksByContent() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, gradebook);
    QCOMPARE(QMimeDatabase().mimeTypeForData(bytes).name() ==
                 u"application/x-tallyquill-gradebook"_s,
             gradebook);
}

QTEST_GUILESS_MAIN(TestFileTypes)
#include "tst_file_types.moc"
