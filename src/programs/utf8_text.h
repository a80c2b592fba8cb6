#pragma once
// UTF-8 reading for output: texts in a gradebook are meant to be UTF-8 but a damaged or old
// file may hold anything, so every byte that is not part of a well-formed character reads as
// U+FFFD.

#include <cstddef>
#include <string>
#include <string_view>

namespace tq {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// The character starting at `pos`, advancing `pos` past it; a malformed byte gives
// kReplacementCharacter and advances by one byte.
char32_t DecodeUtf8(std::string_view text, std::size_t& pos);
void AppendUtf8(std::string& out, char32_t codePoint);

// Columns a character takes on a terminal: 0 for combining marks, 2 for wide East Asian
// characters and emoji, else 1.
int CharacterWidth(char32_t codePoint);

// `text` made safe and measured for a terminal table: malformed bytes become U+FFFD and
// control characters (line breaks, tabs, escapes) become spaces, so a name cannot move the
// cursor or colour the terminal. At most `maxWidth` columns; a longer text is cut and ends
// in an ellipsis.
struct TDisplayText {
    std::string Text;
    int Width = 0;
};
TDisplayText MakeDisplayText(std::string_view text, int maxWidth);

}  // namespace tq
