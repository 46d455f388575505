/*
 * Turns template JSON into shared meshes, materials and textures. A value of the wrong shape gives
 * null with a message in `error`, to which callers further out add the key they were reading. Mesh
 * settings are gathered into a PrimitiveSpec and shared by Primitives, while materials and
 * textures are looked up in a weak cache before they are built and entered only when complete.
 * ReadMaterial calls ReadTexture, so a material's images are shared by name too.
 */
#include "engine/render/RenderFields.h"

#include <map>
#include <mutex>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Primitives.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace dl::render_fields {
namespace {

// A missing key counts as success and leaves `out` alone, so the caller's default stands; a caller
// that must know whether the key was there has to ask separately.
bool ReadNumber(const nlohmann::json& j, const char* key, float& out, std::string& error) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_number()) {
        error = std::string("\"") + key + "\" must be a number, got " + field_detail::JsonKind(*it);
        return false;
    }
    out = it->get<float>();
    return true;
}

bool ReadInt(const nlohmann::json& j, const char* key, int& out, std::string& error) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    // A number written with a decimal point is refused, even 24.0, which the JSON library holds as
    // a float.
    if (!it->is_number_integer()) {
        error = std::string("\"") + key + "\" must be an integer, got " + field_detail::JsonKind(*it);
        return false;
    }
    // Checked in 64 bits before narrowing: 5000000000 is refused here, not cut down to some other
    // int.
    long long v = it->get<long long>();
    if (v < -1000000 || v > 1000000) {
        error = std::string("\"") + key + "\" is out of range";
        return false;
    }
    out = static_cast<int>(v);
    return true;
}

// Refuses a misspelt setting such as "radios", which would otherwise be ignored and leave the
// default in place. `j` must be an object, as key() throws on an array.
bool OnlyKeys(const nlohmann::json& j, std::initializer_list<const char*> keys, const char* what, std::string& error) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (const char* k : keys) known = known || it.key() == k;
        if (!known) {
            error = std::string(what) + " has no setting \"" + it.key() + "\"";
            return false;
        }
    }
    return true;
}

bool ReadColor(const nlohmann::json& j, Color& out, std::string& error) {
    ReadContext none;
    return FieldTraits<Color>::Read(out, j, none, error);
}

// Definitions are interned by their JSON text: equal definitions give one asset.
template <class T>
struct Interned {
    std::mutex mutex;
    // Weak, so the cache keeps no asset alive; an expired entry stays until Put replaces it under
    // the same key.
    std::map<std::string, std::weak_ptr<T>, std::less<>> items;
    // Null both for an unknown key and for an asset nobody holds any more; the caller builds a new
    // one either way.
    std::shared_ptr<T> Get(const std::string& key) {
        std::lock_guard lock(mutex);
        auto it = items.find(key);
        return it == items.end() ? nullptr : it->second.lock();
    }
    void Put(const std::string& key, const std::shared_ptr<T>& value) {
        std::lock_guard lock(mutex);
        items[key] = value;
    }
};

}  // namespace

std::shared_ptr<Mesh> ReadMesh(const nlohmann::json& j, std::string& error) {
    PrimitiveSpec spec;
    if (j.is_string()) {
        if (!ParsePrimitiveKind(j.get<std::string>(), spec.kind)) {
            error = "unknown primitive \"" + j.get<std::string>() + "\" (box, cylinder, wedge, plane, sphere)";
            return nullptr;
        }
    } else if (j.is_object()) {
        if (!OnlyKeys(j, {"primitive", "size", "radius", "height", "segments", "rings", "subdivisions"}, "a mesh", error))
            return nullptr;
        auto kind = j.find("primitive");
        if (kind == j.end() || !kind->is_string()) {
            error = "a mesh needs \"primitive\": box, cylinder, wedge, plane or sphere";
            return nullptr;
        }
        if (!ParsePrimitiveKind(kind->get<std::string>(), spec.kind)) {
            error = "unknown primitive \"" + kind->get<std::string>() + "\" (box, cylinder, wedge, plane, sphere)";
            return nullptr;
        }
        if (auto size = j.find("size"); size != j.end()) {
            // A plane may give just x and z: [4, 6] is stored as (4, 0, 6). Any other size goes
            // through the three-number read below, which writes x, y and z through a pointer to x
            // and so needs them to lie side by side in Vec3.
            if (spec.kind == PrimitiveKind::Plane && size->is_array() && size->size() == 2) {
                float xz[2];
                if (!field_detail::ReadFloats(*size, xz, 2, error)) { error = "\"size\": " + error; return nullptr; }
                spec.size = {xz[0], 0, xz[1]};
            } else if (!field_detail::ReadFloats(*size, &spec.size.x, 3, error)) {
                error = "\"size\": " + error;
                return nullptr;
            }
        }
        // Read whatever the kind, so a box that names "rings" is accepted; keys left out keep the
        // PrimitiveSpec defaults.
        if (!ReadNumber(j, "radius", spec.radius, error) || !ReadNumber(j, "height", spec.height, error) ||
            !ReadInt(j, "segments", spec.segments, error) || !ReadInt(j, "rings", spec.rings, error) ||
            !ReadInt(j, "subdivisions", spec.subdivisions, error))
            return nullptr;
    } else {
        error = std::string("expected a primitive name or a mesh object, got ") + field_detail::JsonKind(j);
        return nullptr;
    }
    return Primitives::Shared(spec, error);
}

