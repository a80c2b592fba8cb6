/*
 * Encodes and decodes the gradebook's binary fields on an in-memory stream, formats and parses
 * numbers without the locale, splits and compares entry text, edits header-plus-blank-row tables,
 * and turns times into day counts. Fixed-size fields are little-endian and leave their target
 * unchanged when the data runs out, while short strings and entry lists throw TGradebookError on
 * short data. Strings carry a length prefix: one byte for short strings, 32 bits for long ones,
 * and entry lists a 16-bit count. FormatReal and TryParseReal share no state; both rely on
 * std::to_chars and std::from_chars.
 */
#include "gbutils.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>
#include <type_traits>

namespace tq {

std::size_t TMemoryStream::Read(void* dest, std::size_t count) {
    // Clamps to what is left, so a read at the end copies nothing and returns 0; memcpy is skipped
    // then because the source pointer may be one past the end.
    const std::size_t n = count < Remaining() ? count : Remaining();
    if (n > 0) std::memcpy(dest, data_.data() + pos_, n);
    pos_ += n;
    return n;
}

void TMemoryStream::Overwrite(const void* src, std::size_t count) {
    // A write running past the end grows the buffer first; bytes before the position are kept and
    // only the written range is replaced.
    if (pos_ + count > data_.size()) data_.resize(pos_ + count);
    if (count > 0) std::memcpy(data_.data() + pos_, src, count);
    pos_ += count;
}

namespace {

// Reads a little-endian fixed-size field; leaves `value` unchanged when the data ends first.
template <class T>
void ReadFixed(TMemoryStream& s, T& value) {
    // On short data the stream jumps to its end, so every later fixed read also finds nothing and
    // keeps its value.
    if (s.Remaining() < sizeof(T)) {
        s.Seek(s.Size());
        return;
    }
    std::array<unsigned char, sizeof(T)> bytes;
    s.Read(bytes.data(), sizeof(T));
    std::uint64_t bits = 0;
    // Byte k is worth 256^k, which makes the layout little-endian on any host.
    for (std::size_t k = 0; k < sizeof(T); ++k) bits |= std::uint64_t{bytes[k]} << (8 * k);
    if constexpr (std::is_same_v<T, double>) {
        std::memcpy(&value, &bits, sizeof(double));
    } else {
        // For signed types the low bits wrap: bytes FF FF read into an int16 give -1.
        value = static_cast<T>(bits);
    }
}

template <class T>
void WriteFixed(TMemoryStream& s, T value) {
    std::uint64_t bits = 0;
    if constexpr (std::is_same_v<T, double>) {
        std::memcpy(&bits, &value, sizeof(double));
    } else {
        // Negative values sign-extend here, and only the low sizeof(T) bytes are written below, so
        // -1 as int16 becomes FF FF.
        bits = static_cast<std::uint64_t>(value);
    }
    std::array<unsigned char, sizeof(T)> bytes;
    for (std::size_t k = 0; k < sizeof(T); ++k) bytes[k] = static_cast<unsigned char>(bits >> (8 * k));
    s.Write(bytes.data(), sizeof(T));
}

}  // namespace

void ReadByte(TMemoryStream& s, std::uint8_t& value) { ReadFixed(s, value); }
void ReadFlag(TMemoryStream& s, bool& value) {
    // Starting from the current value makes a short read leave the flag as it was; any nonzero
    // byte reads as true.
    std::uint8_t byte = value ? 1 : 0;
    ReadFixed(s, byte);
    value = byte != 0;
}
void ReadInt8(TMemoryStream& s, std::int8_t& value) { ReadFixed(s, value); }
void ReadInt16(TMemoryStream& s, std::int16_t& value) { ReadFixed(s, value); }
void ReadInt32(TMemoryStream& s, std::int32_t& value) { ReadFixed(s, value); }
void ReadReal(TMemoryStream& s, double& value) { ReadFixed(s, value); }
void WriteByte(TMemoryStream& s, std::uint8_t value) { WriteFixed(s, value); }
void WriteFlag(TMemoryStream& s, bool value) { WriteFixed(s, static_cast<std::uint8_t>(value ? 1 : 0)); }
void WriteInt16(TMemoryStream& s, std::int16_t value) { WriteFixed(s, value); }
void WriteInt32(TMemoryStream& s, std::int32_t value) { WriteFixed(s, value); }
void WriteReal(TMemoryStream& s, double value) { WriteFixed(s, value); }

void WriteZeros(TMemoryStream& s, std::size_t count) {
    static constexpr std::array<char, 16> zeros{};
    while (count > 0) {
        // Writes in pieces of at most 16 bytes, so any count needs no buffer of its own.
        const std::size_t n = count < zeros.size() ? count : zeros.size();
        s.Write(zeros.data(), n);
        count -= n;
    }
}

void SkipBytes(TMemoryStream& s, std::size_t count) {
    // Skipping past the end stops at the end rather than failing.
    s.Seek(count < s.Remaining() ? s.Position() + count : s.Size());
}

void WriteShortString(TMemoryStream& s, std::string_view text) {
    // At most 255 bytes so the length fits its one byte, cut before a character that would be
    // split.
    const std::string_view cut = Utf8Prefix(text, kMaxShortString);
    // Length byte and text in one write.
    std::array<char, kMaxShortString + 1> record;
    record[0] = static_cast<char>(cut.size());
    std::memcpy(record.data() + 1, cut.data(), cut.size());
    s.Write(record.data(), cut.size() + 1);
}

std::string ReadShortString(TMemoryStream& s) {
    // Unlike the fixed fields, a missing length byte or too few text bytes is a read error.
    if (s.Remaining() < 1) throw TGradebookError(kFileReadError);
    std::uint8_t length = 0;
    ReadByte(s, length);
    if (s.Remaining() < length) throw TGradebookError(kFileReadError);
    std::string text(length, '\0');
    s.Read(text.data(), length);
    return text;
}

void WriteLongString(TMemoryStream& s, std::string_view text) {
    // The length is 32 bits, written as the byte count of the text.
    WriteInt32(s, static_cast<std::int32_t>(text.size()));
    s.Write(text.data(), text.size());
}

std::string ReadLongString(TMemoryStream& s) {
    std::int32_t length = 0;
    ReadInt32(s, length);
    // Lengths above kMaxLongString mark the file as corrupt; zero or negative lengths read as an
    // empty string.
    if (length > static_cast<std::int32_t>(kMaxLongString)) throw TGradebookError(kCorruptFile);
    if (length <= 0) return {};
    // A string cut off by the end of the data keeps what was there.
    std::string text(std::min<std::size_t>(static_cast<std::size_t>(length), s.Remaining()), '\0');
    s.Read(text.data(), text.size());
    return text;
}

void WriteEntryList(TMemoryStream& s, const std::vector<std::string>& entries) {
    // The count is 16 bits: refuse rather than write a list that reads back short.
    if (entries.size() > static_cast<std::size_t>(INT16_MAX))
        throw TGradebookError("A student has more than 32767 entries, which a gradebook file cannot hold.");
    // The count goes first, then each entry as a short string, so entries longer than 255 bytes
    // are cut on write.
    WriteInt16(s, static_cast<std::int16_t>(entries.size()));
    for (const std::string& entry : entries) WriteShortString(s, entry);
}

void ReadEntryList(TMemoryStream& s, std::vector<std::string>& entries) {
    // Cleared first, so on any throw or an empty count the caller holds no stale entries.
    entries.clear();
    if (s.Remaining() < 2) throw TGradebookError(kFileReadError);
    std::int16_t count = 0;
    ReadInt16(s, count);
    // A zero or negative count reads as an empty list.
    if (count <= 0) return;
    // Every entry takes at least its length byte.
    if (static_cast<std::size_t>(count) > s.Remaining()) throw TGradebookError(kFileReadError);
    // Reserving is bounded by the check above, so a bad count cannot request a huge allocation.
    entries.reserve(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) entries.push_back(ReadShortString(s));
}

std::string_view Utf8Prefix(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    // text[maxBytes] is the first byte that does not fit; if it continues a character, that
    // character is dropped whole. With maxBytes 255 and a two-byte character at bytes 254 and 255,
    // the prefix has 254 bytes.
    std::size_t end = maxBytes;
    // Step back over continuation bytes to the start of the character that does not fit.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

namespace {

// Shortest integer text of a whole value (any magnitude).
std::string FormatWhole(double value) {
    // Also catches -0.0, which to_chars would print as "-0".
    if (value == 0) return "0";
    std::array<char, 400> buf;
    // Fixed with no decimals prints every integer digit; 400 characters hold the 309 digits of the
    // largest double plus a sign.
    auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value,
                                   std::chars_format::fixed, 0);
    return std::string(buf.data(), end);
}

struct ThreeDigits {
    int digits;    // 100..999
    int exponent;  // value = digits / 100 * 10^exponent
};

// Whether the exact binary value's digits after the first three significant ones are at least
// one half (an exact tie counts).
bool ExactRestAtLeastHalf(double magnitude) {
    // A double's exact decimal expansion has at most 767 significant digits.
    std::array<char, 800> buf;
    std::to_chars(buf.data(), buf.data() + buf.size(), magnitude, std::chars_format::scientific,
                  767);
    // The scientific form is "d.ddd…", so index 4 holds the fourth significant digit; with the
    // exact expansion a '5' means the rest is at least one half.
    return buf[4] >= '5';
}

// Rounds |value| to three significant digits, an exact tie away from zero.
ThreeDigits RoundToThree(double magnitude) {
    // Twenty digits decide the rounding except when they read exactly "half": the exact value
    // may then lie just below it, on it, or just above it.
    std::array<char, 64> buf;
    // The text reads "d.dddd…e±XX": the first digit, a point, then twenty more digits and the
    // exponent.
    const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), magnitude,
                                         std::chars_format::scientific, 20);
    // The first three significant digits, skipping the point at index 1.
    int digits = (buf[0] - '0') * 100 + (buf[2] - '0') * 10 + (buf[3] - '0');
    const char* e = std::find(buf.data(), end, 'e');
    int exponent = 0;
    // to_chars always writes a sign in the exponent, and from_chars takes no plus, so it is
    // stepped over.
    std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), end, exponent);
    const std::string_view rest(buf.data() + 4, static_cast<std::size_t>(e - (buf.data() + 4)));
    // rest starts at the fourth significant digit; above '5' always rounds up, below never does.
    bool up = rest[0] > '5';
    if (rest[0] == '5') {
        const bool readsHalf = rest.find_first_not_of('0', 1) == std::string_view::npos;
        // When the twenty digits read exactly "5000…", rounding to twenty digits may have hidden a
        // smaller or larger exact value, so the full expansion decides.
        up = !readsHalf || ExactRestAtLeastHalf(magnitude);
    }
    // A carry out of 999 keeps three digits by raising the exponent: 999.5 gives digits 100,
    // exponent 3, printed as "1E3".
    if (up && ++digits == 1000) {
        digits = 100;
        ++exponent;
    }
    return {digits, exponent};
}

