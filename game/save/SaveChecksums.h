// The checksum file kept beside a save file (data.dat.sum): the CRC-32 and size
// of each save file the game may find under the save file's name or its backup's.
// The save file's own bytes stay exactly in their format; SaveFile writes this
// list before a new file takes a name, and checks every file it reads against it.
// A folder without the list (written by an earlier version) or with a damaged
// list is read as before, without the check: a good file never reads as damaged.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

std::uint32_t Crc32(std::string_view bytes);

struct SaveChecksum {
    std::uint32_t crc = 0;
    std::uint32_t size = 0;
    bool operator==(const SaveChecksum&) const = default;
};
SaveChecksum ChecksumOf(std::string_view bytes);

// At most this many entries are kept: the new file, the current file and the
// backup make three; the rest is room for files a read error kept unknown.
constexpr std::size_t kMaxSaveChecksums = 8;

struct SaveChecksums {
    enum class State {
        Missing,       // no list: a folder of an earlier version, or a first save
        Loaded,        // a whole list
        Damaged,       // the list fails its own check (cut short, changed)
        Inaccessible,  // the system refused or failed to read it
    } state = State::Missing;
    std::vector<SaveChecksum> entries;  // Loaded: newest first
    std::string error;                  // Damaged, Inaccessible: why

    bool Usable() const { return state == State::Loaded; }
    bool Lists(const SaveChecksum& sum) const;
    // Whether `bytes` may be read as a save: the list names them, or there is no
    // usable list to hold them against.
    bool Vouches(std::string_view bytes) const { return !Usable() || Lists(ChecksumOf(bytes)); }
};

std::string ChecksumPathFor(const std::string& savePath);

// The list's text: a heading line, one "<crc hex> <size>" line per entry, and an
// "end <crc hex>" line whose CRC covers every byte before it. Bytes after the end
// line are ignored (an in-place rewrite that was stopped before shortening).
std::string FormatSaveChecksums(const std::vector<SaveChecksum>& entries);
SaveChecksums ParseSaveChecksums(std::string_view text);
