/*
 * Holds the fixed table of gradebook report types, the mapping between band slots and band kinds,
 * and the band titles. It also keeps the settings block in a trailer after the engine's template.
 * Saving writes the engine's part, then TrailerBytes; loading passes the bytes after the engine's
 * part to ReadTrailer, then links objects to bands and arranges them. ReadTemplateSettings reads
 * the block straight from the end of a file without loading a report.
 */
#include "gb_report.h"

#include <QFile>
#include <QIODevice>

#include "template_format.h"

namespace tq {

namespace {

// The trailer opens with this mark twice; on load the engine's part consumes the first, so
// ReadTrailer checks only the second.
constexpr char kMark = '\xFD';
constexpr char kTrailerVersion = 0;
// Trailer: mark, mark, version, 32-bit length; the block follows.
constexpr int kTrailerHeadSize = 7;
// What ReadTemplateSettings reads from the end of a file: the length and the block.
constexpr int kLengthAndBlockSize = 4 + kSettingsSize;

constexpr TBandKind kSlotKinds[kBandSlotCount] = {
    TBandKind::bkPageHeader,    TBandKind::bkGroupHeader, TBandKind::bkMasterHeader,
    TBandKind::bkCrossHeader,   TBandKind::bkMasterData,  TBandKind::bkCrossFooter,
    TBandKind::bkMasterFooter,  TBandKind::bkGroupFooter, TBandKind::bkPageFooter,
    TBandKind::bkReportSummary,
};

constexpr std::uint16_t kRequiredMask = 0x0011;

// Indexed by TGBReportType; bit n of Required and Optional stands for slot n, as SetBands reads
// them. The empty gbnone row leaves an unknown type without slot bands after SetBands.
const TGBReportTypeRecord kReportTypes[kGBReportTypeCount] = {
    {kRequiredMask, 0x036C, 0, "", "Grade", "Grade Entry", "StudentSource", "GradeSource", "",
     "Grade entries crosstable with student row heading and grade column heading"},
    {kRequiredMask, 0x03C6, 4, "Category", "", "Grade", "GradeSource", "", "[Grade Category]",
     "Grade rows - for each category into associated category grades"},
    {kRequiredMask, 0x03C6, 0, "Student", "", "Grade Entry", "ProgressSource", "", "[Student Name]",
     "Grade entry rows - for each student into all grades"},
    {kRequiredMask, 0x03C6, 0, "Grade", "", "Grade Entry", "GradesSource", "", "[Grade Name]",
     "Grade entry rows - for each grade into all students"},
    {0, 0, 0, "", "", "", "", "", "", ""},
};

// "word suffix", or `fallback` when the word is empty.
QString Joined(const char* word, const char* suffix, const QString& fallback) {
    // Joined("Category", "Header", ...) gives "Category Header"; an empty word, such as
    // gbgradebook's group word, gives the fallback whole, so no leading space appears.
    const QString w = QString::fromUtf8(word);
    return w.isEmpty() ? fallback : w + QLatin1Char(' ') + QString::fromUtf8(suffix);
}

// The column word, else the detail word.
QString HeaderWord(const TGBReportTypeRecord& record) {
    const QString column = QString::fromUtf8(record.ColumnWord);
    return column.isEmpty() ? QString::fromUtf8(record.DetailWord) : column;
}

// Title of the master header (`end` "Header") or master footer (`end` "Footer").
QString DetailEndTitle(int type, const QString& end, bool longForm) {
    // For gbgradebook the word "Grade" gives "Grade Header" short and "Grade Column Header" long;
    // gbnone has no word and gives "Detail Header" in both forms.
    const QString word = HeaderWord(ReportTypeRecord(type));
    if (!longForm)
        return word.isEmpty() ? QStringLiteral("Detail ") + end : word + QLatin1Char(' ') + end;
    const QString suffix =
        (type == gbgradebook ? QStringLiteral("Column ") : QStringLiteral("Detail ")) + end;
    return word.isEmpty() ? suffix : word + QLatin1Char(' ') + suffix;
}

// Byte 0 is least significant: 16, 0, 0, 0 gives 16. The uint8_t cast keeps bytes above 0x7F in a
// signed char from sign-extending into the higher bits.
std::uint32_t ReadLittleEndian32(const char* bytes) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<std::uint8_t>(bytes[i]);
    return value;
}

}  // namespace

TBandKind SlotBandKind(int slot) {
    return slot >= 0 && slot < kBandSlotCount ? kSlotKinds[slot] : TBandKind::bkNone;
}

int BandKindSlot(TBandKind kind) {
    for (int slot = 0; slot < kBandSlotCount; ++slot)
        if (kSlotKinds[slot] == kind) return slot;
    return -1;
}

const TGBReportTypeRecord& ReportTypeRecord(int type) {
    return kReportTypes[type >= 0 && type < kGBReportTypeCount ? type : gbnone];
}

