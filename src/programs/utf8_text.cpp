/*
 * Decodes, encodes and measures UTF-8 for terminal output. DecodeUtf8 reads one character at a
 * time and turns any malformed byte into kReplacementCharacter, moving on by a single byte so
 * decoding resumes at the next one. CharacterWidth looks a decoded character up in two small range
 * tables. MakeDisplayText uses both to build text cut to a width, with control characters turned
 * into spaces.
 */
#include "utf8_text.h"

#include <algorithm>
#include <array>

namespace tq {
namespace {

// Continuation bytes have the form 10xxxxxx.
bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Sequence length from the lead byte, 0 for a byte that cannot start a character.
int SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    // 0xC0 and 0xC1 give 0 because they could only start an overlong two-byte form, and leads
    // above 0xF4 would go past U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// C0 controls, DEL and the C1 range; MakeDisplayText turns these into spaces.
bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

struct TRange {
    char32_t First;
    char32_t Last;
};

constexpr std::array<TRange, 6> kZeroWidth = {{{0x0300, 0x036F},
                                               {0x1AB0, 0x1AFF},
                                               {0x1DC0, 0x1DFF},
                                               {0x200B, 0x200F},
                                               {0x20D0, 0x20FF},
                                               {0xFE00, 0xFE0F}}};

constexpr std::array<TRange, 12> kDoubleWidth = {{{0x1100, 0x115F},
                                                  {0x2E80, 0x303E},
                                                  {0x3041, 0x33FF},
                                                  {0x3400, 0x4DBF},
                                                  {0x4E00, 0x9FFF},
                                                  {0xA000, 0xA4CF},
                                                  {0xAC00, 0xD7A3},
                                                  {0xF900, 0xFAFF},
                                                  {0xFE30, 0xFE4F},
                                                  {0xFF00, 0xFF60},
                                                  {0xFFE0, 0xFFE6},
                                                  {0x1F300, 0x3FFFD}}};

template <std::size_t N>
bool InRanges(const std::array<TRange, N>& ranges, char32_t c) {
    for (const TRange& range : ranges)
        if (c >= range.First && c <= range.Last) return true;
    return false;
}

}  // namespace

char32_t DecodeUtf8(std::string_view text, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    const int length = SequenceLength(lead);
    if (length == 1) {
        ++pos;
        return lead;
    }
    // A sequence cut off by the end of the text gives one replacement and moves one byte, so each
    // remaining continuation byte is then read alone as another replacement.
    if (length == 0 || pos + static_cast<std::size_t>(length) > text.size()) {
        ++pos;
        return kReplacementCharacter;
    }
    // 0x7F >> length keeps the payload bits of the lead byte: for the three-byte lead 0xE2 the
    // mask is 0x0F, giving 2.
    char32_t c = lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        const auto byte = static_cast<unsigned char>(text[pos + static_cast<std::size_t>(k)]);
        if (!IsContinuation(byte)) {
            ++pos;
            return kReplacementCharacter;
        }
        c = (c << 6) | (byte & 0x3F);
    }
    // Overlong forms, UTF-16 surrogates and values above U+10FFFF are not characters.
    constexpr std::array<char32_t, 5> kSmallest = {0, 0, 0x80, 0x800, 0x10000};
    // kSmallest is indexed by length, so a three-byte form below 0x800, such as E0 80 80, is
    // rejected as overlong.
    if (c < kSmallest[static_cast<std::size_t>(length)] || (c >= 0xD800 && c <= 0xDFFF) ||
        c > 0x10FFFF) {
        ++pos;
        return kReplacementCharacter;
    }
    pos += static_cast<std::size_t>(length);
    return c;
}

// Picks one to four bytes by the size of c: U+00E9 gives C3 A9.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

int CharacterWidth(char32_t c) {
    // Everything below U+0300 is one column without searching the tables; control characters never
    // reach here from MakeDisplayText.
    if (c < 0x300) return 1;
    if (InRanges(kZeroWidth, c)) return 0;
    if (InRanges(kDoubleWidth, c)) return 2;
    return 1;
}

TDisplayText MakeDisplayText(std::string_view text, int maxWidth) {
    // Printable ASCII that fits, the common case, shows as it is, without decoding.
    if (maxWidth >= 0 && text.size() <= static_cast<std::size_t>(maxWidth) &&
        std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; }))
        return {std::string(text), static_cast<int>(text.size())};
    constexpr char32_t kEllipsis = 0x2026;
    TDisplayText result;
    std::size_t pos = 0;
    while (pos < text.size()) {
        char32_t c = DecodeUtf8(text, pos);
        if (IsControl(c)) c = ' ';
        const int width = CharacterWidth(c);
        // The ellipsis takes one column, so a character that would fill the last column is kept
        // only when it ends the text. With maxWidth 3, "abc" stays whole but "abcd" becomes "ab…".
        if (result.Width + width > maxWidth ||
            (result.Width + width == maxWidth && pos < text.size())) {
            AppendUtf8(result.Text, kEllipsis);
            ++result.Width;
            break;
        }
        AppendUtf8(result.Text, c);
        result.Width += width;
    }
    return result;
}

}  // namespace tq
