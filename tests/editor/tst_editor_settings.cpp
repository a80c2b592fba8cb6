// The editor's settings rows and recent files: first-start defaults, the values as stored, a
// round trip, the window place, damaged values, and the recent files with their Reopen
// commands.

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "editor_settings.h"
#include "gbglobals.h"
#include "reallist.h"
#include "settings_store.h"

using namespace tq;

namespace {

// Builds a letter table from text and value pairs, in the given order.
TRealList Letters(std::initializer_list<std::pair<const char*, double>> lines) {
    TRealList list;
    for (const auto& [text, value] : lines) list.Add(text, value);
    return list;
}

// Everything the settings feed, in one place for a test.
struct TParts {
    EditorSettings Editor;
    TDataSettings Data;
    TViewSettings View;
    TRecentFiles Recent;

    // Hands references to the four members to Load and SaveEditorSettings, which fill or read them
    // in place.
    TEditorSettingsParts Refs() { return {Editor, Data, View, Recent}; }
};

}  // namespace

// init alone prepares each test; replacing dir_ deletes the previous QTemporaryDir, which removes
// its folder.
class TestEditorSettings : public QObject {
    Q_OBJECT

  private slots:
    void init();

    void firstStartGivesTheDefaults();
    void firstStartTakesTheShippedLetterTables();
    void valuesAreStoredInTheirSections();
    void roundTrip();
    void maximizedWindowKeepsItsNormalBounds();
    void untitledBookKeepsTheLastGradebook();
    void damagedValuesGiveDefaults();
    void damagedLettersAreReportedAndTheRestIsRead();

    void recentFilesMoveToTheTopIgnoringLetterCase();
    void recentFilesDropMissingFilesAndKeepSix();
    void reopenCommandsShowTheRecentFiles();
    void historyIsReadWithoutMissingFilesAndWrittenAsShown();

  private:
    // Makes an empty file, since recent file lists drop paths that do not exist.
    QString Existing(const QString& name);
    // Each call opens a new store on the same settings.ini; tests write with one store and read
    // back with another.
    std::unique_ptr<TSettingsStore> Store() {
        return std::make_unique<TSettingsStore>(dir_->filePath(QStringLiteral("settings.ini")));
    }

    std::unique_ptr<QTemporaryDir> dir_;
    // A program folder without shipped files.
    QString emptyFolder_;
};

void TestEditorSettings::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    // The program folder exists but stays empty unless a test writes a shipped file into it.
    emptyFolder_ = dir_->filePath(QStringLiteral("program"));
    QVERIFY(QDir().mkpath(emptyFolder_));
}

QString TestEditorSettings::Existing(const QString& name) {
    const QString path = dir_->filePath(name);
    QFile file(path);
    // qFatal stops the whole run, since every later check depends on the file existing.
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write a test file");
    return path;
}

void TestEditorSettings::firstStartGivesTheDefaults() {
    TParts parts;
    // Preset values with nothing stored for them must survive the load unchanged.
    parts.View.FontName = QStringLiteral("Present Font");
    parts.View.FontSize = 13;
    parts.View.Bounds = QRect(10, 20, 300, 200);
    // An empty error means no stored value was reported as damaged.
    const QString error = LoadEditorSettings(*Store(), emptyFolder_, parts.Refs());

    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(!parts.Editor.StartWithLast);
    QVERIFY(parts.Editor.LastGradebook.isEmpty());
    QVERIFY2(!parts.Editor.NeverShowWizard, "the wizard is shown for New");
    QVERIFY(parts.Editor.ShowHints && parts.Editor.FlatToolbars && parts.Editor.Tables2D);
    QVERIFY(parts.Data.ShowLetters);
    QVERIFY(parts.Data.OmitZeros);
    QCOMPARE(parts.Data.DefaultPointsSetting, 100.0);
    QCOMPARE(parts.Data.DefaultWeightSetting, 1.0);
    // With no shipped letter file, both letter tables start empty.
    QVERIFY(parts.Data.DefaultLetterValues.Count() == 0 &&
            parts.Data.DefaultLetterScale.Count() == 0);
    QVERIFY(parts.View.ShowAverages && parts.View.CurveView);
    QVERIFY(parts.View.ShowToolbar && parts.View.ShowStatusBar);
    QVERIFY(!parts.View.DarkenLines);
    QVERIFY2(!parts.View.EnterNames, "the stored mode defaults to Move Names");
    QCOMPARE(parts.View.FontName, QStringLiteral("Present Font"));
    QCOMPARE(parts.View.FontSize, 13);
    QCOMPARE(parts.View.WindowState, int(wsNormal));
    QCOMPARE(parts.View.Bounds, QRect(10, 20, 300, 200));
    QVERIFY(parts.Recent.Files().isEmpty());
}

