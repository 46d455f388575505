// Test helpers for the save suites: a hand-driven writer of object-graph records
// (independent of the game's writer, so files with other ids, orders and record
// kinds can be built), hex literals, a scratch folder and a log recorder.
#pragma once
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace savetest {

// "0c 02 00 00 00" -> bytes; spaces and line breaks are ignored.
std::string Hex(std::string_view hex);

class GraphBuilder {
public:
    GraphBuilder& Header(std::int32_t rootId, std::int32_t major = 1, std::int32_t minor = 0);
    GraphBuilder& Library(std::int32_t id, std::string_view name);
    // ClassWithMembersAndTypes with every member a string array.
    GraphBuilder& StringArrayClass(std::int32_t id, std::string_view name, std::initializer_list<std::string_view> members,
                                   std::int32_t libraryId);
    // ClassWithMembers (no type information).
    GraphBuilder& UntypedClass(std::int32_t id, std::string_view name, std::initializer_list<std::string_view> members,
                               std::int32_t libraryId);
    GraphBuilder& Ref(std::int32_t id);
    GraphBuilder& String(std::int32_t id, std::string_view text);
    GraphBuilder& StringArray(std::int32_t id, std::int32_t length);
    GraphBuilder& Null();
    GraphBuilder& Nulls256(std::uint8_t count);
    GraphBuilder& Nulls(std::int32_t count);
    GraphBuilder& End();
    GraphBuilder& Byte(std::uint8_t b);
    GraphBuilder& Int32(std::int32_t v);
    GraphBuilder& Text(std::string_view s);  // length-prefixed
    GraphBuilder& Raw(std::string_view bytes);

    const std::string& Bytes() const { return bytes_; }

private:
    std::string bytes_;
};

// The game's layout for a table given as key/value texts, every value its own record.
std::string StandardGraph(const std::vector<std::pair<std::string, std::string>>& entries);

class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    const std::filesystem::path& Path() const { return path_; }
    std::string File(std::string_view name) const { return (path_ / name).string(); }
    std::vector<std::string> Names() const;  // sorted entry names

private:
    std::filesystem::path path_;
};

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, std::string_view bytes);

// Records every log line while alive and keeps them off stderr.
class LogRecorder {
public:
    LogRecorder();
    ~LogRecorder();
    struct Line {
        std::string text;
        bool isError;
    };
    const std::vector<Line>& Lines() const { return lines_; }
    bool HasError(std::string_view containing) const;
    int CountErrors(std::string_view exact) const;

private:
    int token_;
    std::vector<Line> lines_;
};

}  // namespace savetest
