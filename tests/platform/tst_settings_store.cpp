// The settings store: value forms and their defaults, names with blanks, the binary root
// value, deleting sections, the data settings rows and where the default letter tables come
// from.

#include <QtTest>

#include "gbglobals.h"
#include "reallist.h"
#include "settings_store.h"

using namespace tq;

namespace {

// Each pair becomes one line of the list, in the order given. This lets the tables below be built
// once as constants.
TRealList MakeList(std::initializer_list<std::pair<const char*, double>> lines) {
    TRealList list;
    for (const auto& [text, value] : lines) list.Add(text, value);
    return list;
}

// The lines as "text=value" pairs, for comparisons with readable failures.
QStringList Lines(const TRealList& list) {
    QStringList lines;
    for (int i = 0; i < list.Count(); ++i)
        lines << QString::fromStdString(list.Text(i) + "=" + list.ValueText(i));
    return lines;
}

// There are two unrelated pairs of letter tables, so each test can tell from the loaded lines
// which source won. Only kValuesA carries the EX line.
const TRealList kScaleA = MakeList({{"A", 90}, {"B", 80}, {"F", 0}});
const TRealList kValuesA = MakeList({{"A", 95}, {"EX", -1000}});
const TRealList kScaleB = MakeList({{"P", 50}, {"N", 0}});
const TRealList kValuesB = MakeList({{"P", 75}});

}  // namespace

// Each slot gets a fresh temporary folder from init(), so no test sees a settings file or letter
// file left by another.
class TestSettingsStore : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void valuesRoundTripThroughTheFile();
    void integersAndBooleans_data();
    void integersAndBooleans();
    void missingValuesGiveDefaults();
    void rootBinaryValueKeepsEveryByte();
    void deleteSectionRemovesOnlyThatSection();
    void damagedFileReadsAsDefaults();
    void programStoreLivesInTheUserConfigFolder();
    void dataSettingsDefaultsOnFirstStart();
    void dataSettingsRoundTrip();
    void defaultNumbers_data();
    void defaultNumbers();
    void letterScalesSourceOrder();
    void letterScalesWithoutAnySourceStayAsTheyAre();
    void damagedLettersValueIsReportedAndChangesNothing();

  private:
    // The store file lives in the per-test folder; every test that opens a store by path uses this
    // one file.
    QString IniPath() const { return dir_->filePath(QStringLiteral("settings.ini")); }
    void WriteLetterFile(const QString& name, const TRealList& values, const TRealList& scale);

    // This is replaced in init() before every slot. Resetting the pointer destroys the previous
    // QTemporaryDir, which by default removes its folder.
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestSettingsStore::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    // This resets the data settings so values changed by an earlier test do not carry into this
    // one.
    ResetDataSettings();
}

void TestSettingsStore::WriteLetterFile(const QString& name, const TRealList& values,
                                        const TRealList& scale) {
    // This writes a letter file into the test folder. LoadLetterScales is later pointed at
    // dir_->path(), where it finds files by these names.
    SaveLetterFile(dir_->filePath(name).toStdString(), values, scale);
}

