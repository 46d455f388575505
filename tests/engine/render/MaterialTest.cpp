// Materials and renderers' material instances: shader lookup, property defaults
// and values, per-renderer copies on write (also across copied objects), and
// materials set from templates, good and bad.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "RenderTestSupport.h"

using namespace dl;
using dl::test::RenderTest;

// Exercises materials in three layers: finding a shader by name, storing properties on a material,
// and handing materials to mesh renderers. The renderer tests turn on the difference between
// SharedMaterials, which reads what is assigned, and Materials, which gives the renderer its own
// copies at the first call. Template tests then build the same components from JSON, and check
// that equal definitions share assets and that bad ones yield an error text. Where a failure is
// expected, the captured log or the error string is checked as well as the result.
TEST(Shaders, BuiltInNamesAreFoundAndUnknownOnesReportedAsMissing) {
    dl::test::LogCapture log;
    struct Case { const char* name; ShadingModel model; BlendMode blend; };
    const Case cases[] = {{"Specular", ShadingModel::Lit, BlendMode::Opaque},
                          {"Diffuse", ShadingModel::Lit, BlendMode::Opaque},
                          {"Unlit", ShadingModel::Unlit, BlendMode::Opaque},
                          {"VertexAlpha", ShadingModel::Unlit, BlendMode::Alpha},
                          {"Particle", ShadingModel::Particle, BlendMode::Alpha},
                          {"ParticleAdditive", ShadingModel::Particle, BlendMode::Additive}};
    for (const Case& c : cases) {
        // The pointer is checked with ASSERT because the lines below dereference it.
        const Shader* s = Shader::Find(c.name);
        ASSERT_NE(s, nullptr) << c.name;
        EXPECT_EQ(s->Name(), c.name);
        EXPECT_EQ(s->Model(), c.model) << c.name;
        EXPECT_EQ(s->Blend(), c.blend) << c.name;
    }
    // Checked before the failing lookups below, since those add errors to the same log.
    EXPECT_TRUE(log.errors.empty());
    EXPECT_TRUE(Shader::Find("Specular")->CastsShadows());
    EXPECT_FALSE(Shader::Find("VertexAlpha")->CastsShadows());

    EXPECT_EQ(Shader::Find("specular"), nullptr);  // names are exact
    EXPECT_EQ(Shader::Find("Legacy/Bumped"), nullptr);
    EXPECT_TRUE(log.Mentions("Legacy/Bumped"));
}

TEST(Materials, PropertiesReadBackAndUnsetOnesGiveTheShaderDefaults) {
    Material m(Shader::Find("Specular"));
    // Reading an unset property gives the shader's default but does not store it, so HasColor
    // still answers false afterwards.
    EXPECT_EQ(m.GetColor("_Color"), (Color{1, 1, 1, 1}));
    EXPECT_FALSE(m.HasColor("_Color"));
    EXPECT_FLOAT_EQ(m.GetFloat("_Shininess"), 0.078125f);
    EXPECT_EQ(m.GetTexture("_MainTex"), nullptr);

    // The revision has to grow with writes, so that code holding an older revision can tell that
    // the material changed.
    const std::uint64_t before = m.Revision();
    m.SetColor("_Color", {0, 0, 0, 1});
    m.SetColor("SpecColor", {0, 0, 0, 1});
    m.SetFloat("_Shininess", 1);
    m.SetColor("_Color", {0.5f, 0, 0, 1});  // a second write replaces, not adds
    EXPECT_EQ(m.GetColor("_Color"), (Color{0.5f, 0, 0, 1}));
    EXPECT_EQ(m.GetColor("SpecColor"), (Color{0, 0, 0, 1}));
    EXPECT_FLOAT_EQ(m.GetFloat("_Shininess"), 1);
    EXPECT_GT(m.Revision(), before);

    // Copying a material copies its property values, so a write to the copy must not show in the
    // source.
    Material copy = m;
    copy.SetColor("_Color", {0, 1, 0, 1});
    EXPECT_EQ(m.GetColor("_Color"), (Color{0.5f, 0, 0, 1}));
}

TEST(Materials, NoShaderFallsBackToTheErrorShaderWithAMessage) {
    dl::test::LogCapture log;
    // The failed lookup gives a null shader, which the material accepts: it takes the fallback
    // shader and its magenta colour, so it can still be used.
    Material m(Shader::Find("NoSuchShader"));
    EXPECT_EQ(&m.GetShader(), &Shader::Fallback());
    EXPECT_EQ(m.GetMainColor(), (Color{1, 0, 1, 1}));
    EXPECT_TRUE(log.Mentions("no shader given"));
}

// The base fixture supplies the world, the Build helper for JSON templates and the captured log
// used below.
class RendererMaterials : public RenderTest {};

