/*
 * Streams JSON through TJsonWriter's string buffer into an output stream. Open and Close keep a
 * stack holding one flag per open object or array, recording whether it already has a value.
 * BeforeValue reads that flag to put a comma before every value but the first, and Key sets
 * afterKey_ so the value that follows gets no comma. Strings pass through AppendJsonString, which
 * escapes quotes, backslashes and control bytes and re-encodes non-ASCII text. The buffer is
 * written out once it reaches kFlushSize after a string or a closing bracket, and also on an
 * explicit Flush.
 */
#include "json_writer.h"

#include <charconv>
#include <cmath>

#include "utf8_text.h"

namespace tq {
namespace {

// The threshold is 65536 bytes. It is checked only after strings and closing brackets, so the
// buffer can grow past it by one value before a flush.
constexpr std::size_t kFlushSize = 1 << 16;

// Bytes 0x80 and above are flagged too, so every non-ASCII sequence is decoded again and any
// malformed bytes are replaced.
bool NeedsEscape(unsigned char c) { return c < 0x20 || c == '"' || c == '\\' || c >= 0x80; }

void AppendEscapedControl(std::string& out, unsigned char c) {
    switch (c) {
        case '\b':
            out += "\\b";
            return;
        case '\f':
            out += "\\f";
            return;
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        case '\t':
            out += "\\t";
            return;
        default:
            break;
    }
    constexpr const char* kHex = "0123456789abcdef";
    out += "\\u00";
    out += kHex[c >> 4];
    out += kHex[c & 0xF];
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Copy the run of plain ASCII characters in one go.
        std::size_t end = pos;
        while (end < text.size() && !NeedsEscape(static_cast<unsigned char>(text[end]))) ++end;
        // Copies the whole unescaped run at once, from pos up to the first byte that needs
        // attention.
        out.append(text, pos, end - pos);
        pos = end;
        if (pos == text.size()) break;
        const auto c = static_cast<unsigned char>(text[pos]);
        if (c < 0x80) {
            if (c == '"' || c == '\\') {
                out += '\\';
                out += static_cast<char>(c);
            } else {
                AppendEscapedControl(out, c);
            }
            ++pos;
        } else {
            // DecodeUtf8 moves pos past the whole sequence, and AppendUtf8 writes the decoded
            // character back as UTF-8.
            AppendUtf8(out, DecodeUtf8(text, pos));
        }
    }
    out += '"';
}

void TJsonWriter::BeginObject() { Open('{'); }
void TJsonWriter::EndObject() { Close('}'); }
void TJsonWriter::BeginArray() { Open('['); }
void TJsonWriter::EndArray() { Close(']'); }

void TJsonWriter::Key(std::string_view name) {
    BeforeValue();
    AppendJsonString(buffer_, name);
    buffer_ += ':';
    afterKey_ = true;
}

void TJsonWriter::String(std::string_view text) {
    BeforeValue();
    AppendJsonString(buffer_, text);
    FlushWhenFull();
}

void TJsonWriter::Number(double value) {
    // JSON has no way to write infinities or NaN, so any non-finite value becomes null.
    if (!std::isfinite(value)) {
        Raw("null");
        return;
    }
    char digits[32];
    // to_chars with no precision argument gives the shortest text that reads back as the same
    // double, and 32 bytes is enough room for it.
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    Raw(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}

void TJsonWriter::Integer(std::int64_t value) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    Raw(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}

void TJsonWriter::Bool(bool value) { Raw(value ? "true" : "false"); }

void TJsonWriter::Flush() {
    out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    buffer_.clear();
}

// Separates a value from the one before it in the same object or array.
void TJsonWriter::BeforeValue() {
    // A value that follows a key belongs to that key, so no comma goes before it.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    // A top-level value has no enclosing container and needs no separator.
    if (hasMembers_.empty()) return;
    if (hasMembers_.back()) buffer_ += ',';
    hasMembers_.back() = true;
}

void TJsonWriter::Open(char bracket) {
    BeforeValue();
    buffer_ += bracket;
    hasMembers_.push_back(false);
}

void TJsonWriter::Close(char bracket) {
    buffer_ += bracket;
    hasMembers_.pop_back();
    // Closing the outermost object or array ends the document with a newline.
    if (hasMembers_.empty()) buffer_ += '\n';
    FlushWhenFull();
}

void TJsonWriter::Raw(std::string_view text) {
    BeforeValue();
    buffer_ += text;
}

void TJsonWriter::FlushWhenFull() {
    if (buffer_.size() >= kFlushSize) Flush();
}

}  // namespace tq