void TestSettingsStore::valuesRoundTripThroughTheFile() {
    // The text has leading and trailing blanks, accents, quotes, '=', ';', '#' and a backslash,
    // all of which an INI-style file could treat specially. It must come back character for
    // character.
    const QString text = QStringLiteral(" Smith, J\u00e9r\u00f4me \"Jr\" = 1; #x \\ ");
    {
        // The store lives in its own block so it is gone before reopening; the reads below must
        // then come from the file, not from memory.
        TSettingsStore store(IniPath());
        store.WriteBool(QStringLiteral("Display Options"), QStringLiteral("Never Show Wizard"),
                        true);
        store.WriteText(QStringLiteral("Teacher"), QStringLiteral("Name"), text);
        store.WriteInteger(QStringLiteral("Start Up"), QStringLiteral("Window State"), -2);
        store.WriteText(QStringLiteral("Startup"), QStringLiteral("Last Gradebook"),
                        QStringLiteral("/home/a b/Class 1.gbd"));
        QVERIFY(store.Sync());
    }
    // This is a second, independent store on the same file, so every check here reads what Sync()
    // wrote.
    TSettingsStore reopened(IniPath());
    QVERIFY(reopened.ValueExists(QStringLiteral("Display Options"),
                                 QStringLiteral("Never Show Wizard")));
    QCOMPARE(reopened.ReadBool(QStringLiteral("Display Options"),
                               QStringLiteral("Never Show Wizard"), false),
             true);
    QCOMPARE(reopened.ReadText(QStringLiteral("Teacher"), QStringLiteral("Name")), text);
    QCOMPARE(reopened.ReadInteger(QStringLiteral("Start Up"), QStringLiteral("Window State"), 0),
             -2);
    // Section names are kept exactly, blanks included: "Start Up" got the window state, so
    // "Startup" must not have it.
    QVERIFY2(!reopened.ValueExists(QStringLiteral("Startup"), QStringLiteral("Window State")),
             "\"Startup\" and \"Start Up\" are two sections");
    QCOMPARE(reopened.ReadText(QStringLiteral("Startup"), QStringLiteral("Last Gradebook")),
             QStringLiteral("/home/a b/Class 1.gbd"));
}

void TestSettingsStore::integersAndBooleans_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("integer");
    QTest::addColumn<bool>("boolean");
    // Read with default 7 and default true.
    QTest::newRow("one") << "1" << 1 << true;
    QTest::newRow("zero") << "0" << 0 << false;
    QTest::newRow("any non-zero number") << "2" << 2 << true;
    QTest::newRow("negative") << "-1" << -1 << true;
    // Blanks around the number are ignored: " 14 " reads as 14.
    QTest::newRow("surrounding spaces") << " 14 " << 14 << true;
    // From here on nothing parses as a whole int, so ReadInteger returns its default 7. ReadBool
    // returns true, so none of these texts, "false" included, reads as false.
    QTest::newRow("word") << "yes" << 7 << true;
    QTest::newRow("false as a word") << "false" << 7 << true;
    QTest::newRow("trailing letters") << "12x" << 7 << true;
    QTest::newRow("decimal") << "1.5" << 7 << true;
    QTest::newRow("empty") << "" << 7 << true;
    // The number does not fit in an int, so the default 7 is returned rather than a wrapped value.
    QTest::newRow("too large") << "99999999999" << 7 << true;
}

void TestSettingsStore::integersAndBooleans() {
    QFETCH(QString, stored);
    QFETCH(int, integer);
    QFETCH(bool, boolean);
    TSettingsStore store(IniPath());
    // The value is written as raw text so both readers see exactly the stored string.
    store.WriteText(QStringLiteral("Window"), QStringLiteral("Left"), stored);
    QCOMPARE(store.ReadInteger(QStringLiteral("Window"), QStringLiteral("Left"), 7), integer);
    QCOMPARE(store.ReadBool(QStringLiteral("Window"), QStringLiteral("Left"), true), boolean);
}

// The file does not exist yet. Every read must give back its default, and a missing root value
// reads as an empty byte array.
void TestSettingsStore::missingValuesGiveDefaults() {
    TSettingsStore store(IniPath());
    QCOMPARE(
        store.ReadText(QStringLiteral("School"), QStringLiteral("Name"), QStringLiteral("none")),
        QStringLiteral("none"));
    QCOMPARE(store.ReadInteger(QStringLiteral("Display Font"), QStringLiteral("Size"), 11), 11);
    QCOMPARE(store.ReadBool(QStringLiteral("View Menu"), QStringLiteral("Toolbar"), true), true);
    QVERIFY(!store.RootValueExists(QStringLiteral("Letters")));
    QVERIFY(store.ReadRootBinary(QStringLiteral("Letters")).isEmpty());
}

