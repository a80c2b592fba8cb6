// The gradebook file: category, grade and student records, and the version 3.0 (read and
// written) and 2.0 (read only) layouts of a whole book.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "fileio.h"
#include "gradebook.h"

namespace tq {

namespace {

constexpr const char* kVersion3 = "3.0";
constexpr const char* kVersion2 = "2.0";

// Smallest stored size of each record: every string empty, no optional fields.
constexpr std::size_t kMinCategorySize = 1 + 8 + 1 + 12;
constexpr std::size_t kMinGradeSize = 8 + 8 + 4 + 1 + 1 + 8 + 4 + 4 + 1 + 1 + 8 + 1 + 1 + 1;
constexpr std::size_t kMinStudentSize = 1 + 1 + 4 + 4 + 4 + 1 + 1 + 6;
constexpr std::size_t kMinEntryListSize = 2;
constexpr std::size_t kCategoryListTrailerSize = 12;
constexpr int kMaxStoredCategories = std::numeric_limits<std::int16_t>::max();

// Fixed-size fields at the end of the data would otherwise keep their old values silently, so
// every group of them is checked before it is read.
void RequireBytes(const TMemoryStream& s, std::size_t count) {
    if (s.Remaining() < count) throw TGradebookError(kFileReadError);
}

// Fails unless the bytes left can hold `bytes`: the least room the records announced by a
// count need. Checked before anything is allocated or looped over for those records.
void RequireRoom(const TMemoryStream& s, std::uint64_t bytes) {
    if (s.Remaining() < bytes) throw TGradebookError(kCorruptFile);
}

// The least room of `count` records of at least `recordSize` bytes each.
std::uint64_t RoomFor(std::int32_t count, std::size_t recordSize) {
    return count > 0 ? static_cast<std::uint64_t>(count) * recordSize : 0;
}

// Averaging visits every cell of a student (grade by student), and reports and exports every
// category and cell of a student, so a small file announcing very many of them would take
// minutes to open and gigabytes to export. A saved book holds an entry of at least one byte
// for most cells; students just imported from a roster hold none yet. So a book may announce
// far more cells than it has bytes, but only in proportion to its size.
void RequireCellsFit(const TMemoryStream& s, std::int32_t grades, std::int32_t categories,
                     std::int32_t students) {
    constexpr std::uint64_t kCellsAlwaysAccepted = std::uint64_t{1} << 22;
    constexpr std::uint64_t kCellsPerByte = 32;
    const std::uint64_t cells =
        (RoomFor(grades, 1) + RoomFor(categories, 1)) * RoomFor(students, 1);
    if (cells > std::max(kCellsAlwaysAccepted, kCellsPerByte * s.Size()))
        throw TGradebookError(kCorruptFile);
}

// The reader refuses longer long strings, so the writer keeps within them.
void WriteBoundedLongString(TMemoryStream& s, std::string_view text) {
    WriteLongString(s, Utf8Prefix(text, kMaxLongString));
}

// Self-inverse: reverses the printable ASCII range, leaves every other byte alone.
std::string ScramblePassword(std::string text) {
    for (char& c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x21 && byte <= 0x7E) c = static_cast<char>(0x9F - byte);
    }
    return text;
}

// A loaded book's text that is not empty becomes the program's default; an empty one takes
// the default.
void ExchangeWithDefault(std::string& bookText, std::string& defaultText) {
    if (bookText.empty()) {
        bookText = defaultText;
    } else {
        defaultText = bookText;
    }
}

std::size_t ShortStringSize(std::string_view text) {
    return 1 + std::min(text.size(), kMaxShortString);
}

std::size_t LongStringSize(std::string_view text) {
    return 4 + std::min(text.size(), kMaxLongString);
}

// An empty buffer with room for the whole file, so that saving never grows it.
std::string BufferFor(const TGradebookData& book) {
    constexpr std::size_t kFixedRoom = 256;  // header fields, counts and reserved runs
    constexpr std::size_t kRecordRoom = 64;  // fixed fields of a record, a letter's value
    std::size_t size = kFixedRoom + 5 * (1 + kMaxShortString);
    for (const auto& category : book.Categories)
        size += kRecordRoom + ShortStringSize(category->Name);
    for (const TRealList* table : {&book.LetterValues, &book.LetterScale}) {
        for (const auto& line : table->Lines()) size += kRecordRoom + ShortStringSize(line.Text);
    }
    for (const auto& grade : book.Grades) {
        size += kRecordRoom + ShortStringSize(grade->Name) + LongStringSize(grade->Notes) +
                LongStringSize(grade->ImportPath);
    }
    for (const auto& student : book.Students) {
        size += kRecordRoom + ShortStringSize(student->Name) + ShortStringSize(student->ID) +
                LongStringSize(student->Notes) + ShortStringSize(student->OverrideGrade);
        for (const std::string& entry : student->Entries) size += ShortStringSize(entry);
    }
    std::string buffer;
    buffer.reserve(size);
    return buffer;
}

void ReadCategory(TMemoryStream& s, TCategory& category) {
    category.Name = ReadShortString(s);
    RequireBytes(s, 8 + 1 + 12);
    ReadReal(s, category.Percent);
    ReadInt8(s, category.DropLowest);
    SkipBytes(s, 12);
}

void WriteCategory(TMemoryStream& s, const TCategory& category) {
    WriteShortString(s, category.Name);
    WriteReal(s, category.Percent);
    WriteByte(s, static_cast<std::uint8_t>(category.DropLowest));
    WriteZeros(s, 12);
}

// Version 2.0 stored two leading entries in front of each student's own entries.
void DropVersion2LeadingEntries(std::vector<std::string>& entries) {
    for (int k = 0; k < 2 && !entries.empty(); ++k) entries.erase(entries.begin());
}

// Applies what a successful load hands to the program-wide settings.
void ExchangeSettings(TGradebookData& book) {
    TDataSettings& settings = DataSettings();
    ExchangeWithDefault(book.Teacher, settings.DefaultTeacher);
    ExchangeWithDefault(book.School, settings.DefaultSchool);
}

void ReadHeaderStrings(TMemoryStream& s, TGradebookData& book) {
    book.Password = ScramblePassword(ReadShortString(s));
    ReadShortString(s);  // the version, already checked
}

// The counts were checked against the bytes left by the caller.
void ReadGrades(TMemoryStream& s, TGradebookData& book, std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i) {
        book.Grades.Add(std::make_unique<TGrade>()).LoadFromStream(s);
    }
}

