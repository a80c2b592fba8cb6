// Program folders: shipped files beside the program or in the installed share folder, the
// documents folder, and the private scratch folder.

#include <QtTest>

#include "paths.h"

using namespace tq;

// Every test shares one temporary folder that holds fake program trees and the runtime folder.
class TestPaths : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void programFolderBesideTheExecutable();
    void programFolderOfAnInstalledProgram();
    void buildTreeProgramFolderHoldsTheShippedFiles();
    void documentsFolder();
    void privateTempFolderIsOwnerOnly();

  private:
    // Lives for the whole test case, so folders made in one test stay for the rest.
    QTemporaryDir dir_;
};

void TestPaths::initTestCase() {
    QVERIFY(dir_.isValid());
    // A runtime folder of our own: the scratch folder must not land in the real one.
    const QString runtime = dir_.filePath(QStringLiteral("runtime"));
    QVERIFY(QDir().mkpath(runtime));
    // Qt expects a runtime folder that only its owner can use.
    QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // The variable must be set before any path is looked up.
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    // Writable standard locations then point at test folders instead of the user's real ones.
    QStandardPaths::setTestModeEnabled(true);
}

void TestPaths::programFolderBesideTheExecutable() {
    const QString bin = dir_.filePath(QStringLiteral("build/bin"));
    QVERIFY(QDir().mkpath(bin));
    // A default.ltd beside the executable's folder marks that folder as the program folder.
    QFile marker(bin + QStringLiteral("/default.ltd"));
    QVERIFY(marker.open(QIODevice::WriteOnly));
    marker.close();
    QCOMPARE(ProgramFolderFor(bin), bin);
}

void TestPaths::programFolderOfAnInstalledProgram() {
    const QString bin = dir_.filePath(QStringLiteral("usr/bin"));
    QVERIFY(QDir().mkpath(bin));
    // With no marker, a folder such as usr/bin maps to the sibling usr/share/tallyquill.
    QCOMPARE(ProgramFolderFor(bin), dir_.filePath(QStringLiteral("usr/share/tallyquill")));
}

void TestPaths::buildTreeProgramFolderHoldsTheShippedFiles() {
    // TQ_PROGRAM_DIR is fixed at build time. The test is skipped when the shipped files were not
    // built there.
    if (!QFile::exists(QStringLiteral(TQ_PROGRAM_DIR "/default.ltd")))
        QSKIP("the shipped letter files are not built");
    QCOMPARE(ProgramFolderFor(QStringLiteral(TQ_PROGRAM_DIR)),
             QDir(QStringLiteral(TQ_PROGRAM_DIR)).absolutePath());
    QVERIFY(!ExecutableFolder().isEmpty());
}

void TestPaths::documentsFolder() {
    const QString folder = DocumentsFolder();
    QVERIFY2(folder.endsWith(QStringLiteral("/Tallyquill")), qPrintable(folder));
    // The Tallyquill folder lies directly inside the standard documents location.
    QCOMPARE(QFileInfo(folder).path(),
             QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

void TestPaths::privateTempFolderIsOwnerOnly() {
    const QString folder = PrivateTempFolder();
    QVERIFY(!folder.isEmpty());
    // It lies under dir_ because XDG_RUNTIME_DIR points there.
    QVERIFY2(folder.startsWith(dir_.path()), qPrintable(folder));
    QVERIFY(QFileInfo(folder).isDir());
#ifdef Q_OS_UNIX
    // All nine read, write and execute bits.
    const QFile::Permissions everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                        QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                        QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    QCOMPARE(QFileInfo(folder).permissions() & everyone,
             QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // Opened up by someone: made private again on the next use.
    QVERIFY(QFile::setPermissions(folder, everyone));
    // The same path comes back, with permissions cut back to the owner alone.
    QCOMPARE(PrivateTempFolder(), folder);
    QCOMPARE(QFileInfo(folder).permissions() & everyone,
             QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
#endif
}

QTEST_APPLESS_MAIN(TestPaths)
#include "tst_paths.moc"