// The digits without trailing zeros, e.g. 870 -> "87".
std::string SignificantDigits(int digits) {
    // Zeros are removed only from the right and at least one digit stays.
    std::string text = std::to_string(digits);
    while (text.size() > 1 && text.back() == '0') text.pop_back();
    return text;
}

std::string FormatFixed(const ThreeDigits& r) {
    const std::string all = std::to_string(r.digits);  // three digits
    std::string text;
    if (r.exponent >= 0) {
        // Exponent 0 to 2 puts that many digits plus one before the point: digits 125, exponent 1
        // give "12" and fraction "5", so "12.5"; exponent 2 gives "125" with no point.
        const auto intDigits = static_cast<std::size_t>(r.exponent) + 1;
        text = all.substr(0, intDigits);
        std::string fraction = all.substr(intDigits);
        while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
        if (!fraction.empty()) text += "." + fraction;
    } else {
        // Negative exponents put -exponent-1 zeros after "0.": digits 125, exponent -3 give
        // "0.00125".
        text = "0." + std::string(static_cast<std::size_t>(-r.exponent - 1), '0') +
               SignificantDigits(r.digits);
    }
    return text;
}

std::string FormatScientific(const ThreeDigits& r) {
    const std::string mantissa = SignificantDigits(r.digits);
    std::string text = mantissa.substr(0, 1);
    // The mantissa gets a point only when more than one significant digit remains: digits 120,
    // exponent -6 give "1.2E-6".
    if (mantissa.size() > 1) text += "." + mantissa.substr(1);
    return text + "E" + std::to_string(r.exponent);
}

}  // namespace