void ReadStudents(TMemoryStream& s, TGradebookData& book, std::int32_t count) {
    for (std::int32_t j = 0; j < count; ++j) {
        book.Students.Add(std::make_unique<TStudent>()).LoadFromStream(s);
    }
}

// A stored count; a negative one is never written.
std::int32_t ReadCount(TMemoryStream& s) {
    RequireBytes(s, sizeof(std::int32_t));
    std::int32_t count = 0;
    ReadInt32(s, count);
    if (count < 0) throw TGradebookError(kCorruptFile);
    return count;
}

void ReadVersion3(TMemoryStream& s, TGradebookData& book) {
    ReadHeaderStrings(s, book);
    RequireBytes(s, 4 + 1 + 1 + 1);
    ReadInt32(s, book.ReservedInt);
    ReadFlag(s, book.PointsAreWeights);
    ReadByte(s, book.Grades.Order);
    ReadByte(s, book.Students.Order);
    book.Teacher = ReadShortString(s);
    book.School = ReadShortString(s);
    book.ClassName = ReadShortString(s);
    book.ClassNumber = ReadShortString(s);
    book.Categories.LoadFromStream(s);
    book.LetterValues.LoadFromStream(s);
    book.LetterScale.LoadFromStream(s);

    RequireBytes(s, 1);
    bool defaultsPresent = false;
    ReadFlag(s, defaultsPresent);
    double defaultPoints = book.DefaultPoints;
    double defaultWeight = book.DefaultWeight;
    if (defaultsPresent) {
        RequireBytes(s, 8 + 8);
        ReadReal(s, defaultPoints);
        ReadReal(s, defaultWeight);
    }
    RequireBytes(s, 1 + 2 + 8);
    ReadByte(s, book.OptionFlags);
    SkipBytes(s, 2 + 8);

    const std::int32_t gradeCount = ReadCount(s);
    RequireRoom(s, RoomFor(gradeCount, kMinGradeSize));
    ReadGrades(s, book, gradeCount);
    const std::int32_t studentCount = ReadCount(s);
    RequireRoom(s, RoomFor(studentCount, kMinStudentSize + kMinEntryListSize));
    RequireCellsFit(s, gradeCount, book.Categories.Count(), studentCount);
    ReadStudents(s, book, studentCount);
    for (auto& student : book.Students) ReadEntryList(s, student->Entries);

    ExchangeSettings(book);
    if (defaultsPresent) {
        book.SetDefaultPoints(defaultPoints);
        book.SetDefaultWeight(defaultWeight);
    }
}

