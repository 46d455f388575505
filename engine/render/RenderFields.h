// How render assets read from template JSON and copy between components: meshes
// (primitives), materials and textures (PNG names). Copies share the asset, and
// equal definitions share one, so many equal boxes hold one mesh and material.
// Include this header wherever a field of these types is registered.
#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/FieldTraits.h"

namespace dl {

class Mesh;
class Material;
class Texture;

// Field values in templates:
//   "mesh": "box"  or  {"primitive": "cylinder", "radius": 0.5, "height": 2}
//   "materials": {"shader": "Specular", "color": [1, 0, 0], "shininess": 0.5}
//   (also a list of those, or just a shader name)
//   "texture": "coin"   (content/textures/coin.png)
namespace render_fields {
std::shared_ptr<Mesh> ReadMesh(const nlohmann::json& j, std::string& error);
std::shared_ptr<Material> ReadMaterial(const nlohmann::json& j, std::string& error);
// Loaded once per name while anyone holds it; an image that cannot be read gives
// Texture::Placeholder (logged). Null with `error` only when `j` is not a name.
std::shared_ptr<Texture> ReadTexture(const nlohmann::json& j, std::string& error);
}  // namespace render_fields

template <>
struct FieldTraits<std::shared_ptr<Mesh>> {
    static bool Read(std::shared_ptr<Mesh>& v, const nlohmann::json& j, ReadContext&, std::string& err) {
        if (j.is_null()) { v.reset(); return true; }
        auto mesh = render_fields::ReadMesh(j, err);
        if (!mesh) return false;
        v = std::move(mesh);
        return true;
    }
    static void Copy(std::shared_ptr<Mesh>& to, const std::shared_ptr<Mesh>& from, const RemapTable&) { to = from; }
};

template <>
struct FieldTraits<std::shared_ptr<Material>> {
    static bool Read(std::shared_ptr<Material>& v, const nlohmann::json& j, ReadContext&, std::string& err) {
        if (j.is_null()) { v.reset(); return true; }
        auto material = render_fields::ReadMaterial(j, err);
        if (!material) return false;
        v = std::move(material);
        return true;
    }
    static void Copy(std::shared_ptr<Material>& to, const std::shared_ptr<Material>& from, const RemapTable&) {
        to = from;
    }
};

// A renderer's material list also takes a single material in place of a list.
template <>
struct FieldTraits<std::vector<std::shared_ptr<Material>>> {
    static bool Read(std::vector<std::shared_ptr<Material>>& v, const nlohmann::json& j, ReadContext& ctx,
                     std::string& err) {
        std::vector<std::shared_ptr<Material>> list;
        if (j.is_array()) {
            for (size_t i = 0; i < j.size(); ++i) {
                auto m = render_fields::ReadMaterial(j[i], err);
                if (!m) { err = "element " + std::to_string(i) + ": " + err; return false; }
                list.push_back(std::move(m));
            }
        } else if (!j.is_null()) {
            auto m = render_fields::ReadMaterial(j, err);
            if (!m) return false;
            list.push_back(std::move(m));
        }
        v = std::move(list);
        return true;
    }
    static void Copy(std::vector<std::shared_ptr<Material>>& to, const std::vector<std::shared_ptr<Material>>& from,
                     const RemapTable&) {
        to = from;
    }
};

template <>
struct FieldTraits<std::shared_ptr<Texture>> {
    static bool Read(std::shared_ptr<Texture>& v, const nlohmann::json& j, ReadContext&, std::string& err) {
        if (j.is_null()) { v.reset(); return true; }
        auto texture = render_fields::ReadTexture(j, err);
        if (!texture) return false;
        v = std::move(texture);
        return true;
    }
    static void Copy(std::shared_ptr<Texture>& to, const std::shared_ptr<Texture>& from, const RemapTable&) {
        to = from;
    }
};

}  // namespace dl