QString GetBandTitle(int type, int slot, bool longForm) {
    const TGBReportTypeRecord& record = ReportTypeRecord(type);
    switch (slot) {
        case kSlotPageHeader:
            return QStringLiteral("Page Header");
        case kSlotGroupHeader:
            // gbcriteria gives "Category Group Header" long and "Category Header" short; types
            // without a group word give "Group Header".
            return longForm ? Joined(record.GroupWord, "Group Header", "Group Header")
                            : Joined(record.GroupWord, "Header", "Group Header");
        case kSlotMasterHeader:
            return DetailEndTitle(type, QStringLiteral("Header"), longForm);
        case kSlotCrossHeader:
            return longForm ? QStringLiteral("Student Row Header")
                            : QStringLiteral("Student Header");
        case kSlotMasterData:
            return Joined(record.DetailWord, "Detail", QStringLiteral("Detail"));
        case kSlotCrossFooter:
            return longForm ? QStringLiteral("Student Row Footer")
                            : QStringLiteral("Student Footer");
        case kSlotMasterFooter:
            return DetailEndTitle(type, QStringLiteral("Footer"), longForm);
        case kSlotGroupFooter:
            return longForm ? Joined(record.GroupWord, "Group Footer", "Group Footer")
                            : Joined(record.GroupWord, "Footer", "Group Footer");
        case kSlotPageFooter:
            return QStringLiteral("Page Footer");
        case kSlotReportSummary:
            return QStringLiteral("Report Notes");
        default:
            // Reached for any slot outside 0-9, such as the -1 that BandKindSlot returns for the
            // cross data band in ListBands.
            return QStringLiteral("?????");
    }
}

bool ReadTemplateSettings(const QString& path, TReportSettingsBlock& block) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < kLengthAndBlockSize) return false;
    if (!file.seek(file.size() - kLengthAndBlockSize)) return false;
    const QByteArray tail = file.read(kLengthAndBlockSize);
    // Only the length word is compared; the marks and version before it are not read.
    if (tail.size() != kLengthAndBlockSize || ReadLittleEndian32(tail.constData()) != kSettingsSize)
        return false;
    for (int i = 0; i < kSettingsSize; ++i) block[i] = static_cast<std::uint8_t>(tail[4 + i]);
    return true;
}

TGBReport::TGBReport() : settings_(DefaultSettings()) {}

TGBReportType TGBReport::GBReportType() const {
    // A damaged block may hold any byte; such a report has no type of its own.
    return settings_[0] < kGBReportTypeCount ? static_cast<TGBReportType>(settings_[0]) : gbnone;
}

TReportSettingsBlock TGBReport::DefaultSettings() {
    TReportSettingsBlock block{};
    for (int i = 3; i <= 6; ++i) block[i] = 1;
    return block;
}

QByteArray TGBReport::TrailerBytes() const {
    QByteArray bytes;
    bytes.append(kMark).append(kMark).append(kTrailerVersion);
    // The length 16 goes little-endian as one byte and three zeros: 2 marks, the version, 4 length
    // bytes and 16 block bytes make 23, kTrailerSize.
    bytes.append(static_cast<char>(kSettingsSize)).append(3, '\0');
    for (std::uint8_t b : settings_) bytes.append(static_cast<char>(b));
    return bytes;
}

void TGBReport::ReadTrailer(const QByteArray& bytes) {
    // `bytes` start after the mark that ended the engine's part.
    settings_ = {};
    // With the first mark gone, the second mark is at 0, the version at 1, the length at 2-5 and
    // the block from 6, so at least 22 bytes are needed.
    constexpr int head = kTrailerHeadSize - 1;
    if (bytes.size() < head + kSettingsSize || bytes[0] != kMark || bytes[1] != kTrailerVersion ||
        ReadLittleEndian32(bytes.constData() + 2) != kSettingsSize)
        return;
    for (int i = 0; i < kSettingsSize; ++i)
        settings_[i] = static_cast<std::uint8_t>(bytes[head + i]);
}

void TGBReport::SaveToStream(QIODevice& device) const {
    SaveTemplate(*this, device);
    const QByteArray trailer = TrailerBytes();
    if (device.write(trailer) != trailer.size())
        throw TReportError(
            QStringLiteral("The report template cannot be written: %1").arg(device.errorString()));
}

void TGBReport::SaveToFile(const QString& path) const {
    SaveTemplateFile(*this, path, TrailerBytes());
}

void TGBReport::LoadFromStream(QIODevice& device) {
    LoadTemplate(*this, device);
    // Asks for up to 23 bytes; ReadTrailer uses only the first 22, because the engine's part has
    // taken the first mark.
    ReadTrailer(device.read(kTrailerSize));
    // Linking comes before ArrangeBands, which moves each object with the band it is linked to;
    // unlinked objects would stay put while their bands moved.
    FirstPage().LinkObjectsToBands();
    ArrangeBands();
}

void TGBReport::LoadFromFile(const QString& path) {
    ReadTrailer(LoadTemplateFile(*this, path));
    FirstPage().LinkObjectsToBands();
    ArrangeBands();
}

}  // namespace tq