void TestEditorSettings::firstStartTakesTheShippedLetterTables() {
    const TRealList values = Letters({{"A", 95}, {"B", 85}});
    const TRealList scale = Letters({{"A", 90}, {"B", 80}});
    // The shipped default.ltd in the program folder supplies both letter tables on a first start.
    SaveLetterFile(QDir(emptyFolder_).filePath(QStringLiteral("default.ltd")).toStdString(), values,
                   scale);
    TParts parts;
    QVERIFY(LoadEditorSettings(*Store(), emptyFolder_, parts.Refs()).isEmpty());
    QCOMPARE(parts.Data.DefaultLetterValues, values);
    QCOMPARE(parts.Data.DefaultLetterScale, scale);
}

// The stored forms other programs and older versions read: sections, value names, "1"/"0",
// numbers as plain text.
void TestEditorSettings::valuesAreStoredInTheirSections() {
    TParts parts;
    parts.Editor.StartWithLast = true;
    parts.Data.DefaultPointsSetting = 12.5;
    parts.Data.DefaultSchool = "Hill School";
    parts.View.DarkenLines = true;
    parts.View.WindowState = wsNormal;
    parts.View.Bounds = QRect(5, 6, 700, 500);
    parts.View.FontName = QStringLiteral("Serif");
    parts.View.FontSize = 12;
    {
        auto store = Store();
        // The third argument holds the last gradebook and the two letter tables; here all three
        // are empty.
        QVERIFY(SaveEditorSettings(*store, parts.Refs(), {{}, TRealList(), TRealList()}));
    }
    // The file is read back with QSettings after the store above has gone out of scope.
    QSettings ini(dir_->filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    // "Startup" and "Start Up" are two separate sections, and each test reads the one it expects.
    QCOMPARE(ini.value(QStringLiteral("Startup/With Last")).toString(), QStringLiteral("1"));
    QCOMPARE(ini.value(QStringLiteral("Start Up/Darken Lines")).toString(), QStringLiteral("1"));
    // wsNormal is stored as "0".
    QCOMPARE(ini.value(QStringLiteral("Start Up/Window State")).toString(), QStringLiteral("0"));
    QCOMPARE(ini.value(QStringLiteral("Window/Width")).toString(), QStringLiteral("700"));
    QCOMPARE(ini.value(QStringLiteral("All Grades/Default Points")).toString(),
             QStringLiteral("12.5"));
    QCOMPARE(ini.value(QStringLiteral("School/Name")).toString(), QStringLiteral("Hill School"));
    QCOMPARE(ini.value(QStringLiteral("Display Options/Never Show Wizard")).toString(),
             QStringLiteral("0"));
    QCOMPARE(ini.value(QStringLiteral("View Menu/Averages")).toString(), QStringLiteral("1"));
    QCOMPARE(ini.value(QStringLiteral("Display Font/Name")).toString(), QStringLiteral("Serif"));
    QCOMPARE(ini.value(QStringLiteral("Display Font/Size")).toString(), QStringLiteral("12"));
    // The letter tables sit at the root of the file, in no section.
    QVERIFY2(ini.contains(QStringLiteral("Letters")), "the letter tables are in the root");
}

void TestEditorSettings::roundTrip() {
    TParts saved;
    // StartWithLast, LastGradebook, NeverShowWizard, ShowHints, FlatToolbars and Tables2D, as the
    // checks below read them; each flag is the opposite of its first-start default.
    saved.Editor = {true, Existing(QStringLiteral("last.gbd")), true, false, false, false};
    saved.Data.DefaultSchool = "Hill School";
    saved.Data.DefaultTeacher = "Ms. Ruiz";
    saved.Data.ShowLetters = false;
    saved.Data.OmitZeros = false;
    saved.Data.DefaultPointsSetting = 20;
    saved.Data.DefaultWeightSetting = 0.25;
    // Each flag here is also the opposite of its default, so a value the load ignored would show
    // up as its default.
    saved.View = {false, false,    false,
                  false, true,     QStringLiteral("Serif"),
                  9,     wsNormal, QRect(40, 50, 800, 600),
                  true};
    const TRealList values = Letters({{"P", 90}, {"F", 40}});
    const TRealList scale = Letters({{"P", 60}, {"F", 0}});
    QVERIFY(
        SaveEditorSettings(*Store(), saved.Refs(), {saved.Editor.LastGradebook, values, scale}));

    TParts loaded;
    // The empty program folder means the letter tables can only come from the store.
    QVERIFY(LoadEditorSettings(*Store(), emptyFolder_, loaded.Refs()).isEmpty());
    QCOMPARE(loaded.Editor.StartWithLast, true);
    QCOMPARE(loaded.Editor.LastGradebook, saved.Editor.LastGradebook);
    QCOMPARE(loaded.Editor.NeverShowWizard, true);
    QCOMPARE(loaded.Editor.ShowHints, false);
    QCOMPARE(loaded.Editor.FlatToolbars, false);
    QCOMPARE(loaded.Editor.Tables2D, false);
    QCOMPARE(loaded.Data.DefaultSchool, std::string("Hill School"));
    QCOMPARE(loaded.Data.DefaultTeacher, std::string("Ms. Ruiz"));
    QCOMPARE(loaded.Data.ShowLetters, false);
    QCOMPARE(loaded.Data.OmitZeros, false);
    QCOMPARE(loaded.Data.DefaultPointsSetting, 20.0);
    QCOMPARE(loaded.Data.DefaultWeightSetting, 0.25);
    QCOMPARE(loaded.Data.DefaultLetterValues, values);
    QCOMPARE(loaded.Data.DefaultLetterScale, scale);
    QCOMPARE(loaded.View.CurveView, false);
    QCOMPARE(loaded.View.ShowToolbar, false);
    QCOMPARE(loaded.View.ShowStatusBar, false);
    QCOMPARE(loaded.View.ShowAverages, false);
    QCOMPARE(loaded.View.DarkenLines, true);
    QCOMPARE(loaded.View.FontName, QStringLiteral("Serif"));
    QCOMPARE(loaded.View.FontSize, 9);
    QCOMPARE(loaded.View.Bounds, QRect(40, 50, 800, 600));
    QCOMPARE(loaded.View.EnterNames, true);
}

// A window closed maximized opens maximized, and its last normal bounds stay in the store.
void TestEditorSettings::maximizedWindowKeepsItsNormalBounds() {
    TParts normal;
    normal.View.Bounds = QRect(1, 2, 640, 480);
    // The first save stores the normal bounds, width 640.
    QVERIFY(SaveEditorSettings(*Store(), normal.Refs(), {{}, TRealList(), TRealList()}));
    TParts maximized;
    maximized.View.WindowState = wsMaximized;
    maximized.View.Bounds = QRect(0, 0, 1920, 1080);
    // The second save is maximized, and its screen-sized bounds do not replace the stored width of
    // 640.
    QVERIFY(SaveEditorSettings(*Store(), maximized.Refs(), {{}, TRealList(), TRealList()}));

    TParts loaded;
    loaded.View.Bounds = QRect(7, 7, 300, 300);
    QVERIFY(LoadEditorSettings(*Store(), emptyFolder_, loaded.Refs()).isEmpty());
    QCOMPARE(loaded.View.WindowState, int(wsMaximized));
    // A maximized load leaves the preset bounds alone, so restoring from maximized uses them.
    QCOMPARE(loaded.View.Bounds, QRect(7, 7, 300, 300));
    QCOMPARE(Store()->ReadInteger(QStringLiteral("Window"), QStringLiteral("Width"), 0), 640);
}

void TestEditorSettings::untitledBookKeepsTheLastGradebook() {
    const QString last = Existing(QStringLiteral("class.gbd"));
    TParts parts;
    QVERIFY(SaveEditorSettings(*Store(), parts.Refs(), {last, TRealList(), TRealList()}));
    // Saving with "Untitled" as the book leaves the last gradebook stored by the previous save.
    QVERIFY(SaveEditorSettings(*Store(), parts.Refs(),
                               {QStringLiteral("Untitled"), TRealList(), TRealList()}));
    QCOMPARE(Store()->ReadText(QStringLiteral("Startup"), QStringLiteral("Last Gradebook")), last);
}

void TestEditorSettings::damagedValuesGiveDefaults() {
    {
        auto store = Store();
        // Each value below cannot be read as the number it should be; 2 is a number but not 0 or
        // 1.
        store->WriteText(QStringLiteral("Start Up"), QStringLiteral("Window State"),
                         QStringLiteral("big"));
        store->WriteText(QStringLiteral("Window"), QStringLiteral("Left"), QStringLiteral("x"));
        store->WriteText(QStringLiteral("View Menu"), QStringLiteral("Averages"),
                         QStringLiteral("yes"));
        store->WriteText(QStringLiteral("Display Font"), QStringLiteral("Size"),
                         QStringLiteral("12pt"));
        store->WriteText(QStringLiteral("Startup"), QStringLiteral("With Last"),
                         QStringLiteral("2"));
        // Sync writes the values to the file before the store goes out of scope.
        QVERIFY(store->Sync());
    }
    TParts parts;
    // Presets that a damaged value must not overwrite.
    parts.View.FontSize = 10;
    parts.View.Bounds = QRect(3, 4, 500, 400);
    QVERIFY(LoadEditorSettings(*Store(), emptyFolder_, parts.Refs()).isEmpty());
    // The non-numeric state falls back to normal.
    QCOMPARE(parts.View.WindowState, int(wsNormal));
    // "x" for Left keeps the preset left of 3.
    QCOMPARE(parts.View.Bounds.left(), 3);
    QVERIFY2(parts.View.ShowAverages, "not a number: the default");
    // "12pt" keeps the preset size of 10.
    QCOMPARE(parts.View.FontSize, 10);
    QVERIFY2(parts.Editor.StartWithLast, "any non-zero number is true");
}

void TestEditorSettings::damagedLettersAreReportedAndTheRestIsRead() {
    const TRealList previous = Letters({{"A", 90}});
    {
        auto store = Store();
        // A short binary value the letter reader rejects.
        store->WriteRootBinary(QStringLiteral("Letters"), QByteArray("\x05\x00\x00", 3));
        store->WriteBool(QStringLiteral("Display Options"), QStringLiteral("Enter Names"), true);
        QVERIFY(store->Sync());
    }
    TParts parts;
    parts.Data.DefaultLetterValues = previous;
    const QString error = LoadEditorSettings(*Store(), emptyFolder_, parts.Refs());
    QVERIFY2(!error.isEmpty(), "the damaged value is reported");
    // The rejected value leaves the letter table that was there before.
    QCOMPARE(parts.Data.DefaultLetterValues, previous);
    QVERIFY2(parts.View.EnterNames, "the row after the letter tables is still read");
}

void TestEditorSettings::recentFilesMoveToTheTopIgnoringLetterCase() {
    const QString a = Existing(QStringLiteral("a.gbd"));
    const QString b = Existing(QStringLiteral("b.gbd"));
    TRecentFiles recent;
    recent.UpdateFile(a);
    recent.UpdateFile(b);
    // Updating a path already listed moves it to the top rather than adding it twice.
    recent.UpdateFile(a);
    QCOMPARE(recent.Files(), QStringList({a, b}));

    const QString otherCase = dir_->filePath(QStringLiteral("B.GBD"));
    // The renamed file differs from b only in letter case; updating it replaces b's entry and
    // moves it to the top with the new spelling.
    QFile::rename(b, otherCase);
    recent.UpdateFile(otherCase);
    QCOMPARE(recent.Files(), QStringList({otherCase, a}));
}

void TestEditorSettings::recentFilesDropMissingFilesAndKeepSix() {
    TRecentFiles recent;
    QStringList paths;
    for (int i = 0; i < 8; ++i) paths << Existing(QStringLiteral("c%1.gbd").arg(i));
    // Append keeps duplicates and adds past six: 8 paths plus paths[0] again make 9.
    for (const QString& path : paths) recent.Append(path);
    recent.Append(paths[0]);
    QCOMPARE(recent.Files().size(), 9);
    QFile::remove(paths[2]);
    // Drops the missing c2 and keeps the first six: c0, c1, c3, c4, c5, c6.
    recent.UpdateMenu();
    QCOMPARE(recent.Files(),
             QStringList({paths[0], paths[1], paths[3], paths[4], paths[5], paths[6]}));
}

void TestEditorSettings::reopenCommandsShowTheRecentFiles() {
    QList<QAction*> actions;
    QObject owner;
    // Six Reopen actions owned by owner, which deletes them at the end of the test.
    for (int i = 0; i < 6; ++i) actions << new QAction(&owner);
    TRecentFiles recent;
    recent.SetReopenActions(actions);
    const QString path = Existing(QStringLiteral("Smith & Jones.gbd"));
    recent.UpdateFile(path);
    QVERIFY(actions[0]->isVisible());
    // The & is doubled so the menu shows it literally instead of taking it as a mnemonic marker.
    QCOMPARE(actions[0]->text(), QString(path).replace(QStringLiteral("&"), QStringLiteral("&&")));
    for (int i = 1; i < 6; ++i) QVERIFY2(!actions[i]->isVisible(), "unused commands are hidden");
}

void TestEditorSettings::historyIsReadWithoutMissingFilesAndWrittenAsShown() {
    QStringList paths;
    {
        auto store = Store();
        // Slots 0 to 7 hold existing files, and slot 8 a file that was never made.
        for (int i = 0; i < 8; ++i) {
            paths << Existing(QStringLiteral("h%1.gbd").arg(i));
            store->WriteText(QStringLiteral("File History"), QStringLiteral("File Path %1").arg(i),
                             paths.back());
        }
        store->WriteText(QStringLiteral("File History"), QStringLiteral("File Path 8"),
                         dir_->filePath(QStringLiteral("gone.gbd")));
        QVERIFY(store->Sync());
    }
    TParts parts;
    QVERIFY(LoadEditorSettings(*Store(), emptyFolder_, parts.Refs()).isEmpty());
    // Loading drops only the missing file and keeps all eight, more than six.
    QCOMPARE(parts.Recent.Files(), paths);
    // Trims the list to the six it shows.
    parts.Recent.UpdateMenu();
    QVERIFY(SaveEditorSettings(*Store(), parts.Refs(), {{}, TRealList(), TRealList()}));
    const auto store = Store();
    QCOMPARE(store->ReadText(QStringLiteral("File History"), QStringLiteral("File Path 5")),
             paths[5]);
    // The saved section holds six entries, slots 0 to 5, so slot 6 is gone.
    QVERIFY2(!store->ValueExists(QStringLiteral("File History"), QStringLiteral("File Path 6")),
             "the section is rewritten with the six shown");
    // The missing file's old slot 8 is gone too.
    QVERIFY(!store->ValueExists(QStringLiteral("File History"), QStringLiteral("File Path 8")));
}

// Creates the application object and runs the slots above in order.
QTEST_MAIN(TestEditorSettings)
#include "tst_editor_settings.moc"
