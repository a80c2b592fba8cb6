#pragma once
// The per-user settings store: named sections holding named text values, plus the binary
// "Letters" value in the root. On Windows this is the registry key
// "Software\Brackenridge\Tallyquill"; elsewhere an INI file in the user's config folder.

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <memory>

namespace tq {

struct TDataSettings;
class TRealList;

class TSettingsStore {
  public:
    // The program's own store, QSettings("Brackenridge", "Tallyquill").
    TSettingsStore();
    // An INI file at `iniPath` (tests, portable set-ups).
    explicit TSettingsStore(const QString& iniPath);
    ~TSettingsStore();
    TSettingsStore(const TSettingsStore&) = delete;
    TSettingsStore& operator=(const TSettingsStore&) = delete;

    bool ValueExists(const QString& section, const QString& name) const;
    QString ReadText(const QString& section, const QString& name,
                     const QString& defaultValue = {}) const;
    // The default when the value is missing or not a decimal integer.
    int ReadInteger(const QString& section, const QString& name, int defaultValue) const;
    // Stored as an integer: true for any non-zero number, the default when not a number.
    bool ReadBool(const QString& section, const QString& name, bool defaultValue) const;

    void WriteText(const QString& section, const QString& name, const QString& value);
    void WriteInteger(const QString& section, const QString& name, int value);
    // Written as "1" or "0".
    void WriteBool(const QString& section, const QString& name, bool value);

    // Binary values directly in the root (the letter tables' "Letters").
    bool RootValueExists(const QString& name) const;
    QByteArray ReadRootBinary(const QString& name) const;
    void WriteRootBinary(const QString& name, const QByteArray& bytes);

    // Removes the section with all its values.
    void DeleteSection(const QString& section);
    // Writes pending changes to permanent storage; false when that failed.
    bool Sync();
    // Where the store lives (the INI file name, or the registry path).
    QString Location() const;

  private:
    QVariant Value(const QString& section, const QString& name) const;

    std::unique_ptr<QSettings> settings_;
};

// The data rows of the editor's settings: school and teacher names, letters shown, zeros
// omitted, default points and weight.
void LoadDataSettings(const TSettingsStore& store, TDataSettings& settings);
void SaveDataSettings(TSettingsStore& store, const TDataSettings& settings);

// Fills the default letter tables from the "Letters" value, else "default.ltd" in the program
// folder, else "TenPerLetter.gln" there; leaves them as they are when none exists. A damaged
// source throws TGradebookError naming it, and the tables keep their previous content.
void LoadLetterScales(const TSettingsStore& store, const QString& programFolder,
                      TDataSettings& settings);
// Writes the two tables (those of the gradebook open at close) as the "Letters" value.
void SaveLetterScales(TSettingsStore& store, const TRealList& letterValues,
                      const TRealList& letterScale);

}  // namespace tq
