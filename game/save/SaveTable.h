// The save store's table: text keys to text values, kept in the order keys were
// first stored. Values are shared objects because the save file records string
// identity (the same object is written once and referenced after that); keys are
// plain strings, each its own object in the file. Values are never null.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

using SaveText = std::shared_ptr<const std::string>;

inline SaveText MakeSaveText(std::string text) { return std::make_shared<const std::string>(std::move(text)); }

class SaveTable {
public:
    struct Entry {
        std::string key;
        SaveText value;
    };

    // nullptr when the key is absent.
    const SaveText* Find(std::string_view key) const;
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    // An existing key keeps its position; a new key goes to the end.
    void Set(std::string_view key, SaveText value);
    // Removes the key (the others keep their order); false when it was absent.
    bool Erase(std::string_view key);
    void Clear();

    const std::vector<Entry>& Entries() const { return entries_; }
    std::size_t Size() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }

    // Same keys in the same order with equal texts (object identity not compared).
    bool SameTexts(const SaveTable& other) const;

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>> index_;
};
