// A material: a shader and named colour, float and texture properties. Copyable;
// a copy is independent (textures are shared, they are assets). Renderers share
// materials until one is changed through its renderer, which then gets its own
// copy (MeshRenderer::Materials). Property names are the ones shaders read:
// "_Color", "SpecColor", "_Shininess", "_MainTex".
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Shader.h"

namespace dl {

class Texture;

class Material {
public:
    // A "Specular" material, white.
    Material();
    // A null shader is a mistake in the caller: logged, and the Error shader is used.
    explicit Material(const Shader* shader);
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); ++revision_; }

    const Shader& GetShader() const { return *shader_; }
    void SetShader(const Shader* shader);

    // Unset properties read as the shader's defaults.
    Color GetColor(std::string_view property) const;
    void SetColor(std::string_view property, Color value);
    bool HasColor(std::string_view property) const;
    float GetFloat(std::string_view property) const;
    void SetFloat(std::string_view property, float value);
    bool HasFloat(std::string_view property) const;
    std::shared_ptr<Texture> GetTexture(std::string_view property) const;
    void SetTexture(std::string_view property, std::shared_ptr<Texture> texture);

    // The main colour and texture ("_Color", "_MainTex").
    Color GetMainColor() const { return GetColor("_Color"); }
    void SetMainColor(Color c) { SetColor("_Color", c); }
    std::shared_ptr<Texture> GetMainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }

    // Moves on with every change; copies start from the original's value.
    std::uint64_t Revision() const { return revision_; }

private:
    const Shader* shader_;
    std::string name_;
    std::vector<std::pair<std::string, Color>> colors_;
    std::vector<std::pair<std::string, float>> floats_;
    std::vector<std::pair<std::string, std::shared_ptr<Texture>>> textures_;
    std::uint64_t revision_ = 1;
};

}  // namespace dl
