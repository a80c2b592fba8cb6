#pragma once
// A streaming JSON writer: values go out as they are written, through a small buffer, so a
// large gradebook never becomes one big document in memory.

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tq {

class TJsonWriter {
  public:
    explicit TJsonWriter(std::ostream& out) : out_(out) {}
    ~TJsonWriter() { Flush(); }
    TJsonWriter(const TJsonWriter&) = delete;
    TJsonWriter& operator=(const TJsonWriter&) = delete;

    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    // The key of the next member of the current object.
    void Key(std::string_view name);

    // Texts are written as UTF-8; malformed bytes become U+FFFD.
    void String(std::string_view text);
    // The shortest text that reads back as the same double; null for infinities and NaN,
    // which JSON cannot hold.
    void Number(double value);
    void Integer(std::int64_t value);
    void Bool(bool value);

    // Shorthands for an object member.
    void Member(std::string_view name, std::string_view text) { Key(name), String(text); }
    void Member(std::string_view name, const char* text) { Key(name), String(text); }
    void Member(std::string_view name, double value) { Key(name), Number(value); }
    void Member(std::string_view name, std::int64_t value) { Key(name), Integer(value); }
    void Member(std::string_view name, int value) { Key(name), Integer(value); }
    void Member(std::string_view name, bool value) { Key(name), Bool(value); }

    // Writes the buffer to the stream.
    void Flush();

  private:
    void BeforeValue();
    void Open(char bracket);
    void Close(char bracket);
    void Raw(std::string_view text);
    void FlushWhenFull();

    std::ostream& out_;
    std::string buffer_;
    std::vector<bool> hasMembers_;  // per open object or array: a value was written
    bool afterKey_ = false;
};

// `text` as a quoted JSON string appended to `out`.
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace tq
