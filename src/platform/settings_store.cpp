/*
 * Keeps the program's settings in one QSettings object. Every section value is stored as text
 * under a "section/name" key, and integers and booleans are converted through that text. The
 * letter tables are kept as raw bytes under a key at the root. The free functions map the editor's
 * data settings and the default letter tables onto the store and its fallback files. Sync forces
 * pending changes out and reports the QSettings status.
 */
#include "settings_store.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <cmath>
#include <functional>

#include "gbglobals.h"
#include "gbutils.h"
#include "reallist.h"

namespace tq {

namespace {

const QString kLettersValue = QStringLiteral("Letters");
const QString kAllGrades = QStringLiteral("All Grades");
const QString kName = QStringLiteral("Name");

// For example "School" and "Name" give "School/Name", which QSettings reads as key Name inside
// group School.
QString Key(const QString& section, const QString& name) { return section + u'/' + name; }

// A value the INI reader split at its commas comes back as a list; join it again.
QString VariantText(const QVariant& value) {
    // An INI value such as "A, B" comes back as the list {"A","B"} and is joined again as "A, B".
    if (value.typeId() == QMetaType::QStringList) return value.toStringList().join(u", ");
    return value.toString();
}

// A stored default that is not a number keeps the program's own default: zero points or
// weight would make every new grade silently drop out of the averages.
double ReadDefaultNumber(const TSettingsStore& store, const QString& name, double fallback) {
    double value = 0;
    const std::string text = store.ReadText(kAllGrades, name).toStdString();
    // Text that does not parse falls back to the default, and so does a parsed "inf" or "nan",
    // which isfinite rejects.
    if (!TryParseReal(text, value) || !std::isfinite(value)) return fallback;
    return value;
}

void LoadLetterSource(const QString& source, const std::function<void()>& load) {
    try {
        load();
    } catch (const TGradebookError& error) {
        // Only TGradebookError is caught; its message gets the source appended, e.g. "… (the
        // "Letters" setting)". Any other exception passes through unchanged.
        throw TGradebookError(std::string(error.what()) + " (" + source.toStdString() + ")");
    }
}

}  // namespace

TSettingsStore::TSettingsStore()
    : settings_(std::make_unique<QSettings>(QStringLiteral("Brackenridge"),
                                            QStringLiteral("Tallyquill"))) {}

TSettingsStore::TSettingsStore(const QString& iniPath)
    : settings_(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)) {}

TSettingsStore::~TSettingsStore() = default;

QVariant TSettingsStore::Value(const QString& section, const QString& name) const {
    return settings_->value(Key(section, name));
}

bool TSettingsStore::ValueExists(const QString& section, const QString& name) const {
    return settings_->contains(Key(section, name));
}

QString TSettingsStore::ReadText(const QString& section, const QString& name,
                                 const QString& defaultValue) const {
    const QVariant value = Value(section, name);
    // An invalid QVariant means the key is absent. A key that is present but empty returns "" and
    // not the default.
    return value.isValid() ? VariantText(value) : defaultValue;
}

int TSettingsStore::ReadInteger(const QString& section, const QString& name,
                                int defaultValue) const {
    bool ok = false;
    // The text is trimmed and read in base 10, so " 42 " gives 42, while "4.5" or "0x10" fail and
    // give the default.
    const int value = ReadText(section, name).trimmed().toInt(&ok, 10);
    return ok ? value : defaultValue;
}

bool TSettingsStore::ReadBool(const QString& section, const QString& name,
                              bool defaultValue) const {
    // The default goes in as 1 or 0, so "2" reads as true, "0" as false, and "yes" as the default.
    return ReadInteger(section, name, defaultValue ? 1 : 0) != 0;
}

void TSettingsStore::WriteText(const QString& section, const QString& name, const QString& value) {
    settings_->setValue(Key(section, name), value);
}

void TSettingsStore::WriteInteger(const QString& section, const QString& name, int value) {
    // Integers are stored as text, so ReadInteger reads them back through the same text path as
    // any other value.
    WriteText(section, name, QString::number(value));
}

void TSettingsStore::WriteBool(const QString& section, const QString& name, bool value) {
    WriteInteger(section, name, value ? 1 : 0);
}

bool TSettingsStore::RootValueExists(const QString& name) const {
    // The name has no section prefix, so it is looked up at the root, beside the groups.
    return settings_->contains(name);
}

