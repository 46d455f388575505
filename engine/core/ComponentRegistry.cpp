/*
 * Keeps one process-wide table of component types, searchable by registered name and by C++ type.
 * The name map owns each entry and the type map only points to it, so an entry must keep its
 * address.
 */
#include "engine/core/ComponentRegistry.h"

#include <map>

namespace dl {
namespace {
struct RegistryState {
    // The transparent comparator lets Find search with a string_view without building a string.
    std::map<std::string, std::unique_ptr<ComponentTypeInfo>, std::less<>> byName;
    std::unordered_map<std::type_index, ComponentTypeInfo*> byType;
};
// Built on first use, so registrations made during static initialisation find it ready.
RegistryState& State() {
    static RegistryState state;
    return state;
}
}  // namespace

const FieldInfo* ComponentTypeInfo::FindField(std::string_view field) const {
    for (const FieldInfo& f : fields)
        if (f.name == field) return &f;
    return nullptr;
}

ComponentTypeInfo& ComponentRegistry::Store(std::unique_ptr<ComponentTypeInfo> info) {
    RegistryState& s = State();
    ComponentTypeInfo* raw = info.get();
    auto it = s.byName.find(info->name);
    if (it != s.byName.end()) {
        // Keep the old object alive (templates may point at it) but take over its contents.
        *it->second = std::move(*info);
        raw = it->second.get();
    } else {
        s.byName.emplace(raw->name, std::move(info));
    }
    // Fields are added after this, through the returned reference, so a re-registered name starts
    // with none.
    s.byType[raw->type] = raw;
    return *raw;
}

const ComponentTypeInfo* ComponentRegistry::Find(std::string_view name) {
    auto& m = State().byName;
    auto it = m.find(name);
    return it == m.end() ? nullptr : it->second.get();
}

const ComponentTypeInfo* ComponentRegistry::Find(std::type_index type) {
    auto& m = State().byType;
    auto it = m.find(type);
    return it == m.end() ? nullptr : it->second;
}

}  // namespace dl