std::shared_ptr<Material> ReadMaterial(const nlohmann::json& j, std::string& error) {
    static Interned<Material> interned;
    // The library keeps object keys sorted, so their order in the template does not matter. The
    // spelling of values does: 1 and 1.0 give different keys, as do "Specular" and {"shader":
    // "Specular"}, and so separate materials.
    std::string key = j.dump();
    if (auto m = interned.Get(key)) return m;

    auto material = std::make_shared<Material>();
    if (j.is_string()) {
        const Shader* shader = Shader::FindQuiet(j.get<std::string>());
        if (!shader) { error = "unknown shader \"" + j.get<std::string>() + "\""; return nullptr; }
        material->SetShader(shader);
    } else if (j.is_object()) {
        if (!OnlyKeys(j, {"shader", "name", "color", "specColor", "shininess", "texture", "colors", "floats", "textures"},
                      "a material", error))
            return nullptr;
        if (auto s = j.find("shader"); s != j.end()) {
            const Shader* shader = s->is_string() ? Shader::FindQuiet(s->get<std::string>()) : nullptr;
            if (!shader) {
                // The message shows the value as JSON, because a shader that is not a string, such
                // as 5, ends up here too.
                std::string known;
                for (const std::string& n : Shader::Names()) known += (known.empty() ? "" : ", ") + n;
                error = "unknown shader " + s->dump() + " (known: " + known + ")";
                return nullptr;
            }
            material->SetShader(shader);
        }
        if (auto n = j.find("name"); n != j.end()) {
            if (!n->is_string()) { error = "\"name\" must be a string"; return nullptr; }
            material->SetName(n->get<std::string>());
        }
        auto colour = [&](const char* key, const char* property) {
            auto it = j.find(key);
            if (it == j.end()) return true;
            Color c;
            if (!ReadColor(*it, c, error)) { error = std::string("\"") + key + "\": " + error; return false; }
            material->SetColor(property, c);
            return true;
        };
        if (!colour("color", "_Color") || !colour("specColor", "SpecColor")) return nullptr;
        float shininess = material->GetFloat("_Shininess");
        if (!ReadNumber(j, "shininess", shininess, error)) return nullptr;
        // ReadNumber succeeds for a missing key as well, so only this test keeps the value just
        // read from being written back as if the template had set it.
        if (j.contains("shininess")) material->SetFloat("_Shininess", shininess);
        if (auto t = j.find("texture"); t != j.end()) {
            auto tex = ReadTexture(*t, error);
            if (!tex) { error = "\"texture\": " + error; return nullptr; }
            material->SetMainTexture(std::move(tex));
        }
        // The tables are applied after the short forms above, so for a property named in both, the
        // table's value is set last. Entries go straight into the new material, which is dropped
        // if one of them fails.
        auto table = [&](const char* key, auto&& apply) {
            auto it = j.find(key);
            if (it == j.end()) return true;
            if (!it->is_object()) { error = std::string("\"") + key + "\" must be an object of property values"; return false; }
            for (auto p = it->begin(); p != it->end(); ++p)
                if (!apply(p.key(), p.value())) {
                    error = std::string("\"") + key + "\" \"" + p.key() + "\": " + error;
                    return false;
                }
            return true;
        };
        bool ok = table("colors", [&](const std::string& name, const nlohmann::json& v) {
                      Color c;
                      if (!ReadColor(v, c, error)) return false;
                      material->SetColor(name, c);
                      return true;
                  }) &&
                  table("floats", [&](const std::string& name, const nlohmann::json& v) {
                      if (!v.is_number()) { error = "expected a number"; return false; }
                      material->SetFloat(name, v.get<float>());
                      return true;
                  }) &&
                  table("textures", [&](const std::string& name, const nlohmann::json& v) {
                      auto tex = ReadTexture(v, error);
                      if (!tex) return false;
                      material->SetTexture(name, std::move(tex));
                      return true;
                  });
        if (!ok) return nullptr;
    } else {
        error = std::string("expected a shader name or a material object, got ") + field_detail::JsonKind(j);
        return nullptr;
    }
    // Entered only now, so a definition that failed part-way is never handed out later.
    interned.Put(key, material);
    return material;
}

std::shared_ptr<Texture> ReadTexture(const nlohmann::json& j, std::string& error) {
    static Interned<Texture> interned;
    if (!j.is_string() || j.get<std::string>().empty()) {
        error = std::string("expected a texture name, got ") + field_detail::JsonKind(j);
        return nullptr;
    }
    const std::string name = j.get<std::string>();
    if (auto t = interned.Get(name)) return t;
    auto texture = Texture::LoadContent(name);
    // One unreadable image must not take its template with it (a coin without its
    // template is a stage that can never be won): a visible placeholder stands
    // in, and Load has logged why.
    if (!texture) texture = Texture::Placeholder(name);
    // The placeholder is entered under the name too: while anyone holds it, later reads get it
    // without trying the image again, and once it is released the next read tries to load.
    interned.Put(name, texture);
    return texture;
}

}  // namespace dl::render_fields
