// The save graph writer. Ids are handed out in writing order from 5; identity of
// value objects (not equal texts) decides between a new record and a reference.
#include "game/save/NrbfWriter.h"

#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "game/save/NrbfFormat.h"

namespace {

void PutByte(std::string& out, std::uint8_t b) { out.push_back(static_cast<char>(b)); }

void PutInt32(std::string& out, std::int32_t v) {
    auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) PutByte(out, static_cast<std::uint8_t>(u >> (8 * i)));
}

// Byte length as a 7-bit varint, low group first, then the UTF-8 bytes.
void PutString(std::string& out, std::string_view s) {
    auto n = static_cast<std::uint32_t>(s.size());
    do {
        std::uint8_t group = n & 0x7F;
        n >>= 7;
        PutByte(out, n ? (group | 0x80) : group);
    } while (n);
    out.append(s);
}

void PutObjectString(std::string& out, std::int32_t id, std::string_view s) {
    PutByte(out, nrbf::BinaryObjectString);
    PutInt32(out, id);
    PutString(out, s);
}

void PutReference(std::string& out, std::int32_t id) {
    PutByte(out, nrbf::MemberReference);
    PutInt32(out, id);
}

}  // namespace

std::string WriteSaveGraph(const SaveTable& table) {
    constexpr std::int32_t kRootId = 1, kLibraryId = 2, kKeysId = 3, kValuesId = 4;
    const auto n = static_cast<std::int32_t>(table.Size());

    std::string out;
    std::size_t estimate = 200;
    for (const auto& e : table.Entries()) estimate += e.key.size() + e.value->size() + 14;
    out.reserve(estimate);

    PutByte(out, nrbf::SerializationHeader);
    PutInt32(out, kRootId);
    PutInt32(out, -1);  // header id
    PutInt32(out, 1);   // major version
    PutInt32(out, 0);   // minor version

    PutByte(out, nrbf::BinaryLibrary);
    PutInt32(out, kLibraryId);
    PutString(out, kSaveLibraryName);

    PutByte(out, nrbf::ClassWithMembersAndTypes);
    PutInt32(out, kRootId);
    PutString(out, kSaveClassName);
    PutInt32(out, 2);
    PutString(out, "Keys");
    PutString(out, "Values");
    PutByte(out, nrbf::StringArray);
    PutByte(out, nrbf::StringArray);
    PutInt32(out, kLibraryId);
    PutReference(out, kKeysId);
    PutReference(out, kValuesId);

    std::int32_t nextId = 5;
    PutByte(out, nrbf::ArraySingleString);
    PutInt32(out, kKeysId);
    PutInt32(out, n);
    for (const auto& e : table.Entries()) PutObjectString(out, nextId++, e.key);

    // Identity is the text object, not its content: two equal texts stored
    // separately are two records, one shared object is one record.
    std::unordered_map<const std::string*, std::int32_t> written;
    written.reserve(table.Size());
    PutByte(out, nrbf::ArraySingleString);
    PutInt32(out, kValuesId);
    PutInt32(out, n);
    for (const auto& e : table.Entries()) {
        auto [it, isNew] = written.try_emplace(e.value.get(), nextId);
        if (isNew)
            PutObjectString(out, nextId++, *e.value);
        else
            PutReference(out, it->second);
    }

    PutByte(out, nrbf::MessageEnd);
    return out;
}
