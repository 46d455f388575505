/*
 * Keeps properties in three lists, one per value type, searched from the front by name, so one
 * name can hold both a colour and a float. Getters fall back to the shader's default, or to null
 * for a texture. Setters overwrite or append, then raise the revision, even when the value is the
 * same.
 */
#include "engine/render/Material.h"

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace dl {
namespace {
// The result points into the list, which a later Store may reallocate, so callers copy the value
// at once.
template <class V>
const V* Lookup(const std::vector<std::pair<std::string, V>>& list, std::string_view key) {
    for (auto& [k, v] : list)
        if (k == key) return &v;
    return nullptr;
}
template <class V>
void Store(std::vector<std::pair<std::string, V>>& list, std::string_view key, V value) {
    for (auto& [k, v] : list)
        if (k == key) { v = std::move(value); return; }
    list.emplace_back(std::string(key), std::move(value));
}
}  // namespace

Material::Material() : shader_(Shader::FindQuiet("Specular")) {}

// The null lasts only until SetShader runs, which always leaves a shader for GetShader to
// dereference.
Material::Material(const Shader* shader) : shader_(nullptr) { SetShader(shader); }

void Material::SetShader(const Shader* shader) {
    if (!shader) {
        Log::Error("Material '" + name_ + "': no shader given; drawing it with the Error shader");
        shader = &Shader::Fallback();
    }
    // Values already set stay; only unset ones follow the new shader's defaults.
    shader_ = shader;
    ++revision_;
}

Color Material::GetColor(std::string_view p) const {
    const Color* c = Lookup(colors_, p);
    return c ? *c : shader_->DefaultColor(p);
}
void Material::SetColor(std::string_view p, Color value) { Store(colors_, p, value); ++revision_; }
bool Material::HasColor(std::string_view p) const { return Lookup(colors_, p) != nullptr; }

float Material::GetFloat(std::string_view p) const {
    const float* f = Lookup(floats_, p);
    return f ? *f : shader_->DefaultFloat(p);
}
void Material::SetFloat(std::string_view p, float value) { Store(floats_, p, value); ++revision_; }
bool Material::HasFloat(std::string_view p) const { return Lookup(floats_, p) != nullptr; }

std::shared_ptr<Texture> Material::GetTexture(std::string_view p) const {
    const std::shared_ptr<Texture>* t = Lookup(textures_, p);
    return t ? *t : nullptr;
}
void Material::SetTexture(std::string_view p, std::shared_ptr<Texture> texture) {
    Store(textures_, p, std::move(texture));
    ++revision_;
}

}  // namespace dl