void ReadVersion2(TMemoryStream& s, TGradebookData& book) {
    ReadHeaderStrings(s, book);
    book.Categories.LoadFromStream(s);
    book.LetterValues.LoadFromStream(s);
    book.LetterScale.LoadFromStream(s);

    RequireBytes(s, 4 + 4 + 1);
    std::int32_t gradesPlusOne = 0;
    std::int32_t studentsPlusOne = 0;
    ReadInt32(s, gradesPlusOne);
    ReadInt32(s, studentsPlusOne);
    SkipBytes(s, 1);
    const std::int32_t gradeCount = gradesPlusOne >= 2 ? gradesPlusOne - 1 : 0;
    const std::int32_t studentCount = studentsPlusOne >= 2 ? studentsPlusOne - 1 : 0;
    RequireRoom(s, RoomFor(studentCount, kMinStudentSize) + RoomFor(gradeCount, kMinGradeSize) +
                       RoomFor(studentsPlusOne, kMinEntryListSize));
    RequireCellsFit(s, gradeCount, book.Categories.Count(), studentCount);
    ReadStudents(s, book, studentCount);
    ReadGrades(s, book, gradeCount);
    if (studentsPlusOne >= 1) {
        std::vector<std::string> discarded;
        ReadEntryList(s, discarded);
    }
    for (auto& student : book.Students) {
        ReadEntryList(s, student->Entries);
        DropVersion2LeadingEntries(student->Entries);
    }

    book.Teacher = ReadShortString(s);
    book.ClassName = ReadShortString(s);
    book.ClassNumber = ReadShortString(s);
    book.School = ReadShortString(s);
    RequireBytes(s, 4);
    ReadFlag(s, book.PointsAreWeights);
    SkipBytes(s, 1);
    ReadByte(s, book.Grades.Order);
    ReadByte(s, book.Students.Order);
    ExchangeSettings(book);
}

}  // namespace

void TCategoryList::SaveToStream(TMemoryStream& s) const {
    const int count = Count() < kMaxStoredCategories ? Count() : kMaxStoredCategories;
    WriteInt16(s, static_cast<std::int16_t>(count));
    for (int i = 0; i < count; ++i) WriteCategory(s, (*this)[i]);
    WriteZeros(s, kCategoryListTrailerSize);
}

void TCategoryList::LoadFromStream(TMemoryStream& s) {
    Clear();
    RequireBytes(s, sizeof(std::int16_t));
    std::int16_t count = 0;
    ReadInt16(s, count);
    if (count > 0) {
        RequireRoom(s, RoomFor(count, kMinCategorySize));
        items_.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) ReadCategory(s, Add(std::make_unique<TCategory>()));
    }
    RequireBytes(s, kCategoryListTrailerSize);
    SkipBytes(s, kCategoryListTrailerSize);
}

void LoadCategoryFile(const std::string& path, TCategoryList& categories) {
    TMemoryStream s(ReadWholeFile(path));
    TCategoryList loaded;
    loaded.LoadFromStream(s);
    categories.Assign(loaded);
}

void SaveCategoryFile(const std::string& path, const TCategoryList& categories) {
    TMemoryStream s;
    categories.SaveToStream(s);
    WriteFileAtomically(path, s.Bytes());
}

void TGrade::LoadFromStream(TMemoryStream& s) {
    RequireBytes(s, 8 + 8 + 4 + 1 + 1 + 8 + 4);
    ReadReal(s, Weight);
    ReadReal(s, Points);
    ReadInt32(s, CategoryIndex);
    ReadFlag(s, ExtraCredit);
    ReadFlag(s, Curve);
    ReadReal(s, CurveAmount);
    ReadInt32(s, UserOrder);
    Notes = ReadLongString(s);
    Name = ReadShortString(s);
    RequireBytes(s, 1);
    ReadFlag(s, Import);
    if (Import) {
        RequireBytes(s, 8 + 1 + 4);
        ReadReal(s, ImportDate);
        ReadFlag(s, ImportAsLetter);
        SkipBytes(s, 4);
        ImportPath = ReadLongString(s);
    }
    RequireBytes(s, 8 + 1 + 1 + 1);
    ReadReal(s, Date);
    ReadFlag(s, OmitClassAverage);
    ReadByte(s, Flags);
    SkipBytes(s, 1);
}