void TestSettingsStore::rootBinaryValueKeepsEveryByte() {
    QByteArray bytes;
    // Every byte value 0 to 255 goes in once, including NUL, line breaks and '=', to show that the
    // root binary value survives the file format.
    for (int b = 0; b < 256; ++b) bytes.append(static_cast<char>(b));
    {
        TSettingsStore store(IniPath());
        store.WriteRootBinary(QStringLiteral("Letters"), bytes);
        // A key named "Letters" inside section "General" must not collide with the root value of
        // the same name.
        store.WriteText(QStringLiteral("General"), QStringLiteral("Letters"),
                        QStringLiteral("a section of that name"));
        QVERIFY(store.Sync());
    }
    TSettingsStore reopened(IniPath());
    QVERIFY(reopened.RootValueExists(QStringLiteral("Letters")));
    QCOMPARE(reopened.ReadRootBinary(QStringLiteral("Letters")), bytes);
    QCOMPARE(reopened.ReadText(QStringLiteral("General"), QStringLiteral("Letters")),
             QStringLiteral("a section of that name"));
}

void TestSettingsStore::deleteSectionRemovesOnlyThatSection() {
    TSettingsStore store(IniPath());
    // Eight keys are written under "File History", numbered 0 to 7.
    for (int k = 0; k < 8; ++k)
        store.WriteText(QStringLiteral("File History"), QStringLiteral("File Path %1").arg(k),
                        QStringLiteral("/books/%1.gbd").arg(k));
    // The name "File" is a prefix of "File History", so a prefix-based delete would wrongly take
    // this section too.
    store.WriteText(QStringLiteral("File"), QStringLiteral("Keep"), QStringLiteral("kept"));
    // The delete happens before Sync(), so the file must already be without the section when
    // reopened.
    store.DeleteSection(QStringLiteral("File History"));
    QVERIFY(store.Sync());
    TSettingsStore reopened(IniPath());
    for (int k = 0; k < 8; ++k)
        QVERIFY(!reopened.ValueExists(QStringLiteral("File History"),
                                      QStringLiteral("File Path %1").arg(k)));
    QCOMPARE(reopened.ReadText(QStringLiteral("File"), QStringLiteral("Keep")),
             QStringLiteral("kept"));
}

