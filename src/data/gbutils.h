#pragma once
// Byte streams, field encodings, number/text conversions and small text utilities shared by
// every reader and writer of the gradebook library.

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tq {

// A failed load carries one of the fixed messages "File Read Error", "Corrupt File" or
// "Version 1 files not supported" (or a file-system message for open/save failures).
class TGradebookError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* kFileReadError = "File Read Error";
inline constexpr const char* kCorruptFile = "Corrupt File";
inline constexpr const char* kVersion1NotSupported = "Version 1 files not supported";

// Longest text a long string may hold; the reader refuses more.
inline constexpr std::size_t kMaxLongString = 10000;
inline constexpr std::size_t kMaxShortString = 255;

// An in-memory byte stream with a read/write position. Files are read into one whole and
// written from one whole, so every reader and writer works on this type.
class TMemoryStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::string bytes) : data_(std::move(bytes)) {}

    // Copies up to `count` bytes to `dest`; returns how many were copied.
    std::size_t Read(void* dest, std::size_t count);
    void Write(const void* src, std::size_t count) {
        // Appending at the end is by far the most common case: keep it inline.
        if (pos_ == data_.size()) {
            data_.append(static_cast<const char*>(src), count);
            pos_ += count;
        } else {
            Overwrite(src, count);
        }
    }
    void Seek(std::size_t position) { pos_ = position < data_.size() ? position : data_.size(); }
    std::size_t Position() const { return pos_; }
    std::size_t Size() const { return data_.size(); }
    std::size_t Remaining() const { return data_.size() - pos_; }
    const std::string& Bytes() const { return data_; }
    std::string TakeBytes() { pos_ = 0; return std::move(data_); }

private:
    void Overwrite(const void* src, std::size_t count);

    std::string data_;
    std::size_t pos_ = 0;
};

// Fixed-size fields. Reading past the end is not detected: the field keeps its value.
void ReadByte(TMemoryStream& s, std::uint8_t& value);
void ReadFlag(TMemoryStream& s, bool& value);
void ReadInt8(TMemoryStream& s, std::int8_t& value);
void ReadInt16(TMemoryStream& s, std::int16_t& value);
void ReadInt32(TMemoryStream& s, std::int32_t& value);
void ReadReal(TMemoryStream& s, double& value);
void WriteByte(TMemoryStream& s, std::uint8_t value);
void WriteFlag(TMemoryStream& s, bool value);
void WriteInt16(TMemoryStream& s, std::int16_t value);
void WriteInt32(TMemoryStream& s, std::int32_t value);
void WriteReal(TMemoryStream& s, double value);
void WriteZeros(TMemoryStream& s, std::size_t count);
void SkipBytes(TMemoryStream& s, std::size_t count);

void WriteShortString(TMemoryStream& s, std::string_view text);
std::string ReadShortString(TMemoryStream& s);
void WriteLongString(TMemoryStream& s, std::string_view text);
std::string ReadLongString(TMemoryStream& s);
void WriteEntryList(TMemoryStream& s, const std::vector<std::string>& entries);
void ReadEntryList(TMemoryStream& s, std::vector<std::string>& entries);

// The longest prefix of `text` of at most `maxBytes` bytes that does not split a UTF-8
// character.
std::string_view Utf8Prefix(std::string_view text, std::size_t maxBytes);

// Whole values as integers, others with three significant digits (ties away from zero).
std::string FormatReal(double value);
// Locale-independent; 0 for text that is not a number.
double ParseReal(std::string_view text);

// Reads a plain "digits[.digits]" number of at most 15 digits at the start of `text`, giving
// exactly what TryParseReal gives for it; returns how many characters it took, or 0 when the
// text does not start that way. Entries are mostly such numbers, so this is the hot path.
inline std::size_t ParsePlainNumber(std::string_view text, double& value) {
    static constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    std::uint64_t mantissa = 0;
    int digits = 0;
    int fractionDigits = 0;
    bool point = false;
    std::size_t p = 0;
    for (; p < text.size(); ++p) {
        const char c = text[p];
        if (c >= '0' && c <= '9') {
            mantissa = mantissa * 10 + static_cast<unsigned>(c - '0');
            ++digits;
            fractionDigits += point ? 1 : 0;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0 || digits > 15) return 0;
    // An integer of up to 15 digits and a power of ten up to 1e15 are exact, so one division
    // rounds correctly.
    value = static_cast<double>(mantissa) / kPow10[fractionDigits];
    return p;
}
// The same acceptance rule, reporting validity.
bool TryParseReal(std::string_view text, double& value);

std::string EntryValuePart(std::string_view entry);
std::string EntryNotePart(std::string_view entry);
bool IsBlank(std::string_view text);
std::string UpperTrim(std::string_view text);
// Equal after UpperTrim of both sides, without building either.
bool UpperTrimEquals(std::string_view a, std::string_view b);

// An editable table with a header row 0 that always ends in a blank row for typing; the
// options dialog's grids implement it, tests use a plain in-memory one.
class TStringTable {
public:
    virtual ~TStringTable() = default;
    virtual int RowCount() const = 0;
    virtual void SetRowCount(int rows) = 0;
    virtual int ColCount() const = 0;
    virtual std::string Cell(int col, int row) const = 0;
    virtual void SetCell(int col, int row, const std::string& text) = 0;
    virtual int CurrentRow() const = 0;
    virtual void SetCurrentRow(int row) = 0;
};

void DeleteTableRow(TStringTable& table, int row);
int EnsureBlankLastRow(TStringTable& table, int column);

// A moment as a date and time: days since 30 December 1899 in local time, the time of day as
// the fraction.
double LocalDateTime(std::time_t t);
// Today as a date: whole days since 30 December 1899, in local time.
double TodayAsDate();

}  // namespace tq