void TGrade::SaveToStream(TMemoryStream& s) const {
    WriteReal(s, Weight);
    WriteReal(s, Points);
    WriteInt32(s, CategoryIndex);
    WriteFlag(s, ExtraCredit);
    WriteFlag(s, Curve);
    WriteReal(s, CurveAmount);
    WriteInt32(s, UserOrder);
    WriteBoundedLongString(s, Notes);
    WriteShortString(s, Name);
    WriteFlag(s, Import);
    if (Import) {
        WriteReal(s, ImportDate);
        WriteFlag(s, ImportAsLetter);
        WriteZeros(s, 4);
        WriteBoundedLongString(s, ImportPath);
    }
    WriteReal(s, Date);
    WriteFlag(s, OmitClassAverage);
    WriteByte(s, Flags);
    WriteZeros(s, 1);
}

void TStudent::LoadFromStream(TMemoryStream& s) {
    Name = ReadShortString(s);
    ID = ReadShortString(s);
    Notes = ReadLongString(s);
    RequireBytes(s, 4 + 4 + 1);
    ReadInt32(s, UserOrder);
    ReadInt32(s, ReservedInt);
    ReadByte(s, Flags);
    OverrideGrade = ReadShortString(s);
    RequireBytes(s, 6);
    SkipBytes(s, 6);
}

void TStudent::SaveToStream(TMemoryStream& s) const {
    WriteShortString(s, Name);
    WriteShortString(s, ID);
    WriteBoundedLongString(s, Notes);
    WriteInt32(s, UserOrder);
    WriteInt32(s, ReservedInt);
    WriteByte(s, Flags);
    WriteShortString(s, OverrideGrade);
    WriteZeros(s, 6);
}

void TGradebookData::LoadFromStream(TMemoryStream& s) {
    Clear();
    const std::size_t start = s.Position();
    ReadShortString(s);  // the password
    const std::string version = ReadShortString(s);
    s.Seek(start);
    if (version == kVersion3) {
        ReadVersion3(s, *this);
    } else if (version == kVersion2) {
        ReadVersion2(s, *this);
    } else {
        throw TGradebookError(kVersion1NotSupported);
    }
    RecalcAll();
}

void TGradebookData::LoadFromFile(const std::string& fileName) {
    TMemoryStream s(ReadWholeFile(fileName));
    LoadFromStream(s);
    FileName = fileName;
}

void TGradebookData::SaveToStream(TMemoryStream& s) const {
    WriteShortString(s, ScramblePassword(Password));
    WriteShortString(s, kVersion3);
    WriteInt32(s, ReservedInt);
    WriteFlag(s, PointsAreWeights);
    WriteByte(s, Grades.Order);
    WriteByte(s, Students.Order);
    WriteShortString(s, Teacher);
    WriteShortString(s, School);
    WriteShortString(s, ClassName);
    WriteShortString(s, ClassNumber);
    Categories.SaveToStream(s);
    LetterValues.SaveToStream(s);
    LetterScale.SaveToStream(s);
    const bool defaultsPresent = DefaultPoints != 0 || DefaultWeight != 0;
    WriteFlag(s, defaultsPresent);
    if (defaultsPresent) {
        WriteReal(s, DefaultPoints);
        WriteReal(s, DefaultWeight);
    }
    WriteByte(s, OptionFlags);
    WriteZeros(s, 2 + 8);
    WriteInt32(s, Grades.Count());
    for (const auto& grade : Grades) grade->SaveToStream(s);
    WriteInt32(s, Students.Count());
    for (const auto& student : Students) student->SaveToStream(s);
    for (const auto& student : Students) WriteEntryList(s, student->Entries);
}

void TGradebookData::SaveToFile(const std::string& fileName, const std::string& backupPath) const {
    TMemoryStream s(BufferFor(*this));
    SaveToStream(s);
    // A protected book is for its owner's eyes only.
    WriteFileAtomically(fileName, s.Bytes(), backupPath, !Password.empty());
}

}  // namespace tq
