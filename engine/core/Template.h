// Templates: trees of scene objects with their components and field values, kept
// as JSON files under content/templates/<name>.json and loaded by name. A file is
// one object node:
//   { "name": "Coin", "tag": "coin", "active": true,
//     "position": [0,0,0], "rotation": [0,90,0], "scale": [1,1,1],
//     "components": [ { "type": "AnimateCoin", "enabled": true, "fields": { "speed": 90 } } ],
//     "children": [ { "name": "Mesh", ... }, { "template": "Cone", "position": [2,0,5] } ] }
// A child with "template" places another template there: name, tag, active and
// transform may be given, "overrides" sets fields of the placed tree's components
// ({"MeshRenderer": {"material": ...}, "Head/MeshRenderer": {...}}: an optional path
// inside the placed template, then the component type; each value replaces the whole
// field), and "children" are added after the placed template's own. Field values are
// read once, when the file is parsed; problems are reported with the file, the node
// and the field, and the template does not load.
// A child with "repeat": {"count": N, "step": [dx, dy, dz]} (and a "position") stands
// for N copies of itself in its place, the first at its position, each next one a
// step further; a copy's position is the last one's plus the step added up in double
// precision, then read as a float the way a written number is, so a row written as
// one repeated node can build exactly the objects its nodes one by one did. The
// copies are made when the file is parsed: the parsed template holds them all.
#pragma once
#include <cstddef>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Math.h"
#include "engine/platform/ContentArrival.h"

namespace dl {

// The field values a template sets on one component, in parsed form: each is read
// once, when the file is parsed, and put into the component at every placement. A
// field that names objects inside the template (a path) can only be resolved in the
// placed tree, so it keeps its JSON and is read there.
struct TemplateFields {
    struct Set {
        const FieldInfo* field = nullptr;
        std::shared_ptr<const void> value;  // the field's C++ value, unless read at placement
        nlohmann::json perPlacement;        // the JSON of a field read at placement
    };
    std::vector<Set> set;  // in the order they are applied
    // Reads `json` (an object of field names and values) for components of `type`;
    // false with `error` ("<at> (<Type>).<field>: ...") when a field is unknown or bad.
    bool Parse(const ComponentTypeInfo& type, const nlohmann::json& json, const std::string& at,
               std::string& error);
    // Writes the fields into `target` (of the same type); paths resolve through `ctx`.
    void Apply(Component& target, ReadContext& ctx, const std::string& objectName, const std::string& typeName) const;
    // The parsed value of a field, or null when it is not set, not of type M or read
    // at placement (tools and tests look at templates through this).
    template <class M>
    const M* Get(std::string_view name) const {
        for (const Set& s : set)
            if (s.field->name == name)
                return s.value && s.field->valueType == std::type_index(typeid(M)) ? static_cast<const M*>(s.value.get())
                                                                                   : nullptr;
        return nullptr;
    }
};

struct TemplateComponent {
    const ComponentTypeInfo* type = nullptr;
    bool enabled = true;
    TemplateFields fields;
};

// Fields set on a component of a placed template: `path` names the object inside it
// ("" for its root).
struct TemplateOverride {
    std::string path;
    const ComponentTypeInfo* type = nullptr;
    TemplateFields fields;
};

struct TemplateNode {
    std::string name;
    std::optional<std::string> tag;
    std::optional<bool> active;
    std::optional<Vec3> position;
    std::optional<Vec3> rotation;  // Euler degrees
    std::optional<Vec3> scale;
    std::string includes;  // name of a template placed here, or empty
    std::vector<TemplateOverride> overrides;  // only on a node that places a template
    std::vector<TemplateComponent> components;
    std::vector<TemplateNode> children;
};

struct Template {
    std::string name;
    std::string file;
    TemplateNode root;
};

class TemplateLibrary {
public:
    explicit TemplateLibrary(std::string folder);  // the folder holding <name>.json
    // The largest template file read, far above any level's few hundred kilobytes:
    // a larger file, or one that is not a regular file, does not load.
    static constexpr std::size_t kMaxFileBytes = 16 * 1024 * 1024;

    // The template, parsed once and kept; null (with the problem logged) when it
    // is missing or broken. Safe to call from a loader thread. A file still on its
    // way (Arrival) gives null too, but nothing is logged or kept as a failure: it
    // loads once it is here.
    const Template* Load(std::string_view name);
    // Whether the template's file is still on its way (only the browser page fetches
    // content after it starts), with the last download's problem; a kept template
    // or a name that is no template's is never on its way.
    ContentStatus Arrival(std::string_view name) const;
    // Asks for the template's file before any other still on its way.
    void Hurry(std::string_view name) const;
    bool Exists(std::string_view name) const;
    // Why the template did not load ("template \"X\" (file): why", as logged); empty
    // when it loaded or was never asked for.
    std::string Problem(std::string_view name) const;
    // Parses a template from text (tests, tools); `file` names it in messages.
    static std::unique_ptr<Template> Parse(std::string_view name, const std::string& text,
                                           const std::string& file, std::string& error);
    // Registers a template built in code or parsed elsewhere under a name.
    void Add(std::unique_ptr<Template> tmpl);
    // Forgets a template read from its file, so that its memory goes until it is
    // asked for again (and read afresh then); the pointers Load gave for it no
    // longer hold. Templates it places stay, as do templates added in code (they
    // could not be read again). True when it was dropped.
    bool Release(std::string_view name);
    // Whether the template is parsed and kept.
    bool Holds(std::string_view name) const;
    const std::string& Folder() const { return folder_; }
    // Names of templates a template places inside itself, each once (for background loading).
    static void CollectIncludes(const TemplateNode& node, std::vector<std::string>& out);

private:
    std::string folder_;
    mutable std::mutex mutex_;
    struct Kept {
        std::unique_ptr<Template> tmpl;
        bool fromFile = false;
    };
    std::unordered_map<std::string, Kept> loaded_;
    std::unordered_map<std::string, std::string> failed_;  // name -> the problem logged
};

// A designer field naming a template ("carTemplates", "celebrationStandTemplate").
struct TemplateRef {
    std::string name;
    explicit operator bool() const { return !name.empty(); }
    const Template* Get() const;  // loads through the current World's library
};

template <>
struct FieldTraits<TemplateRef> {
    static bool Read(TemplateRef& v, const nlohmann::json& j, ReadContext&, std::string& err) {
        if (j.is_null()) { v.name.clear(); return true; }
        if (!j.is_string()) { err = "expected a template name"; return false; }
        v.name = j.get<std::string>();
        return true;
    }
    static void Copy(TemplateRef& to, const TemplateRef& from, const RemapTable&) { to = from; }
};

}  // namespace dl