std::string FormatReal(double value) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    // Whole values, however large, print every digit; only the rest are rounded.
    if (std::trunc(value) == value) return FormatWhole(value);
    const ThreeDigits r = RoundToThree(std::fabs(value));
    // Fixed notation is used from exponent -5 to 2, that is from 0.00001 up to the rounded value
    // below 1000; 1234.5 rounds to digits 123, exponent 3, so "1.23E3". Rounding 100.5 is an exact
    // tie and gives "101".
    const bool fixed = r.exponent <= 2 && r.exponent >= -5;
    return (value < 0 ? "-" : "") + (fixed ? FormatFixed(r) : FormatScientific(r));
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool TryParseReal(std::string_view text, double& value) {
    value = 0;
    // Only spaces are skipped, and only leading ones; a trailing space makes the text not a
    // number.
    std::size_t p = 0;
    while (p < text.size() && text[p] == ' ') ++p;
    const std::size_t numberStart = p;
    bool negative = false;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) negative = text[p++] == '-';
    const std::size_t mantissaStart = p;
    // The fast path covers plain numbers that fill the whole rest of the text; anything else, such
    // as an exponent or more than 15 digits, goes to the full check below.
    const std::size_t plain = ParsePlainNumber(text.substr(p), value);
    if (plain > 0 && p + plain == text.size()) {
        if (negative) value = -value;
        return true;
    }
    // The fast path may have set value before failing, so it starts again from zero.
    value = 0;
    int digitCount = 0;
    while (p < text.size() && IsDigit(text[p])) {
        ++p;
        ++digitCount;
    }
    if (p < text.size() && text[p] == '.') {
        ++p;
        while (p < text.size() && IsDigit(text[p])) {
            ++p;
            ++digitCount;
        }
    }
    if (p == mantissaStart) return false;  // nothing after the sign, or no number at all
    // An exponent needs at least one digit after its optional sign: "1e" and "1e+" are refused.
    if (p < text.size() && (text[p] == 'e' || text[p] == 'E')) {
        ++p;
        if (p < text.size() && (text[p] == '+' || text[p] == '-')) ++p;
        const std::size_t expDigits = p;
        while (p < text.size() && IsDigit(text[p])) ++p;
        if (p == expDigits) return false;
    }
    if (p != text.size()) return false;
    if (digitCount == 0) return true;  // a lone decimal point reads as 0
    // from_chars takes no leading plus sign.
    std::size_t start = numberStart + (text[numberStart] == '+' ? 1 : 0);
    // The text has already passed the grammar check, so from_chars sees only digits, a point, an
    // exponent and an optional minus.
    const auto [end, ec] = std::from_chars(text.data() + start, text.data() + text.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // Too small to hold reads as zero; too large is not a number.
        const bool tiny = text.find_first_of("eE") != std::string_view::npos &&
                          text.find("-", text.find_first_of("eE")) != std::string_view::npos;
        value = 0;
        return tiny;
    }
    return ec == std::errc{} && end == text.data() + text.size();
}