void TestSettingsStore::damagedFileReadsAsDefaults() {
    QFile file(IniPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The bytes include an unclosed section header, control bytes and cut-off serialized values.
    // Opening must not fail, and the reads below must fall back to their defaults.
    file.write(
        "[Display Options\nShow%20Hints\n\x01\x02\xff=@ByteArray(\n[All Grades]\n"
        "Omit%20Zeros=@Variant(\\0\\0\\0\\x7f\\0\\0\nLetters=@ByteArray(\\x\n");
    file.close();
    TSettingsStore store(IniPath());
    QCOMPARE(store.ReadBool(QStringLiteral("Display Options"), QStringLiteral("Show Hints"), true),
             true);
    QCOMPARE(store.ReadBool(QStringLiteral("All Grades"), QStringLiteral("Omit Zeros"), true),
             true);
    TDataSettings settings;
    LoadDataSettings(store, settings);
    // A damaged file yields the program default of 100 points, not 0.
    QCOMPARE(settings.DefaultPointsSetting, 100.0);
}

void TestSettingsStore::programStoreLivesInTheUserConfigFolder() {
    // The config folder is pointed into the test folder and Qt's test mode is turned on. Together
    // they keep the default-constructed store away from the user's real configuration.
    qputenv("XDG_CONFIG_HOME", dir_->filePath(QStringLiteral("config")).toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    // With no path given, the store picks the program's own settings location.
    TSettingsStore store;
    store.WriteText(QStringLiteral("School"), QStringLiteral("Name"), QStringLiteral("Hill"));
    QVERIFY(store.Sync());
    const QString location = store.Location();
#ifndef Q_OS_WIN
    QVERIFY2(location.endsWith(QStringLiteral("Brackenridge/Tallyquill.conf")),
             qPrintable(location));
    QVERIFY2(!location.startsWith(QDir::homePath() + QStringLiteral("/.config/")),
             "tests must not touch the user's own settings");
#endif
    // A second default-constructed store reads the value back, so both instances resolve to the
    // same file.
    QCOMPARE(TSettingsStore().ReadText(QStringLiteral("School"), QStringLiteral("Name")),
             QStringLiteral("Hill"));
}

// The store is empty. Loading must overwrite fields that were already set: "old" becomes empty,
// and OmitZeros false becomes true. Missing values therefore reset to defaults instead of keeping
// the caller's values.
void TestSettingsStore::dataSettingsDefaultsOnFirstStart() {
    TSettingsStore store(IniPath());
    TDataSettings settings;
    settings.DefaultTeacher = "old";
    settings.OmitZeros = false;
    LoadDataSettings(store, settings);
    QCOMPARE(settings.DefaultTeacher, std::string());
    QCOMPARE(settings.DefaultSchool, std::string());
    QCOMPARE(settings.ShowLetters, true);
    QCOMPARE(settings.OmitZeros, true);
    QCOMPARE(settings.DefaultPointsSetting, 100.0);
    QCOMPARE(settings.DefaultWeightSetting, 1.0);
}

void TestSettingsStore::dataSettingsRoundTrip() {
    TDataSettings saved;
    saved.DefaultSchool = "Hill School";
    // The teacher's name holds a two-byte UTF-8 letter, which must survive the save and load.
    saved.DefaultTeacher = "M. R\xc3\xb8nning";
    saved.ShowLetters = false;
    saved.OmitZeros = false;
    saved.DefaultPointsSetting = 50;
    saved.DefaultWeightSetting = 2.5;
    {
        TSettingsStore store(IniPath());
        SaveDataSettings(store, saved);
        QVERIFY(store.Sync());
    }
    TSettingsStore store(IniPath());
    // These raw reads pin the stored forms: numbers as plain decimal text such as "2.5", and
    // booleans as "0" or "1".
    QCOMPARE(store.ReadText(QStringLiteral("All Grades"), QStringLiteral("Default Weight")),
             QStringLiteral("2.5"));
    QCOMPARE(store.ReadText(QStringLiteral("Letters Options"), QStringLiteral("Show Letters")),
             QStringLiteral("0"));
    TDataSettings loaded;
    LoadDataSettings(store, loaded);
    QCOMPARE(loaded.DefaultSchool, saved.DefaultSchool);
    QCOMPARE(loaded.DefaultTeacher, saved.DefaultTeacher);
    QCOMPARE(loaded.ShowLetters, false);
    QCOMPARE(loaded.OmitZeros, false);
    QCOMPARE(loaded.DefaultPointsSetting, 50.0);
    QCOMPARE(loaded.DefaultWeightSetting, 2.5);
}

void TestSettingsStore::defaultNumbers_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<double>("points");
    QTest::addColumn<double>("weight");
    QTest::newRow("whole") << "20" << 20.0 << 20.0;
    QTest::newRow("fraction") << "12.5" << 12.5 << 12.5;
    // Exponent notation is accepted: "1e2" gives 100.
    QTest::newRow("exponent") << "1e2" << 100.0 << 100.0;
    // Zero is a valid setting and is kept; only text that does not parse falls back.
    QTest::newRow("zero as set") << "0" << 0.0 << 0.0;
    // Not a number: the program's defaults, never 0 points for every new grade.
    QTest::newRow("word") << "ten" << 100.0 << 1.0;
    // A comma is not taken as a decimal separator, so "12,5" falls back to the defaults.
    QTest::newRow("comma decimal") << "12,5" << 100.0 << 1.0;
    QTest::newRow("empty") << "" << 100.0 << 1.0;
    // The value overflows a double, so it is rejected like text and gives 100 and 1.
    QTest::newRow("overflow") << "1e999" << 100.0 << 1.0;
}

void TestSettingsStore::defaultNumbers() {
    QFETCH(QString, stored);
    QFETCH(double, points);
    QFETCH(double, weight);
    TSettingsStore store(IniPath());
    // Both keys get the same text, so one row checks how points and weight each handle it.
    store.WriteText(QStringLiteral("All Grades"), QStringLiteral("Default Points"), stored);
    store.WriteText(QStringLiteral("All Grades"), QStringLiteral("Default Weight"), stored);
    TDataSettings settings;
    LoadDataSettings(store, settings);
    QCOMPARE(settings.DefaultPointsSetting, points);
    QCOMPARE(settings.DefaultWeightSetting, weight);
}

void TestSettingsStore::letterScalesSourceOrder() {
    // At first only the ".gln" file exists, so its tables are loaded.
    WriteLetterFile(QStringLiteral("TenPerLetter.gln"), kValuesB, kScaleB);
    TSettingsStore store(IniPath());
    TDataSettings settings;
    // The folder passed in is where LoadLetterScales looks for the letter files by name.
    LoadLetterScales(store, dir_->path(), settings);
    QCOMPARE(Lines(settings.DefaultLetterScale), Lines(kScaleB));
    QCOMPARE(Lines(settings.DefaultLetterValues), Lines(kValuesB));

    WriteLetterFile(QStringLiteral("default.ltd"), kValuesA, kScaleA);
    LoadLetterScales(store, dir_->path(), settings);
    QCOMPARE(Lines(settings.DefaultLetterScale), Lines(kScaleA));  // default.ltd comes first
    QCOMPARE(Lines(settings.DefaultLetterValues), Lines(kValuesA));

    // This saves the tables into the store's root "Letters" value. That value outranks both files
    // on the next load.
    SaveLetterScales(store, kValuesB, kScaleB);
    LoadLetterScales(store, dir_->path(), settings);
    QCOMPARE(Lines(settings.DefaultLetterScale), Lines(kScaleB));  // then the "Letters" value wins
    QCOMPARE(Lines(settings.DefaultLetterValues), Lines(kValuesB));
}

// There is no letter file and no stored value. The scale set beforehand stays as it is, and the
// values stay empty.
void TestSettingsStore::letterScalesWithoutAnySourceStayAsTheyAre() {
    TSettingsStore store(IniPath());
    TDataSettings settings;
    settings.DefaultLetterScale = kScaleA;
    LoadLetterScales(store, dir_->path(), settings);
    QCOMPARE(Lines(settings.DefaultLetterScale), Lines(kScaleA));
    QCOMPARE(settings.DefaultLetterValues.Count(), 0);
}

void TestSettingsStore::damagedLettersValueIsReportedAndChangesNothing() {
    // A valid default.ltd is present. If the damaged value were skipped, the B tables would be
    // loaded, so the unchanged A tables below show that no fallback happened.
    WriteLetterFile(QStringLiteral("default.ltd"), kValuesB, kScaleB);
    TSettingsStore store(IniPath());
    // One line announced, its text cut short.
    store.WriteRootBinary(QStringLiteral("Letters"), QByteArray("\x01\x00\x05"
                                                                "AB",
                                                                5));
    TDataSettings settings;
    settings.DefaultLetterValues = kValuesA;
    settings.DefaultLetterScale = kScaleA;
    // Loading must throw TGradebookError, whose message names "Letters". Returning normally is a
    // failure.
    try {
        LoadLetterScales(store, dir_->path(), settings);
        QFAIL("a damaged \"Letters\" value must be reported");
    } catch (const TGradebookError& error) {
        const QString message = QString::fromUtf8(error.what());
        QVERIFY2(message.contains(QStringLiteral("Letters")), qPrintable(message));
    }
    // After the throw, both tables are exactly as they were, with no partial update.
    QCOMPARE(Lines(settings.DefaultLetterValues), Lines(kValuesA));
    QCOMPARE(Lines(settings.DefaultLetterScale), Lines(kScaleA));
}

// QTEST_APPLESS_MAIN creates no application object, which these tests do not need.
QTEST_APPLESS_MAIN(TestSettingsStore)
#include "tst_settings_store.moc"
