// The ordered save table. The index map and the entry vector always agree:
// entries are appended or replaced in place; erasing one renumbers those after it.
#include "game/save/SaveTable.h"

#include <cassert>

// The pointer leads into entries_, so it can dangle once Set appends a new key, or after Erase or
// Clear; use it before changing the table.
const SaveText* SaveTable::Find(std::string_view key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].value;
}

void SaveTable::Set(std::string_view key, SaveText value) {
    assert(value && "SaveTable::Set: a value must be a text object, never null");
    auto it = index_.find(key);
    if (it != index_.end()) {
        entries_[it->second].value = std::move(value);
        return;
    }
    // The size before the append is the new entry's position: with two entries stored, the new key
    // gets 2. Swapping these two lines would index one past it.
    index_.emplace(std::string(key), entries_.size());
    entries_.push_back(Entry{std::string(key), std::move(value)});
}

bool SaveTable::Erase(std::string_view key) {
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    // Copied out first, because erasing from the index invalidates the iterator.
    const std::size_t at = it->second;
    index_.erase(it);
    entries_.erase(entries_.begin() + std::ptrdiff_t(at));
    // Erasing position 1 of three moves the entry at 2 down to 1, while 0 stays.
    for (auto& [name, position] : index_)
        if (position > at) --position;
    return true;
}

void SaveTable::Clear() {
    entries_.clear();
    index_.clear();
}

bool SaveTable::SameTexts(const SaveTable& other) const {
    if (entries_.size() != other.entries_.size()) return false;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].key != other.entries_[i].key) return false;
        if (*entries_[i].value != *other.entries_[i].value) return false;
    }
    return true;
}