double ParseReal(std::string_view text) {
    double value = 0;
    // The result is 0 on any refusal, whatever TryParseReal left in value.
    return TryParseReal(text, value) ? value : 0;
}

namespace {

std::string_view WithoutSlash(std::string_view entry) {
    // One leading slash is dropped before splitting, so "/85 late" splits like "85 late".
    if (!entry.empty() && entry.front() == '/') entry.remove_prefix(1);
    return entry;
}

}  // namespace

std::string EntryValuePart(std::string_view entry) {
    entry = WithoutSlash(entry);
    // Everything before the first space is the value; with no space the whole entry is the value.
    return std::string(entry.substr(0, entry.find(' ')));
}

std::string EntryNotePart(std::string_view entry) {
    entry = WithoutSlash(entry);
    const std::size_t space = entry.find(' ');
    if (space == std::string_view::npos) return {};
    // The note is all text after the first space, with any further spaces kept.
    return std::string(entry.substr(space + 1));
}

bool IsBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

namespace {

// Only ASCII letters change; bytes of UTF-8 characters stay as they are.
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string_view TrimSpaces(std::string_view text) {
    // Only the space character counts as blank here, not tabs or line breaks.
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

}  // namespace

std::string UpperTrim(std::string_view text) {
    std::string result(TrimSpaces(text));
    for (char& c : result) c = UpperAscii(c);
    return result;
}

bool UpperTrimEquals(std::string_view a, std::string_view b) {
    a = TrimSpaces(a);
    b = TrimSpaces(b);
    // Lengths are compared after trimming, because upper-casing ASCII never changes a length.
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (UpperAscii(a[k]) != UpperAscii(b[k])) return false;
    return true;
}

void DeleteTableRow(TStringTable& table, int row) {
    const int rows = table.RowCount();
    // Fewer than three rows means the header and one row, which stays.
    if (rows < 3) return;
    const int last = rows - 1;
    if (row == last) {
        // Removing the last row while it is current moves the current row up so it stays inside
        // the shrunk table.
        if (table.CurrentRow() == last) table.SetCurrentRow(last - 1);
    } else {
        // Each later row moves up one, overwriting the deleted row.
        for (int r = row; r < last; ++r)
            for (int c = 0; c < table.ColCount(); ++c) table.SetCell(c, r, table.Cell(c, r + 1));
    }
    // The last row's cells are blanked before the row count shrinks, so a row added back later
    // starts empty.
    for (int c = 0; c < table.ColCount(); ++c) table.SetCell(c, last, {});
    table.SetRowCount(rows - 1);
}

int EnsureBlankLastRow(TStringTable& table, int column) {
    const int last = table.RowCount() - 1;
    // Returns 0 when the last row is already blank in that column, else the index of the blank row
    // it added; 0 never names an added row because row 0 is the header.
    if (IsBlank(table.Cell(column, last))) return 0;
    table.SetRowCount(last + 2);
    for (int c = 0; c < table.ColCount(); ++c) table.SetCell(c, last + 1, {});
    return last + 1;
}

namespace {

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
long DaysFromCivil(long y, unsigned m, unsigned d) {
    // Years are counted from March, so the leap day falls at the end of a year: January and
    // February belong to the year before.
    y -= m <= 2;
    // Eras of 400 years hold exactly 146097 days; the subtraction makes the division round down
    // for negative years.
    const long era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Day of the year from March 1: March 1 is 0 and February's last day is 365 in a leap year.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // The subtraction makes 1970-01-01 day zero: y 1969, era 4, yoe 369, doy 306 give doe 135080,
    // and 4*146097 + 135080 is 719468.
    return era * 146097 + static_cast<long>(doe) - 719468;
}

// 1899-12-30, the day dates count from, is this many days before 1970-01-01.
constexpr long kDateEpochOffset = 25569;

}  // namespace

double LocalDateTime(std::time_t t) {
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &t);
#else
    localtime_r(&t, &local);
#endif
    // Calendar fields come from the local broken-down time, so the day count follows the local
    // calendar, including daylight saving.
    const long days = DaysFromCivil(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                                    static_cast<unsigned>(local.tm_mday));
    const double seconds = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
    // Noon on 1970-01-01 local time gives 0 + 25569 + 43200/86400 = 25569.5.
    return static_cast<double>(days + kDateEpochOffset) + seconds / 86400.0;
}

// Flooring drops the time of day, leaving whole days.
double TodayAsDate() { return std::floor(LocalDateTime(std::time(nullptr))); }

}  // namespace tq
