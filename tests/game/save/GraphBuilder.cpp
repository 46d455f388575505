// The test graph builder and helpers. The builder writes records by hand, byte
// by byte, so it shares no code with the game's writer.
#include "tests/game/save/GraphBuilder.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/core/Log.h"

namespace savetest {

// Pairs digits through `high`, which is -1 while no digit is waiting: in "0c" the 0 waits, then c
// gives 0 * 16 + 12 = 12. Any character that is not a hex digit is skipped, even between the two
// halves of a byte, so "1 2" is the single byte 0x12.
std::string Hex(std::string_view hex) {
    std::string out;
    int high = -1;
    for (char c : hex) {
        int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (v < 0) continue;
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<char>(high * 16 + v));
            high = -1;
        }
    }
    // A digit left waiting means a typing slip in the literal, so it throws instead of dropping
    // the half byte.
    if (high >= 0) throw std::invalid_argument("odd number of hex digits");
    return out;
}

GraphBuilder& GraphBuilder::Byte(std::uint8_t b) {
    bytes_.push_back(static_cast<char>(b));
    return *this;
}

// Lowest byte first, whatever the host's byte order: 258 gives 02 01 00 00. Going through unsigned
// makes -1 come out as four FF bytes.
GraphBuilder& GraphBuilder::Int32(std::int32_t v) {
    auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) Byte(static_cast<std::uint8_t>(u >> (8 * i)));
    return *this;
}

// The length is in bytes, seven bits at a time from the low end, with the top bit set while more
// follow: 300 gives AC 02. The loop runs at least once, so an empty text still writes its zero
// length.
GraphBuilder& GraphBuilder::Text(std::string_view s) {
    std::size_t n = s.size();
    do {
        Byte(static_cast<std::uint8_t>((n & 0x7F) | (n > 0x7F ? 0x80 : 0)));
        n >>= 7;
    } while (n);
    bytes_.append(s);
    return *this;
}

GraphBuilder& GraphBuilder::Raw(std::string_view bytes) {
    bytes_.append(bytes);
    return *this;
}

// Writes 17 bytes, the kind and four integers. The root id has to match the id of the class record
// meant as the root.
GraphBuilder& GraphBuilder::Header(std::int32_t rootId, std::int32_t major, std::int32_t minor) {
    return Byte(0).Int32(rootId).Int32(-1).Int32(major).Int32(minor);
}

GraphBuilder& GraphBuilder::Library(std::int32_t id, std::string_view name) { return Byte(12).Int32(id).Text(name); }

// All names come first, then one type byte for each member, then the library id. The member values
// are not written: the caller appends them next, one record per member.
GraphBuilder& GraphBuilder::StringArrayClass(std::int32_t id, std::string_view name,
                                             std::initializer_list<std::string_view> members, std::int32_t libraryId) {
    Byte(5).Int32(id).Text(name).Int32(std::int32_t(members.size()));
    for (auto m : members) Text(m);
    for (std::size_t i = 0; i < members.size(); ++i) Byte(6);
    return Int32(libraryId);
}

// Same layout under another record kind, without the type bytes.
GraphBuilder& GraphBuilder::UntypedClass(std::int32_t id, std::string_view name,
                                         std::initializer_list<std::string_view> members, std::int32_t libraryId) {
    Byte(3).Int32(id).Text(name).Int32(std::int32_t(members.size()));
    for (auto m : members) Text(m);
    return Int32(libraryId);
}

// The target may come later in the stream, as both arrays do in StandardGraph.
GraphBuilder& GraphBuilder::Ref(std::int32_t id) { return Byte(9).Int32(id); }
GraphBuilder& GraphBuilder::String(std::int32_t id, std::string_view text) { return Byte(6).Int32(id).Text(text); }
// Writes only the array's head. The caller adds the elements, and the length is not checked
// against them, so a test can make the two disagree.
GraphBuilder& GraphBuilder::StringArray(std::int32_t id, std::int32_t length) { return Byte(17).Int32(id).Int32(length); }
GraphBuilder& GraphBuilder::Null() { return Byte(10); }
// One record stands for a run of nulls; the count here is a single byte, so at most 255, while
// Nulls takes a full integer.
GraphBuilder& GraphBuilder::Nulls256(std::uint8_t count) { return Byte(13).Byte(count); }
GraphBuilder& GraphBuilder::Nulls(std::int32_t count) { return Byte(14).Int32(count); }
GraphBuilder& GraphBuilder::End() { return Byte(11); }

// Ids 1 to 4 go to the class, the library and the two arrays, and strings count on from 5: two
// entries give keys 5 and 6, values 7 and 8. A key and its value are matched by position.
std::string StandardGraph(const std::vector<std::pair<std::string, std::string>>& entries) {
    GraphBuilder g;
    g.Header(1).Library(2, "Driftline, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
    g.StringArrayClass(1, "LocalDataManager+SerializableData", {"Keys", "Values"}, 2).Ref(3).Ref(4);
    std::int32_t id = 5;
    g.StringArray(3, std::int32_t(entries.size()));
    for (const auto& e : entries) g.String(id++, e.first);
    g.StringArray(4, std::int32_t(entries.size()));
    for (const auto& e : entries) g.String(id++, e.second);
    return g.End().Bytes();
}

ScratchFolder::ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dl-save-XXXXXX").string();
    // mkdtemp writes the final name over the X's, so it needs the string's own writable buffer.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ec;
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

std::vector<std::string> ScratchFolder::Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) names.push_back(entry.path().filename().string());
    // Directory iteration has no set order, so sorting lets tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteBytes(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // One check covers both a file that would not open and a write that failed, since either
    // leaves the stream in a failed state.
    if (!out) throw std::runtime_error("cannot write " + path);
}

LogRecorder::LogRecorder() {
    dl::Log::SetEchoToStderr(false);
    // The listener holds this object's address, so the recorder must stay where it is until the
    // destructor removes it.
    token_ = dl::Log::AddListener([this](std::string_view text, bool isError) { lines_.push_back({std::string(text), isError}); });
}

LogRecorder::~LogRecorder() {
    dl::Log::RemoveListener(token_);
    dl::Log::SetEchoToStderr(true);
}

// Matches part of an error line and ignores lines that are not errors; CountErrors wants the whole
// text equal.
bool LogRecorder::HasError(std::string_view containing) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const Line& l) { return l.isError && l.text.find(containing) != std::string::npos; });
}

int LogRecorder::CountErrors(std::string_view exact) const {
    return int(std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) { return l.isError && l.text == exact; }));
}

}  // namespace savetest
