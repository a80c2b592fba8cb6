#pragma once
// A gradebook report: the engine's report plus the 16-byte settings block kept in the template
// trailer, the ten band slots every report is laid out from, and the band operations of the
// designer.

#include <QByteArray>
#include <QRect>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

#include "report.h"

class QIODevice;

namespace tq {

enum TGBReportType : std::uint8_t {
    gbgradebook = 0,
    gbcriteria = 1,
    gbprogress = 2,
    gbgrades = 3,
    gbnone = 4,
};
constexpr int kGBReportTypeCount = 5;

// The slots of the bands, top to bottom.
constexpr int kBandSlotCount = 10;
constexpr int kSlotPageHeader = 0;
constexpr int kSlotGroupHeader = 1;
constexpr int kSlotMasterHeader = 2;
constexpr int kSlotCrossHeader = 3;
constexpr int kSlotMasterData = 4;
constexpr int kSlotCrossFooter = 5;
constexpr int kSlotMasterFooter = 6;
constexpr int kSlotGroupFooter = 7;
constexpr int kSlotPageFooter = 8;
constexpr int kSlotReportSummary = 9;

// The band kind of a slot; bkNone outside 0-9.
TBandKind SlotBandKind(int slot);
// The slot of a band kind; -1 for kinds without a slot (cross data, overlay).
int BandKindSlot(TBandKind kind);

struct TGBReportTypeRecord {
    std::uint16_t Required;
    std::uint16_t Optional;
    std::uint8_t DefaultGradeSort;
    const char* GroupWord;
    const char* ColumnWord;
    const char* DetailWord;
    const char* MasterDataset;
    const char* CrossDataset;
    const char* GroupCondition;
    const char* Description;
};

// The row of a report type; the gbnone row for values outside the enumeration.
const TGBReportTypeRecord& ReportTypeRecord(int type);
// The title of the band of `slot` in a report of `type`, long or short.
QString GetBandTitle(int type, int slot, bool longForm);

// The settings block as stored in the trailer.
constexpr int kSettingsSize = 16;
using TReportSettingsBlock = std::array<std::uint8_t, kSettingsSize>;
// The trailer's length: two 0xFD marks, version, 32-bit length, block.
constexpr int kTrailerSize = 7 + kSettingsSize;

// Reads the settings block from the last 20 bytes of a template; leaves `block` as it was
// unless the length 16 stands there. Returns whether the block was read.
bool ReadTemplateSettings(const QString& path, TReportSettingsBlock& block);

class TGBReport : public TReport {
  public:
    TGBReport();

    // Byte 0-6 of the settings block.
    TGBReportType GBReportType() const;
    void SetGBReportType(TGBReportType type) { settings_[0] = type; }
    std::uint8_t GradeSort() const { return settings_[1]; }
    void SetGradeSort(std::uint8_t sort) { settings_[1] = sort; }
    std::uint8_t StudentSort() const { return settings_[2]; }
    void SetStudentSort(std::uint8_t sort) { settings_[2] = sort; }
    bool UseShadedGrades() const { return settings_[3] != 0; }
    void SetUseShadedGrades(bool on) { settings_[3] = on ? 1 : 0; }
    bool UseOmitGradesAfter() const { return settings_[4] != 0; }
    void SetUseOmitGradesAfter(bool on) { settings_[4] = on ? 1 : 0; }
    bool UseSelectedStudents() const { return settings_[5] != 0; }
    void SetUseSelectedStudents(bool on) { settings_[5] = on ? 1 : 0; }
    bool UseSelectedGrades() const { return settings_[6] != 0; }
    void SetUseSelectedGrades(bool on) { settings_[6] = on ? 1 : 0; }

    const TReportSettingsBlock& Settings() const { return settings_; }
    void SetSettings(const TReportSettingsBlock& block) { settings_ = block; }
    // The block of a new report: gbgradebook, no sorting, all four switches on.
    static TReportSettingsBlock DefaultSettings();

    // The 23 trailer bytes written after the engine's part.
    QByteArray TrailerBytes() const;
    // Sets the block from the bytes after the engine's part: all zero unless they hold a
    // well-formed trailer.
    void ReadTrailer(const QByteArray& bytes);

    // The engine's part, then the trailer. Throws TReportError.
    void SaveToStream(QIODevice& device) const;
    void SaveToFile(const QString& path) const;
    // The engine's part, then the trailer; then links objects to bands and arranges the
    // bands. Throws TReportError for a damaged engine part, leaving the report as it was.
    void LoadFromStream(QIODevice& device);
    void LoadFromFile(const QString& path);

    // Bit n set when the first page has a band of slot n's kind.
    std::uint16_t GetBandsPresent() const;
    // Makes the band set the type's required slots plus the wanted optional ones.
    void SetBands(std::uint16_t wanted);
    void AddBand(int slot);
    void RemoveBand(int slot);
    void AssignBandSources();
    bool GetNewPageOnGroup() const;
    void SetNewPageOnGroup(bool on);
    void ListBands(QStringList& lines) const;
    void EnsureTeacherAndSchool();
    void UpdateTotalPagesPass();
    // Shrinks `rect` to the band region it mostly lies in.
    void ConfineToBand(QRect& rect) const;
    // Stacks the horizontal bands in slot order and stands the cross bands side by side.
    void ArrangeBands();

    // The band title function installed as the engine's band-title provider.
    QString BandTitleFor(TBandKind first, TBandKind second) const;

  private:
    TReportPage& FirstPage();
    const TReportPage* FirstPageOrNull() const;
    void AddBandView(int slot);
    void RemoveBandView(TBandView* band);

    TReportSettingsBlock settings_;
};

}  // namespace tq