TEST_F(RendererMaterials, OwnInstancesAreCopiedOnceAndLeaveTheSharedMaterialAlone) {
    auto shared = std::make_shared<Material>(Shader::Find("Diffuse"));
    shared->SetMainColor({1, 0, 0, 1});
    SceneObject* a = world.CreateObject("A");
    SceneObject* b = world.CreateObject("B");
    auto* ra = a->AddComponent<MeshRenderer>();
    auto* rb = b->AddComponent<MeshRenderer>();
    // Both renderers hold the same material object, so a write that reached it through one would
    // show on the other.
    ra->SetSharedMaterial(shared);
    rb->SetSharedMaterial(shared);

    EXPECT_FALSE(ra->HasOwnMaterials());
    // The first Materials call makes the copies. A caller that only wants to look should use
    // SharedMaterials, which leaves HasOwnMaterials false.
    Material* own = ra->Materials()[0].get();
    EXPECT_NE(own, shared.get());
    EXPECT_EQ(ra->Materials()[0].get(), own);  // later calls return the same instance
    own->SetShader(Shader::Find("Specular"));
    own->SetMainColor({0, 0, 0, 1});

    EXPECT_EQ(shared->GetMainColor(), (Color{1, 0, 0, 1}));
    EXPECT_EQ(shared->GetShader().Name(), "Diffuse");
    EXPECT_EQ(rb->SharedMaterials()[0], shared);
    // Once copies exist, SharedMaterials returns them too, so it no longer leads to the material
    // that was first assigned.
    EXPECT_EQ(ra->SharedMaterials()[0].get(), own);

    // Giving the renderer a shared material again ends its own copies.
    ra->SetSharedMaterial(shared);
    EXPECT_FALSE(ra->HasOwnMaterials());
    // This call copies afresh from the newly assigned material, so the result differs from it
    // again.
    EXPECT_NE(ra->Materials()[0], shared);
}

TEST_F(RendererMaterials, ACopiedObjectWritesItsOwnMaterialsNotTheOriginals) {
    // The silhouette case: a copy of a body is blackened; the body must keep its colours,
    // even when the body had made its own instances before it was copied.
    SceneObject* body = Build(R"({"name": "Body", "components": [
        {"type": "MeshFilter", "fields": {"mesh": "box"}},
        {"type": "MeshRenderer", "fields": {"materials": [{"shader": "Diffuse", "color": [0, 0, 1]},
                                                          {"shader": "Unlit", "color": [1, 1, 0]}]}}]})");
    ASSERT_NE(body, nullptr);
    auto* original = body->GetComponent<MeshRenderer>();
    // Gives the body its own instances before the copy is made. If the copied renderer took these
    // over as already its own, blackening it would write straight into the body's materials.
    original->Materials()[0]->SetMainColor({0, 0, 0.5f, 1});

    SceneObject* copy = world.Copy(*body, {}, Quat::Identity());
    ASSERT_NE(copy, nullptr);
    auto* copied = copy->GetComponent<MeshRenderer>();
    ASSERT_EQ(copied->Materials().size(), 2u);
    // Both slots are rewritten, so each of the original's two materials has to be checked
    // afterwards: the first was edited before copying, the second never was.
    for (auto& m : copied->Materials()) {
        m->SetShader(Shader::Find("Specular"));
        m->SetColor("_Color", {0, 0, 0, 1});
    }
    EXPECT_EQ(original->SharedMaterials()[0]->GetMainColor(), (Color{0, 0, 0.5f, 1}));
    EXPECT_EQ(original->SharedMaterials()[1]->GetMainColor(), (Color{1, 1, 0, 1}));
    EXPECT_EQ(original->SharedMaterials()[1]->GetShader().Name(), "Unlit");
    EXPECT_NE(copy->GetComponent<MeshFilter>()->GetMesh(), nullptr);
}

TEST_F(RendererMaterials, TemplatesSetShaderColourAndPropertiesAndShareEqualDefinitions) {
    // Covers the ways to set a property: named settings such as "color" and "shininess", and the
    // "colors" and "floats" maps for properties given by name.
    const char* box = R"({"name": "Crate", "components": [
        {"type": "MeshFilter", "fields": {"mesh": {"primitive": "box", "size": [2, 1, 1]}}},
        {"type": "MeshRenderer", "fields": {"castShadows": false,
            "material": {"shader": "Specular", "color": "#ff8000", "shininess": 0.5,
                         "colors": {"SpecColor": [0.2, 0.2, 0.2]}, "floats": {"_Glow": 3}}}}]})";
    SceneObject* a = Build(box);
    // Only the position differs from the first crate, and it is not part of the material or mesh
    // definition, so sharing is still expected.
    SceneObject* b = Build(box, {5, 0, 0});
    ASSERT_TRUE(a && b);
    auto* ra = a->GetComponent<MeshRenderer>();
    const Material& m = *ra->SharedMaterials().at(0);
    EXPECT_EQ(m.GetShader().Name(), "Specular");
    // The hex pair 80 is 128, so green is 128 / 255, about 0.502 and not exactly one half.
    EXPECT_NEAR(m.GetMainColor().g, 128 / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(m.GetFloat("_Shininess"), 0.5f);
    EXPECT_FLOAT_EQ(m.GetColor("SpecColor").r, 0.2f);
    EXPECT_FLOAT_EQ(m.GetFloat("_Glow"), 3);
    EXPECT_FALSE(ra->castShadows);
    // The template does not mention this field, so it keeps the component's default.
    EXPECT_TRUE(ra->receiveShadows);
    // Equal definitions share their assets, which is what lets the renderer batch them.
    auto* rb = b->GetComponent<MeshRenderer>();
    // Compares pointers, not contents: two equal but separate materials would fail here.
    EXPECT_EQ(ra->SharedMaterials()[0], rb->SharedMaterials()[0]);
    EXPECT_EQ(a->GetComponent<MeshFilter>()->mesh, b->GetComponent<MeshFilter>()->mesh);
    EXPECT_EQ(ra->GetMesh()->GetBounds().Size(), (Vec3{2, 1, 1}));
}

