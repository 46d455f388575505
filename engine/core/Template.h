// Templates: trees of scene objects with their components and field values, kept
// as JSON files under content/templates/<name>.json and loaded by name. A file is
// one object node:
//   { "name": "Coin", "tag": "coin", "active": true,
//     "position": [0,0,0], "rotation": [0,90,0], "scale": [1,1,1],
//     "components": [ { "type": "AnimateCoin", "enabled": true, "fields": { "speed": 90 } } ],
//     "children": [ { "name": "Mesh", ... }, { "template": "Cone", "position": [2,0,5] } ] }
// A child with "template" places another template there (its own fields as they are,
// with name, tag, active and transform overridable). Problems are reported with the
// file and the field, and the template does not load.
#pragma once
#include <cstddef>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/FieldTraits.h"
#include "engine/core/Math.h"

namespace dl {

struct ComponentTypeInfo;

struct TemplateComponent {
    const ComponentTypeInfo* type = nullptr;
    bool enabled = true;
    nlohmann::json fields = nlohmann::json::object();
};

struct TemplateNode {
    std::string name;
    std::optional<std::string> tag;
    std::optional<bool> active;
    std::optional<Vec3> position;
    std::optional<Vec3> rotation;  // Euler degrees
    std::optional<Vec3> scale;
    std::string includes;  // name of a template placed here, or empty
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
    // is missing or broken. Safe to call from a loader thread.
    const Template* Load(std::string_view name);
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
    // Names of templates a template places inside itself (for background loading).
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