QByteArray TSettingsStore::ReadRootBinary(const QString& name) const {
    return settings_->value(name).toByteArray();
}

void TSettingsStore::WriteRootBinary(const QString& name, const QByteArray& bytes) {
    // The bytes go in as a QByteArray value and not as text, unlike the section values.
    settings_->setValue(name, bytes);
}

void TSettingsStore::DeleteSection(const QString& section) { settings_->remove(section); }

bool TSettingsStore::Sync() {
    settings_->sync();
    // The store's status after sync is the only failure report; the individual writes return
    // nothing.
    return settings_->status() == QSettings::NoError;
}

QString TSettingsStore::Location() const { return settings_->fileName(); }

void LoadDataSettings(const TSettingsStore& store, TDataSettings& settings) {
    settings.DefaultSchool = store.ReadText(QStringLiteral("School"), kName).toStdString();
    settings.DefaultTeacher = store.ReadText(QStringLiteral("Teacher"), kName).toStdString();
    settings.ShowLetters =
        store.ReadBool(QStringLiteral("Letters Options"), QStringLiteral("Show Letters"), true);
    // With no stored value, letters are shown and zeros are omitted.
    settings.OmitZeros = store.ReadBool(kAllGrades, QStringLiteral("Omit Zeros"), true);
    // The defaults are 100 points and a weight of 1 when the stored text is missing or not a
    // finite number.
    settings.DefaultPointsSetting = ReadDefaultNumber(store, QStringLiteral("Default Points"), 100);
    settings.DefaultWeightSetting = ReadDefaultNumber(store, QStringLiteral("Default Weight"), 1);
}

void SaveDataSettings(TSettingsStore& store, const TDataSettings& settings) {
    store.WriteText(QStringLiteral("School"), kName,
                    QString::fromStdString(settings.DefaultSchool));
    store.WriteText(QStringLiteral("Teacher"), kName,
                    QString::fromStdString(settings.DefaultTeacher));
    store.WriteBool(QStringLiteral("Letters Options"), QStringLiteral("Show Letters"),
                    settings.ShowLetters);
    store.WriteBool(kAllGrades, QStringLiteral("Omit Zeros"), settings.OmitZeros);
    // Numbers are written as text through FormatReal, so ReadDefaultNumber reads them back through
    // the same text route.
    store.WriteText(kAllGrades, QStringLiteral("Default Points"),
                    QString::fromStdString(FormatReal(settings.DefaultPointsSetting)));
    store.WriteText(kAllGrades, QStringLiteral("Default Weight"),
                    QString::fromStdString(FormatReal(settings.DefaultWeightSetting)));
}

void LoadLetterScales(const TSettingsStore& store, const QString& programFolder,
                      TDataSettings& settings) {
    const QDir folder(programFolder);
    const QString defaultFile = folder.absoluteFilePath(QStringLiteral("default.ltd"));
    const QString tenPerLetterFile = folder.absoluteFilePath(QStringLiteral("TenPerLetter.gln"));
    // The letter readers change neither table when the source is damaged.
    if (store.RootValueExists(kLettersValue)) {
        // The root value takes precedence over both files, even when the files exist.
        LoadLetterSource(QStringLiteral("the \"Letters\" setting"), [&] {
            TMemoryStream stream(store.ReadRootBinary(kLettersValue).toStdString());
            LoadLetterTables(stream, settings.DefaultLetterValues, settings.DefaultLetterScale);
        });
    } else if (QFile::exists(defaultFile) || QFile::exists(tenPerLetterFile)) {
        // When both files exist, "default.ltd" wins.
        const QString file = QFile::exists(defaultFile) ? defaultFile : tenPerLetterFile;
        LoadLetterSource(file, [&] {
            LoadLetterFile(file.toStdString(), settings.DefaultLetterValues,
                           settings.DefaultLetterScale);
        });
    }
}

void SaveLetterScales(TSettingsStore& store, const TRealList& letterValues,
                      const TRealList& letterScale) {
    TMemoryStream stream;
    SaveLetterTables(stream, letterValues, letterScale);
    // After this write, LoadLetterScales reads from this root value and ignores the folder's
    // files.
    store.WriteRootBinary(kLettersValue, QByteArray::fromStdString(stream.Bytes()));
}

}  // namespace tq