// An image that cannot be read costs its look, not its template: the object still
// loads (a coin stays a coin) with a placeholder that is plainly wrong on screen.
TEST_F(RendererMaterials, AnUnreadableTextureBecomesAPlaceholderAndTheTemplateStillLoads) {
    // mkdtemp writes the directory's final name over the X characters, so this has to be a
    // writable array and not a pointer to a literal.
    char pattern[] = "/tmp/dl-texture-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string broken = std::string(pattern) + "/broken.png";
    { std::ofstream(broken) << "\x89PNG but then nothing of an image"; }
    // The first name matches no texture, the second is a file that exists but does not hold an
    // image. Each pair carries the text the log must contain, which for the path is just the file
    // name.
    const std::pair<std::string, const char*> unreadable[] = {
        {"no_such_texture_anywhere", "no_such_texture_anywhere"}, {broken, "broken.png"}};
    for (const auto& [name, logged] : unreadable) {
        SCOPED_TRACE(name);
        SceneObject* o = Build(R"({"name": "Coinlike", "components": [{"type": "MeshRenderer", "fields":
            {"material": {"shader": "Unlit", "texture": ")" + name + R"("}}}]})");
        ASSERT_NE(o, nullptr);
        auto texture = o->GetComponent<MeshRenderer>()->SharedMaterials().at(0)->GetMainTexture();
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->Name(), "missing:" + name);
        EXPECT_EQ(texture->Width(), Texture::kPlaceholderSide);
        // Magenta at x = 0 and black at x = 2 show that the placeholder is patterned, not one flat
        // colour.
        EXPECT_EQ(texture->GetPixel(0, 0), (Rgba32{255, 0, 255, 255}));
        EXPECT_EQ(texture->GetPixel(2, 0), (Rgba32{0, 0, 0, 255}));
        bool named = false;
        // The log gathers errors from both rounds. The two search texts differ, so a message from
        // the first round cannot satisfy the second.
        for (const std::string& e : log.errors) named = named || e.find(logged) != std::string::npos;
        EXPECT_TRUE(named) << "the log names the texture that could not be read";
    }
    std::filesystem::remove_all(pattern);
}

TEST_F(RendererMaterials, BadMaterialsAndMeshesInTemplatesAreReportedWithTheField) {
    struct Case { const char* type; const char* fields; const char* message; };
    // The "materials" field takes a single object or an array. Array elements are counted from
    // zero, so the stray 7 in the second place is reported as element 1.
    const Case cases[] = {
        {"MeshRenderer", R"("materials": {"shader": "Bumped"})", "unknown shader"},
        {"MeshRenderer", R"("materials": {"shader": "Specular", "colour": [1, 0, 0]})", "no setting \"colour\""},
        {"MeshRenderer", R"("materials": {"color": [1, 0]})", "\"color\""},
        {"MeshRenderer", R"("materials": [{"shader": "Unlit"}, 7])", "element 1"},
        {"MeshRenderer", R"("materials": {"texture": 3})", "expected a texture name"},
        {"MeshFilter", R"("mesh": "torus")", "unknown primitive"},
        {"MeshFilter", R"("mesh": {"primitive": "box", "size": [1, -1, 1]})", "positive"},
        {"MeshFilter", R"("mesh": {"primitive": "sphere", "rings": 1})", "rings"},
        {"MeshFilter", R"("mesh": {"size": [1, 1, 1]})", "needs \"primitive\""},
    };
    for (const Case& c : cases) {
        std::string error;
        // Each case supplies only the inside of "fields"; the rest of the template is valid, so
        // the refusal can only come from that field.
        auto tmpl = TemplateLibrary::Parse("bad", std::string(R"({"name": "X", "components": [{"type": ")") + c.type +
                                                      R"(", "fields": {)" + c.fields + "}}]}",
                                           "bad.json", error);
        EXPECT_EQ(tmpl, nullptr) << c.fields;
        // The message must hold the component type in the form "(MeshRenderer).", so that the
        // author of a template with several components can find the bad one.
        EXPECT_NE(error.find(std::string("(") + c.type + ")."), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.fields << " -> " << error;
    }
}
