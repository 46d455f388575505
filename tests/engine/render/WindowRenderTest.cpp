// The window and GL renderer on a software OpenGL context: screenshots, batching,
// dynamic meshes and vertex alpha, shadows by quality level, particles, the
// screen-quad overlay and snapshots. Each test skips when no display can be had;
// runs under xvfb-run -a or, with no display at all, on SDL's offscreen driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ObjectSnapshot.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/ScreenDraw.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/FrameCapture.h"
#include "engine/render/gl/Window.h"
#include "RenderTestSupport.h"

using namespace dl;

namespace {
constexpr int kW = 320, kH = 240;

class WindowRender : public dl::test::RenderTest {
protected:
    void SetUp() override {
        // Without any display, SDL's offscreen driver still gives a software GL context.
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
        WindowOptions options;
        options.width = kW;
        options.height = kH;
        options.vsync = false;
        options.msaaSamples = 0;
        options.allowOffscreen = true;
        std::string error;
        window = Window::Create(options, error);
        if (!window) GTEST_SKIP() << "no display: " << error;
        ASSERT_EQ(window->DrawableWidth(), kW);  // tests read pixels at these coordinates
    }
    void TearDown() override { window.reset(); }

    SceneObject* CameraAt(Vec3 position, Vec3 euler, Color background = {0.1f, 0.1f, 0.3f, 1}) {
        SceneObject* o = world.CreateObject("Main Camera");
        o->SetTag("MainCamera");
        o->transform.SetPosition(position);
        o->transform.SetEulerAngles(euler);
        o->AddComponent<Camera>()->backgroundColor = background;
        return o;
    }
    SceneObject* SunFrom(Vec3 euler, bool shadows = true) {
        SceneObject* o = world.CreateObject("Sun");
        o->transform.SetEulerAngles(euler);
        auto* light = o->AddComponent<Light>();
        light->shadows = shadows;
        light->color = {1, 1, 1, 1};
        light->ambientColor = {0.3f, 0.3f, 0.3f, 1};
        return o;
    }
    SceneObject* Shape(std::shared_ptr<Mesh> mesh, Vec3 position, std::shared_ptr<Material> material) {
        SceneObject* o = world.CreateObject("Shape");
        o->transform.SetPosition(position);
        o->AddComponent<MeshFilter>()->SetMesh(std::move(mesh));
        o->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(material));
        return o;
    }
    static std::shared_ptr<Material> Paint(const char* shader, Color c) {
        auto m = std::make_shared<Material>(Shader::Find(shader));
        m->SetMainColor(c);
        return m;
    }
    Texture Frame(int frames = 1) {
        Texture t;
        for (int i = 0; i < frames; ++i) {
            world.Step(1.0f / 60);
            window->PumpEvents(&world);
            window->DrawFrame(world, i == frames - 1 ? &t : nullptr);
        }
        return t;
    }

    std::unique_ptr<Window> window;
};
}  // namespace

TEST_F(WindowRender, ALitBoxInFrontOfTheCameraShowsInTheScreenshot) {
    CameraAt({0, 1, -6}, {10, 0, 0});
    SunFrom({50, -30, 0});
    Shape(Primitives::Box({2, 2, 2}), {0, 0, 0}, Paint("Specular", {0.9f, 0.1f, 0.1f, 1}));

    const auto path = std::filesystem::temp_directory_path() / ("dl_shot_" + std::to_string(::getpid()) + ".png");
    std::string error;
    ASSERT_TRUE(RunScreenshot(*window, world, [&] { world.Step(1.0f / 60); }, 3, path.string(), error)) << error;
    auto shot = Texture::Load(path.string());
    std::filesystem::remove(path);
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->Width(), kW);
    ASSERT_EQ(shot->Height(), kH);

    Rgba32 centre = shot->GetPixel(kW / 2, kH / 2);
    EXPECT_GT(centre.r, 100);
    EXPECT_LT(centre.g, centre.r / 3);
    EXPECT_LT(centre.b, centre.r / 3);
    Rgba32 corner = shot->GetPixel(2, kH - 3);
    EXPECT_NEAR(corner.r, 26, 2);
    EXPECT_NEAR(corner.b, 77, 2);
    int boxPixels = 0;
    for (Rgba32 p : shot->Pixels()) boxPixels += p.r > 2 * p.b + 20;
    EXPECT_GT(boxPixels, kW * kH / 20);   // the box covers a good part of the view
    EXPECT_LT(boxPixels, kW * kH * 2 / 3);  // and is not everywhere
}

TEST_F(WindowRender, ALevelOfManyBoxesIsAFewDrawCalls) {
    CameraAt({0, 30, -40}, {35, 0, 0});
    SunFrom({50, -30, 0});
    auto box = Primitives::Box({1, 1, 1});
    std::shared_ptr<Material> paints[] = {Paint("Specular", {1, 0, 0, 1}), Paint("Specular", {0, 1, 0, 1}),
                                          Paint("Diffuse", {0, 0, 1, 1})};
    for (int i = 0; i < 300; ++i) Shape(box, {float(i % 20) * 2 - 19, 0.5f, float(i / 20) * 2}, paints[i % 3]);
    Frame();
    EXPECT_EQ(window->Renderer().Stats().meshUploads, 1);  // one box mesh for all
    Frame();
    const RenderStats& s = window->Renderer().Stats();
    EXPECT_EQ(s.instances + s.culled, 300);
    EXPECT_GT(s.instances, 200);
    // One instanced draw for each shading (specular, diffuse), one for all their
    // shadows and, on a software GL, one for all their depths first.
    EXPECT_LE(s.drawCalls, window->Renderer().DepthPrepass() ? 4 : 3);
    EXPECT_GT(s.shadowCasters, 0);
    EXPECT_EQ(s.meshUploads, 0);  // static: uploaded in the first frame only
}

// The pre-pass must leave every pixel as it was: the same depths in both passes,
// the same faces culled, and where coplanar faces tie the one drawn last still wins.
TEST_F(WindowRender, TheDepthPrepassLeavesThePictureAsItWas) {
    CameraAt({0, 6, -9}, {30, 0, 0});
    SunFrom({50, -30, 0});
    Shape(Primitives::Plane(30, 30), {0, 0, 0}, Paint("Diffuse", {0.8f, 0.8f, 0.8f, 1}));
    // Two patches of one mesh in one place: their depths tie at every pixel.
    auto patch = Primitives::Plane(4, 4);
    Shape(patch, {-2, 0.01f, 0}, Paint("Unlit", {0.1f, 0.9f, 0.2f, 1}));
    Shape(patch, {-2, 0.01f, 0}, Paint("Diffuse", {0.9f, 0.9f, 0.1f, 1}));
    Shape(Primitives::Box({1.5f, 1.5f, 1.5f}), {1.5f, 0.75f, 0}, Paint("Specular", {0.9f, 0.2f, 0.1f, 1}));
    Shape(Primitives::Box({1, 3, 1}), {-1, 1.5f, 2}, Paint("Diffuse", {0.2f, 0.3f, 0.9f, 1}));
    // A one-sided plane seen from behind hides nothing.
    SceneObject* back = Shape(Primitives::Plane(3, 3), {1.5f, 1.5f, -2}, Paint("Diffuse", {1, 1, 0, 1}));
    back->transform.SetEulerAngles({90, 0, 0});

    window->Renderer().SetDepthPrepass(false);
    const Texture without = Frame(2);
    window->Renderer().SetDepthPrepass(true);
    const Texture with = Frame(2);
    ASSERT_EQ(with.Pixels().size(), without.Pixels().size());
    int differing = 0;
    for (std::size_t i = 0; i < with.Pixels().size(); ++i) {
        const Rgba32 a = with.Pixels()[i], b = without.Pixels()[i];
        differing += a.r != b.r || a.g != b.g || a.b != b.b;
    }
    EXPECT_EQ(differing, 0);
    int red = 0;
    for (Rgba32 p : with.Pixels()) red += p.r > 2 * p.g + 40 && p.r > 2 * p.b + 40;
    EXPECT_GT(red, 200);  // the scene is there, not only its background
}

// Lit at the vertices, flat faces take the light the per-pixel programs give them,
// shadows and textures (by the mesh's uvs and by world position) included; a curved
// face's light is blended across each triangle, close to the per-pixel one.
TEST_F(WindowRender, LightAtTheVerticesGivesFlatFacesTheirPerPixelLight) {
    CameraAt({0, 12, 0}, {90, 0, 0}, {0, 0, 0, 1});
    SunFrom({45, 20, 0});
    RenderSettings::SetQualityLevel(1);
    RenderSettings::SetShadowDistance(90);
    auto checker = std::make_shared<Texture>(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            checker->SetPixel(x, y, (x + y) % 2 ? Rgba32{255, 255, 255, 255} : Rgba32{120, 160, 200, 255});
    auto ground = Paint("Diffuse", {0.9f, 0.9f, 0.9f, 1});
    ground->SetMainTexture(checker);
    ground->SetFloat("_WorldUvScale", 3);
    Shape(Primitives::Plane(40, 40), {0, 0, 0}, ground);
    auto crate = Paint("Diffuse", {0.9f, 0.6f, 0.3f, 1});
    crate->SetMainTexture(checker);
    SceneObject* box = Shape(Primitives::Box({2, 2, 2}), {-3, 1, 1}, crate);
    box->transform.SetEulerAngles({0, 30, 0});
    Shape(Primitives::Box({1.5f, 3, 1.5f}), {3, 1.5f, -1}, Paint("Diffuse", {0.2f, 0.4f, 0.9f, 1}));
    Shape(Primitives::Sphere(1.5f), {0, 1.5f, -4}, Paint("Diffuse", {0.9f, 0.2f, 0.2f, 1}));

    window->Renderer().SetVertexLighting(false);
    const Texture perPixel = Frame(2);
    window->Renderer().SetVertexLighting(true);
    const Texture perVertex = Frame(2);
    ASSERT_EQ(perPixel.Pixels().size(), perVertex.Pixels().size());
    const float pixelsPerUnit = (kH / 2.0f) / (12 * std::tan(30 * kDeg2Rad));
    const auto onSphere = [&](int x, int y) {
        const float dx = x - kW / 2.0f, dy = y - (kH / 2.0f - 4 * pixelsPerUnit);
        return dx * dx + dy * dy < 2.0f * pixelsPerUnit * 2.0f * pixelsPerUnit;
    };
    int flatOff = 0, sphereFar = 0, shadowed = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const Rgba32 a = perPixel.GetPixel(x, y), b = perVertex.GetPixel(x, y);
            const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            if (onSphere(x, y)) sphereFar += d > 24;
            else flatOff += d > 2;
            shadowed += b.r < 90 && b.g < 90;  // ground and crate in the shadows
        }
    EXPECT_LE(flatOff, kW * kH / 1000) << "flat faces differ";
    EXPECT_LE(sphereFar, 20);
    EXPECT_GT(shadowed, 300);
}

TEST_F(WindowRender, DynamicMeshesUploadAgainWhenChangedAndBlendByVertexAlpha) {
    CameraAt({0, 5, 0}, {90, 0, 0}, {0, 0, 0, 1});
    Shape(Primitives::Plane(20, 20), {0, 0, 0}, Paint("Unlit", {1, 1, 1, 1}));
    auto marks = std::make_shared<Mesh>("Marks");
    marks->MarkDynamic();
    const Vec3 quad[4] = {{-1, 0.02f, -1}, {1, 0.02f, -1}, {-1, 0.02f, 1}, {1, 0.02f, 1}};
    std::vector<Rgba32> colours(4, Rgba32{0, 0, 0, 127});
    const int triangles[6] = {0, 2, 1, 2, 3, 1};
    marks->SetVertices(quad);
    marks->SetTriangles(std::span<const int>(triangles));
    marks->SetColors(colours);
    marks->SetBounds({{0, 0, 0}, {5000, 5000, 5000}});
    SceneObject* skid = Shape(marks, {0, 0, 0}, Paint("VertexAlpha", {1, 1, 1, 1}));
    skid->GetComponent<MeshRenderer>()->castShadows = false;

    Texture first = Frame();
    Rgba32 marked = first.GetPixel(kW / 2, kH / 2);
    EXPECT_NEAR(marked.r, 128, 3);  // white under black at alpha 127/255
    EXPECT_EQ(first.GetPixel(5, 5), (Rgba32{255, 255, 255, 255}));

    Frame();
    EXPECT_EQ(window->Renderer().Stats().meshUploads, 0);
    colours.assign(4, Rgba32{0, 0, 0, 255});
    marks->SetColors(colours);
    Texture second = Frame();
    EXPECT_EQ(window->Renderer().Stats().meshUploads, 1);
    EXPECT_LE(second.GetPixel(kW / 2, kH / 2).r, 2);
}

TEST_F(WindowRender, RangesRewrittenInPlaceReachTheScreenAndTheRestStays) {
    CameraAt({0, 5, 0}, {90, 0, 0}, {0, 0, 0, 1});
    Shape(Primitives::Plane(20, 20), {0, 0, 0}, Paint("Unlit", {1, 1, 1, 1}));
    // Two quads side by side, left (x < 0) and right (x > 0), both black at full strength.
    auto marks = std::make_shared<Mesh>("Marks");
    marks->MarkDynamic();
    const Vec3 quads[8] = {{-2, 0.02f, -1}, {-0.2f, 0.02f, -1}, {-2, 0.02f, 1}, {-0.2f, 0.02f, 1},
                           {0.2f, 0.02f, -1}, {2, 0.02f, -1},   {0.2f, 0.02f, 1}, {2, 0.02f, 1}};
    const int triangles[12] = {0, 2, 1, 2, 3, 1, 4, 6, 5, 6, 7, 5};
    marks->SetVertices(quads);
    marks->SetTriangles(std::span<const int>(triangles));
    marks->SetColors(std::vector<Rgba32>(8, Rgba32{0, 0, 0, 255}));
    marks->SetBounds({{0, 0, 0}, {5000, 5000, 5000}});
    SceneObject* skid = Shape(marks, {0, 0, 0}, Paint("VertexAlpha", {1, 1, 1, 1}));
    skid->GetComponent<MeshRenderer>()->castShadows = false;
    Texture first = Frame();
    const int left = kW / 2 - kW / 8, right = kW / 2 + kW / 8;
    ASSERT_LE(first.GetPixel(left, kH / 2).r, 2);
    ASSERT_LE(first.GetPixel(right, kH / 2).r, 2);

    // The right quad fades out and moves up a little, in place.
    const Rgba32 clear[4] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    const Vec3 moved[4] = {{0.2f, 0.03f, -1}, {2, 0.03f, -1}, {0.2f, 0.03f, 1}, {2, 0.03f, 1}};
    ASSERT_TRUE(marks->UpdateVertices(4, moved, {}, {}, clear, {}));
    Texture second = Frame();
    EXPECT_EQ(window->Renderer().Stats().meshUploads, 1);
    EXPECT_EQ(window->Renderer().Stats().meshRangeUploads, 1);
    EXPECT_LE(second.GetPixel(left, kH / 2).r, 2) << "the left quad was not sent again and stays";
    EXPECT_EQ(second.GetPixel(right, kH / 2), (Rgba32{255, 255, 255, 255}));

    // Indices rewritten in place: the right quad's triangles now draw the left quad's corners.
    const int swap[6] = {0, 2, 1, 2, 3, 1};
    ASSERT_TRUE(marks->UpdateTriangles(6, swap));
    const std::vector<Rgba32> black(4, Rgba32{0, 0, 0, 255});
    ASSERT_TRUE(marks->UpdateVertices(4, std::span<const Vec3>(quads + 4, 4), {}, {}, black, {}));
    Texture third = Frame();
    EXPECT_EQ(window->Renderer().Stats().meshRangeUploads, 1);
    EXPECT_LE(third.GetPixel(left, kH / 2).r, 2);
    EXPECT_EQ(third.GetPixel(right, kH / 2), (Rgba32{255, 255, 255, 255})) << "no triangle names the right quad";
}

TEST_F(WindowRender, RingsUploadedByRangeDrawTheSamePictureAsWholeUploads) {
    // Two copies of a ring of quads, as the skid marks write it: one handed over by
    // the slots that changed (wrapping with the ring), one whole every frame. Drawn
    // in turn, they must give the same pixels, before and after the ring wraps.
    CameraAt({0, 8, 0}, {90, 0, 0}, {0, 0, 0, 1});
    Shape(Primitives::Plane(30, 30), {0, 0, 0}, Paint("Unlit", {1, 1, 1, 1}));
    constexpr int kSlots = 48;
    std::vector<Vec3> v(kSlots * 4);
    std::vector<Rgba32> c(kSlots * 4);
    std::vector<int> t(kSlots * 6);
    auto ranged = std::make_shared<Mesh>("Ranged"), whole = std::make_shared<Mesh>("Whole");
    for (auto* m : {ranged.get(), whole.get()}) {
        m->MarkDynamic();
        m->SetVertices(v);
        m->SetColors(c);
        m->SetTriangles(std::span<const int>(t));
        m->SetBounds({{0, 0, 0}, {5000, 5000, 5000}});
    }
    SceneObject* a = Shape(ranged, {0, 0, 0}, Paint("VertexAlpha", {1, 1, 1, 1}));
    SceneObject* b = Shape(whole, {0, 0, 0}, Paint("VertexAlpha", {1, 1, 1, 1}));
    a->GetComponent<MeshRenderer>()->castShadows = b->GetComponent<MeshRenderer>()->castShadows = false;

    int next = 0;
    for (int frame = 0; frame < 20; ++frame) {
        const int first = next;
        for (int q = 0; q < 3; ++q, next = (next + 1) % kSlots) {
            // A quad on a spiral, fading with its age.
            const float angle = 0.35f * static_cast<float>(frame * 3 + q), r = 0.5f + 0.06f * static_cast<float>(frame * 3 + q);
            const Vec3 at{r * std::cos(angle), 0.02f, r * std::sin(angle)}, side{0.15f, 0, 0}, ahead{0, 0, 0.3f};
            const Vec3 corners[4] = {at + side, at - side, at + side + ahead, at - side + ahead};
            for (int i = 0; i < 4; ++i) {
                v[next * 4 + i] = corners[i];
                c[next * 4 + i] = {0, 0, 0, static_cast<std::uint8_t>(60 + 9 * q + frame * 8)};
            }
            const int quad[6] = {0, 2, 1, 2, 3, 1};
            for (int i = 0; i < 6; ++i) t[next * 6 + i] = next * 4 + quad[i];
        }
        const int head = std::min(3, kSlots - first);
        for (auto [from, count] : {std::pair{first, head}, std::pair{0, 3 - head}}) {
            if (count == 0) continue;
            ASSERT_TRUE(ranged->UpdateVertices(from * 4, std::span<const Vec3>(v).subspan(from * 4, count * 4), {}, {},
                                               std::span<const Rgba32>(c).subspan(from * 4, count * 4), {}));
            ASSERT_TRUE(ranged->UpdateTriangles(from * 6, std::span<const int>(t).subspan(from * 6, count * 6)));
        }
        whole->SetVertices(v);
        whole->SetColors(c);
        whole->SetTriangles(std::span<const int>(t));

        b->SetActive(false);
        Texture byRange = Frame();
        if (frame > 0) EXPECT_EQ(window->Renderer().Stats().meshRangeUploads, 1) << frame;
        b->SetActive(true);
        a->SetActive(false);
        Texture byWhole = Frame();
        a->SetActive(true);
        int differ = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) differ += !(byRange.GetPixel(x, y) == byWhole.GetPixel(x, y));
        EXPECT_EQ(differ, 0) << "frame " << frame;
    }
    EXPECT_LT(next, 20) << "the ring wrapped";
}

TEST_F(WindowRender, ShadowsDarkenTheGroundBehindABoxOnlyAtQualityOne) {
    // Looking straight down (+z is up on the screen); the light comes down at 45
    // degrees towards +z, so a flat box 3 units up throws its shadow 3 units on.
    CameraAt({0, 12, 0}, {90, 0, 0}, {0, 0, 0, 1});
    SunFrom({45, 0, 0});
    Shape(Primitives::Plane(40, 40), {0, 0, 0}, Paint("Diffuse", {1, 1, 1, 1}));
    SceneObject* slab = Shape(Primitives::Box({2, 0.2f, 2}), {0, 3, 0}, Paint("Diffuse", {1, 1, 1, 1}));
    slab->GetComponent<MeshRenderer>()->receiveShadows = false;
    const float pixelsPerUnit = (kH / 2.0f) / (12 * std::tan(30 * kDeg2Rad));
    const int shadowY = kH / 2 + static_cast<int>(3 * pixelsPerUnit);
    const int openY = kH / 2 - static_cast<int>(3 * pixelsPerUnit);

    RenderSettings::SetQualityLevel(1);
    RenderSettings::SetShadowDistance(90);
    // The soft lookup and the single comparison find the same shadow.
    for (int taps : {4, 1}) {
        SCOPED_TRACE(taps);
        std::string error;
        ASSERT_TRUE(window->Renderer().SetShadowTaps(taps, error)) << error;
        Texture shadowed = Frame(2);
        Rgba32 under = shadowed.GetPixel(kW / 2, shadowY);
        Rgba32 open = shadowed.GetPixel(kW / 2, openY);
        EXPECT_GT(open.r, 200);
        EXPECT_LT(under.r, 110) << "open ground " << int(open.r);
    }
    std::string error;
    EXPECT_FALSE(window->Renderer().SetShadowTaps(2, error));
    EXPECT_EQ(window->Renderer().ShadowTaps(), 1);

    RenderSettings::SetQualityLevel(0);
    Texture flat = Frame(2);
    EXPECT_NEAR(flat.GetPixel(kW / 2, shadowY).r, flat.GetPixel(kW / 2, openY).r, 3);
    RenderSettings::SetQualityLevel(1);
    RenderSettings::SetShadowDistance(0);
    Texture none = Frame(2);
    EXPECT_NEAR(none.GetPixel(kW / 2, shadowY).r, none.GetPixel(kW / 2, openY).r, 3);
}

// Casters that hold still are kept in a map of their own and only those that move
// are drawn each frame: the shadows are the very ones drawing every caster gives,
// as a caster moves, goes away and as the camera (and so the light's fit) moves.
TEST_F(WindowRender, KeptStillCastersGiveTheShadowsOfDrawingEveryCaster) {
    SceneObject* camera = CameraAt({0, 12, 0}, {90, 0, 0}, {0, 0, 0, 1});
    SunFrom({45, 0, 0});
    Shape(Primitives::Plane(40, 40), {0, 0, 0}, Paint("Diffuse", {1, 1, 1, 1}));
    Shape(Primitives::Box({1, 0.2f, 1}), {-3, 3, 0}, Paint("Diffuse", {1, 1, 1, 1}));
    SceneObject* mover = Shape(Primitives::Box({1, 0.2f, 1}), {2, 2, -2}, Paint("Diffuse", {1, 1, 1, 1}));
    RenderSettings::SetQualityLevel(1);
    RenderSettings::SetShadowDistance(90);
    GlRenderer& renderer = window->Renderer();

    struct Step {
        const char* what;
        Vec3 moverAt;
        bool moverShown;
        float cameraX;
        bool kept;  // the still map is kept this frame
        int drawn;  // casters drawn this frame (of the ground, a box and the mover)
    };
    const Step steps[] = {
        {"first frame: nothing is known to hold still", {2, 2, -2}, true, 0, false, 3},
        {"all held still: drawn into the still map", {2, 2, -2}, true, 0, false, 3},
        {"the still map kept, nothing drawn", {2, 2, -2}, true, 0, true, 0},
        {"the mover moves: the still map drawn without it, it over the copy", {2, 2, -1}, true, 0, false, 3},
        {"it moves on: it alone is drawn", {2, 2, 0}, true, 0, true, 1},
        {"it goes away", {2, 2, 0}, false, 0, true, 0},
        {"the camera moves: a new fit", {2, 2, 0}, false, 0.5f, false, 2},
    };
    auto pictures = [&](bool keep) {
        renderer.SetShadowMapKeeping(keep);
        std::vector<Texture> out;
        for (const Step& s : steps) {
            SCOPED_TRACE(s.what);
            mover->transform.SetPosition(s.moverAt);
            mover->SetActive(s.moverShown);
            camera->transform.SetPosition({s.cameraX, 12, 0});
            out.push_back(Frame(1));
            if (keep) {
                EXPECT_EQ(renderer.Stats().shadowMapKept, s.kept);
                EXPECT_EQ(renderer.Stats().shadowCastersDrawn, s.drawn);
            }
        }
        return out;
    };
    const std::vector<Texture> whole = pictures(false), kept = pictures(true);
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(steps[i].what);
        int differing = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) differing += !(whole[i].GetPixel(x, y) == kept[i].GetPixel(x, y));
        EXPECT_EQ(differing, 0);
    }
    // The mover at (2, 2, 0) throws its shadow 2 units on in +z: there while it
    // is there, gone with it.
    const float pixelsPerUnit = (kH / 2.0f) / (12 * std::tan(30 * kDeg2Rad));
    const int x = kW / 2 + static_cast<int>(2 * pixelsPerUnit), y = kH / 2 + static_cast<int>(2 * pixelsPerUnit);
    EXPECT_LT(whole[4].GetPixel(x, y).r, 110);
    EXPECT_GT(whole[5].GetPixel(x, y).r, 200);
}

TEST_F(WindowRender, ParticlesDrawAsBillboards) {
    CameraAt({0, 0, -5}, {0, 0, 0}, {0, 0, 0, 1});
    SceneObject* fire = world.CreateObject("Fire");
    auto* ps = fire->AddComponent<ParticleSystem>();
    ps->emissionRate = 0;
    ps->startSpeed = 0;
    ps->startSize = 2;
    ps->startLifetime = 10;
    ps->startColor = {1, 0.5f, 0, 1};
    ps->material = Paint("ParticleAdditive", {1, 1, 1, 1});
    ps->Emit(1);
    Texture t = Frame();
    Rgba32 centre = t.GetPixel(kW / 2, kH / 2);
    EXPECT_GT(centre.r, 200);
    EXPECT_NEAR(centre.g, centre.r / 2, 12);
    EXPECT_EQ(t.GetPixel(5, 5).r, 0);
    EXPECT_EQ(window->Renderer().Stats().particles, 1);
}

TEST_F(WindowRender, ScreenQuadsDrawOnTopInOrderWithTexturesAndClipping) {
    CameraAt({0, 0, -5}, {0, 0, 0}, {0, 0, 0, 1});
    Shape(Primitives::Box({3, 3, 3}), {0, 0, 0}, Paint("Unlit", {0, 0, 1, 1}));
    Texture checker(2, 1);
    checker.SetPixel(0, 0, {255, 255, 0, 255});
    checker.SetPixel(1, 0, {0, 255, 255, 255});

    world.Step(1.0f / 60);
    ScreenQuads& q = ScreenQuads::Frame();
    q.AddRect({100, 80, 100, 80}, {1, 0, 0, 1});
    q.AddRect({150, 120, 100, 80}, {0, 1, 0, 0.5f});  // over the red, half transparent
    q.AddImage({0, 0, 40, 20}, &checker);
    ScreenQuad clipped;
    clipped.rect = {260, 0, 60, 60};
    clipped.color = {1, 1, 1, 1};
    clipped.clip = {260, 0, 30, 60};  // only the left half survives
    q.Add(clipped);
    window->RenderScene(world);
    window->RenderOverlay();
    Texture t;
    ASSERT_TRUE(window->Capture(t));
    window->Present();

    EXPECT_EQ(t.GetPixel(120, 100), (Rgba32{255, 0, 0, 255}));
    Rgba32 overlap = t.GetPixel(170, 140);
    EXPECT_NEAR(overlap.r, 128, 2);
    EXPECT_NEAR(overlap.g, 128, 2);
    Rgba32 overBox = t.GetPixel(220, 190);
    EXPECT_NEAR(overBox.g, 128, 2);
    EXPECT_NEAR(overBox.b, 127, 2);
    EXPECT_EQ(t.GetPixel(5, 10), (Rgba32{255, 255, 0, 255}));
    EXPECT_EQ(t.GetPixel(35, 10), (Rgba32{0, 255, 255, 255}));
    EXPECT_EQ(t.GetPixel(270, 30), (Rgba32{255, 255, 255, 255}));
    EXPECT_EQ(t.GetPixel(305, 30), (Rgba32{0, 0, 0, 255}));
    EXPECT_EQ(q.Size(), 0u);  // drawn and cleared
}

// A clear quad (the steering halves, hit by the pointer but not seen) changes no
// pixel: it is not rasterised at all, and what lies under it stays as it was.
TEST_F(WindowRender, ClearScreenQuadsCostNoPixelsAndChangeNothing) {
    CameraAt({0, 0, -5}, {0, 0, 0}, {0, 0, 0, 1});
    Shape(Primitives::Box({3, 3, 3}), {0, 0, 0}, Paint("Unlit", {0, 0, 1, 1}));
    world.Step(1.0f / 60);
    ScreenQuads& q = ScreenQuads::Frame();
    q.AddRect({0, 0, kW / 2.0f, kH}, {1, 1, 1, 0});
    q.AddRect({kW / 2.0f, 0, kW / 2.0f, kH}, {1, 0, 0, 0});
    q.AddRect({10, 10, 20, 20}, {0, 1, 0, 1});
    window->RenderScene(world);
    window->RenderOverlay();
    Texture t;
    ASSERT_TRUE(window->Capture(t));
    window->Present();
    EXPECT_EQ(window->Renderer().Stats().screenQuads, 3);
    EXPECT_EQ(window->Renderer().Stats().screenQuadsDrawn, 1);
    EXPECT_EQ(t.GetPixel(kW / 2, kH / 2), (Rgba32{0, 0, 255, 255}));
    EXPECT_EQ(t.GetPixel(3, kH - 3), (Rgba32{0, 0, 0, 255}));
    EXPECT_EQ(t.GetPixel(15, 15), (Rgba32{0, 255, 0, 255}));
}

// On software GL a HUD that holds still is laid down from a layer of its own after
// its first frame: the picture is the one drawing the quads gives, to within
// rounding, and a quad that moves or a texture that changes is drawn anew at once.
TEST_F(WindowRender, AHudHeldStillComesFromItsLayerAsItWasDrawnUntilItChanges) {
    if (!window->Renderer().HudLayer()) GTEST_SKIP() << "a GPU draws here: no HUD layer";
    CameraAt({0, 0, -5}, {0, 0, 0}, {0.2f, 0.3f, 0.4f, 1});
    Shape(Primitives::Box({3, 3, 3}), {0, 0, 0}, Paint("Unlit", {0.9f, 0.6f, 0.1f, 1}));
    Texture image(2, 2, {255, 255, 255, 255});
    image.SetPixel(0, 0, {255, 0, 0, 200});
    image.SetPixel(1, 1, {0, 0, 255, 90});
    auto frame = [&](float barX) {
        world.Step(1.0f / 60);
        ScreenQuads& q = ScreenQuads::Frame();
        q.AddRect({20, 20, 120, 60}, {0, 0, 0, 0.5f});
        q.AddRect({60, 40, 120, 60}, {1, 1, 1, 0.35f});  // over the panel and the scene
        q.AddImage({200, 150, 80, 60}, &image, {1, 1, 1, 0.8f});
        ScreenQuad& turned = q.AddNew();
        turned.rect = {barX, 120, 50, 14};
        turned.color = {0, 1, 0, 0.6f};
        turned.rotation = 30;
        ScreenQuad& clipped = q.AddNew();
        clipped.rect = {250, 20, 60, 60};
        clipped.color = {1, 0, 1, 0.7f};
        clipped.clip = {250, 20, 30, 60};
        window->RenderScene(world);
        window->RenderOverlay();
        Texture t;
        EXPECT_TRUE(window->Capture(t));
        window->Present();
        return t;
    };
    auto maxDifference = [](const Texture& a, const Texture& b) {
        int worst = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const Rgba32 p = a.GetPixel(x, y), r = b.GetPixel(x, y);
                worst = std::max({worst, std::abs(p.r - r.r), std::abs(p.g - r.g), std::abs(p.b - r.b)});
            }
        return worst;
    };

    const Texture drawn = frame(100);
    EXPECT_FALSE(window->Renderer().Stats().screenQuadsFromLayer) << "a new HUD is drawn";
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const Texture laid = frame(100);
        EXPECT_TRUE(window->Renderer().Stats().screenQuadsFromLayer);
        EXPECT_LE(maxDifference(drawn, laid), 2);
    }
    EXPECT_GE(window->Renderer().HudLayerBoxes(), 2);
    EXPECT_EQ(window->Renderer().Stats().screenQuadsDrawn, 5);

    const Texture moved = frame(160);
    EXPECT_FALSE(window->Renderer().Stats().screenQuadsFromLayer) << "a quad moved";
    EXPECT_GT(maxDifference(drawn, moved), 50);

    image.SetPixel(0, 0, {0, 255, 0, 255});
    const Texture repainted = frame(160);
    EXPECT_FALSE(window->Renderer().Stats().screenQuadsFromLayer) << "a texture changed";
    const Rgba32 corner = repainted.GetPixel(210, 160);
    EXPECT_GT(corner.g, 150);
    EXPECT_LT(corner.r, 100);
    EXPECT_LE(maxDifference(repainted, frame(160)), 2) << "laid down from the layer again";
    EXPECT_TRUE(window->Renderer().Stats().screenQuadsFromLayer);
}

// A glyph atlas's GPU copy keeps only its alpha; drawn, it must look as the full
// copy does, tinted like any image, and follow the atlas as glyphs are added.
TEST_F(WindowRender, AnAtlasKeptAsAlphaAloneDrawsAsTheFullTexture) {
    CameraAt({0, 0, -5}, {0, 0, 0}, {0.2f, 0.3f, 0.4f, 1});  // the same background under both
    Texture full(3, 2, {255, 255, 255, 0}), alphaOnly(3, 2, {255, 255, 255, 0});
    alphaOnly.SetWhiteWithAlpha(true);
    const std::uint8_t alphas[6] = {0, 40, 90, 140, 200, 255};
    auto paint = [&](int shift) {
        for (Texture* t : {&full, &alphaOnly})
            for (int i = 0; i < 6; ++i) t->SetPixel(i % 3, i / 3, {255, 255, 255, alphas[(i + shift) % 6]});
    };
    for (int shift : {0, 2}) {
        SCOPED_TRACE(shift);
        paint(shift);
        world.Step(1.0f / 60);
        ScreenQuads& q = ScreenQuads::Frame();
        q.AddImage({0, 0, 150, 100}, &full, {1, 0.5f, 0.25f, 1});
        q.AddImage({160, 0, 150, 100}, &alphaOnly, {1, 0.5f, 0.25f, 1});
        window->RenderScene(world);
        window->RenderOverlay();
        Texture t;
        ASSERT_TRUE(window->Capture(t));
        window->Present();
        int differing = 0, varied = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 150; ++x) {
                differing += !(t.GetPixel(x, y) == t.GetPixel(x + 160, y));
                varied += !(t.GetPixel(x, y) == t.GetPixel(0, 0));
            }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(varied, 5000);  // a picture, not one colour
    }
}

TEST_F(WindowRender, ScreenQuadsTurnAndCutTheirRadialFillOnTheGpu) {
    CameraAt({0, 0, -5}, {0, 0, 0}, {0, 0, 0, 1});
    world.Step(1.0f / 60);
    ScreenQuads& q = ScreenQuads::Frame();
    // A quarter of a turn clockwise from the bottom: the lower-left quadrant.
    ScreenQuad timer;
    timer.rect = {20, 60, 120, 120};
    timer.radialFill = 0.25f;
    timer.fillStart = -90;
    q.Add(timer);
    // A square turned 45 degrees: a diamond, its corners on the axes.
    ScreenQuad turned;
    turned.rect = {200, 80, 80, 80};
    turned.rotation = 45;
    turned.color = {0, 1, 0, 1};
    q.Add(turned);
    window->RenderScene(world);
    window->RenderOverlay();
    Texture t;
    ASSERT_TRUE(window->Capture(t));
    window->Present();

    const Vec2 box[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}};
    for (Vec2 p : box) {
        const int x = static_cast<int>(80 + p.x * 60), y = static_cast<int>(120 + p.y * 60);
        const bool drawn = t.GetPixel(x, y).r > 200;
        EXPECT_EQ(drawn, InRadialFill(p, 0.25f, -90, true)) << "as the CPU rule says, at " << p.x << ", " << p.y;
    }
    EXPECT_GT(t.GetPixel(80 - 40, 120 - 5).r, 200) << "left of the centre, just below it";
    EXPECT_EQ(t.GetPixel(80 - 5, 120 + 40).r, 0) << "above the centre";
    EXPECT_EQ(t.GetPixel(240, 120 + 52).g, 255) << "the diamond reaches above the square's edge";
    EXPECT_EQ(t.GetPixel(240 - 38, 120 + 38).g, 0) << "and leaves the square's corner empty";
}

TEST_F(WindowRender, SnapshotsPictureTheObjectAloneOnItsBackgroundAndPutNothingOut) {
    CameraAt({0, 0, -5}, {0, 0, 0}, {0, 0, 0, 1});
    Shape(Primitives::Box({50, 50, 1}), {0, 0, 10}, Paint("Unlit", {0, 1, 0, 1}));  // a wall the picture must not show
    SceneObject* car = Shape(Primitives::Box({2, 1, 4}), {50, 0, 0}, Paint("Unlit", {1, 0.5f, 0, 1}));
    SceneObject* wheel = Shape(Primitives::Cylinder(0.5f, 0.3f), {3, 0, 0}, Paint("Unlit", {0, 0, 1, 1}));
    wheel->SetParent(car, false);
    SceneObject* hidden = Shape(Primitives::Box({10, 10, 10}), {0, 0, 0}, Paint("Unlit", {1, 1, 1, 1}));
    hidden->SetParent(car, false);
    hidden->SetActive(false);
    car->SetActive(false);  // preview cars are often hidden; the picture still shows them

    ObjectSnapshot booth;
    auto picture = booth.Take(*car, {0, 0, 0, 0}, {0, 0, 4}, Quat::Identity(), {1, 1, 1}, 64, 64);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->GetPixel(32, 32), (Rgba32{255, 128, 0, 255}));
    EXPECT_EQ(picture->GetPixel(1, 1), (Rgba32{0, 0, 0, 0}));  // background alpha kept
    int wheelPixels = 0;
    for (Rgba32 p : picture->Pixels()) wheelPixels += p.b == 255 && p.r == 0;
    EXPECT_GT(wheelPixels, 0);
    EXPECT_EQ(car->transform.Position(), (Vec3{50, 0, 0}));
    EXPECT_FALSE(car->ActiveSelf());

    // The frame after a picture is drawn as if none was taken.
    Texture t = Frame();
    EXPECT_EQ(t.GetPixel(kW / 2, kH / 2), (Rgba32{0, 255, 0, 255}));
}

TEST_F(WindowRender, SnapshotsOfChangingSizesAreLitByTheScenesLight) {
    CameraAt({0, 0, -5}, {0, 0, 0});
    SceneObject* sun = SunFrom({0, 0, 0}, false);  // shining along +z: onto the side the picture sees
    SceneObject* ball = Shape(Primitives::Sphere(0.5f, 24, 16), {40, 0, 0}, Paint("Diffuse", {1, 1, 1, 1}));
    ObjectSnapshot booth;
    booth.distance = 3;
    auto centre = [](const Texture& t) { return t.GetPixel(t.Width() / 2, t.Height() / 2); };
    auto lit = booth.Take(*ball, {0, 0, 0, 0}, {}, Quat::Identity(), {1, 1, 1}, 64, 64);
    ASSERT_TRUE(lit);
    sun->transform.SetEulerAngles({0, 180, 0});  // from behind: only the ambient light is left
    auto dark = booth.Take(*ball, {0, 0, 0, 0}, {}, Quat::Identity(), {1, 1, 1}, 32, 48);
    auto again = booth.Take(*ball, {0, 0, 0, 0}, {}, Quat::Identity(), {1, 1, 1}, 64, 64);
    ASSERT_TRUE(dark && again);
    EXPECT_EQ(dark->Width(), 32);
    EXPECT_EQ(dark->Height(), 48);
    EXPECT_EQ(centre(*lit).a, 255);
    EXPECT_EQ(centre(*dark).a, 255) << "a smaller picture still shows the object in its middle";
    EXPECT_GT(centre(*lit).r, centre(*dark).r + 80) << "the light's side is the bright one";
    EXPECT_EQ(centre(*again).r, centre(*dark).r) << "back at the first size, the same light gives the same shade";
    EXPECT_EQ(again->GetPixel(0, 0).a, 0);
}

TEST(SceneSizeWithinBudget, KeepsTheWindowsShapeAndNeverPassesTheBudget) {
    struct Case { int w, h; long long budget; int sceneW, sceneH; };
    const Case cases[] = {
        {1920, 1080, 960 * 540, 960, 540},   // halves
        {1280, 720, 960 * 540, 960, 540},    // three quarters
        {960, 540, 960 * 540, 960, 540},     // at the budget: the window's own
        {800, 600, 960 * 540, 800, 600},     // under it
        {1920, 1080, 0, 1920, 1080},         // no budget
        {3000, 10, 100, 100, 1},             // a sliver keeps a pixel of height
        {0, 720, 960 * 540, 0, 0},           // no window
    };
    for (const Case& c : cases) {
        const SceneSize s = SceneSizeWithin(c.w, c.h, c.budget);
        EXPECT_EQ(s.width, c.sceneW) << c.w << "x" << c.h << " in " << c.budget;
        EXPECT_EQ(s.height, c.sceneH) << c.w << "x" << c.h << " in " << c.budget;
        if (c.budget > 0 && c.w > 0) EXPECT_LE(static_cast<long long>(s.width) * s.height, std::max(c.budget, 1LL));
    }
}

TEST(SceneSizeWithinBudget, HalvesWhereTheyFitAndHoldMostOfTheBudget) {
    struct Case { int w, h; long long budget; int sceneW, sceneH; };
    const Case cases[] = {
        {1920, 1080, 960 * 540, 960, 540},  // the halves are the budget
        {1280, 720, 960 * 540, 640, 360},   // not filtered at three quarters
        {1366, 768, 960 * 540, 683, 384},
        {1100, 600, 960 * 540, 974, 531},   // halves under two fifths of it: as without
        {1281, 720, 960 * 540, 960, 539},   // no whole halves across
        {2560, 1440, 960 * 540, 960, 540},  // halves past the budget
        {960, 540, 960 * 540, 960, 540},    // within it: the window's own
        {1280, 720, 0, 1280, 720},          // no budget
    };
    for (const Case& c : cases) {
        const SceneSize s = SceneSizeWithin(c.w, c.h, c.budget, true);
        EXPECT_EQ(s.width, c.sceneW) << c.w << "x" << c.h << " in " << c.budget;
        EXPECT_EQ(s.height, c.sceneH) << c.w << "x" << c.h << " in " << c.budget;
    }
}

TEST(SceneSizeWithinBudget, AWholeScaleIsTheSameWholeNumberOnBothSides) {
    struct Case { SceneSize scene; int w, h, scale; };
    const Case cases[] = {
        {{960, 540}, 1920, 1080, 2},
        {{960, 540}, 2880, 1620, 3},
        {{960, 540}, 1280, 720, 0},   // three quarters: no whole scale
        {{960, 540}, 960, 540, 0},    // the window's own size: nothing to stretch
        {{960, 540}, 1920, 1620, 0},  // twice across, three times down
        {{960, 539}, 1920, 1080, 0},  // a row short
        {{0, 0}, 1920, 1080, 0},
        {{960, 540}, 0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WholeScale(c.scene, c.w, c.h), c.scale)
            << c.scene.width << "x" << c.scene.height << " in " << c.w << "x" << c.h;
}

// At a whole scale with whole-pixel blocks on, each scene pixel fills its 2x2 block
// of window pixels; filtered, the box's edges blend across the blocks.
TEST_F(WindowRender, AtAWholeScaleEachScenePixelFillsItsBlock) {
    CameraAt({0, 0, -5}, {0, 0, 0}, {0, 0, 0, 1});
    Shape(Primitives::Box({2, 2, 2}), {0, 0, 0}, Paint("Unlit", {0, 0, 1, 1}))->transform.SetRotation(Quat::Euler({0, 0, 30}));
    window->Renderer().SetScenePixelBudget(kW * kH / 4);
    auto mixedBlocks = [&](bool blocks) {
        window->Renderer().SetWholePixelBlocks(blocks);
        world.Step(1.0f / 60);
        Texture t;
        window->RenderScene(world);
        EXPECT_TRUE(window->Capture(t));
        window->Present();
        EXPECT_EQ(window->Renderer().LastSceneSize().width, kW / 2);
        int mixed = 0;
        for (int y = 0; y + 1 < kH; y += 2)
            for (int x = 0; x + 1 < kW; x += 2) {
                const Rgba32 p = t.GetPixel(x, y);
                mixed += !(t.GetPixel(x + 1, y) == p && t.GetPixel(x, y + 1) == p && t.GetPixel(x + 1, y + 1) == p);
            }
        return mixed;
    };
    EXPECT_GT(mixedBlocks(false), 20) << "filtered, the turned box's edges blend";
    EXPECT_EQ(mixedBlocks(true), 0);
    window->Renderer().SetWholePixelBlocks(false);
}

// The scene drawn at a quarter of the window's pixels is stretched over all of it:
// the box stands where it stood at full size, and the overlay keeps the window's
// own pixels (a one-pixel line stays one pixel wide).
TEST_F(WindowRender, ASceneHeldToFewerPixelsFillsTheWindowAndTheOverlayStaysSharp) {
    CameraAt({0, 0, -5}, {0, 0, 0}, {0, 0, 0, 1});
    Shape(Primitives::Box({2, 2, 2}), {0, 0, 0}, Paint("Unlit", {0, 0, 1, 1}));
    auto frame = [&] {
        world.Step(1.0f / 60);
        ScreenQuads::Frame().AddRect({100, 20, 1, 200}, {1, 1, 1, 1});
        Texture t;
        window->RenderScene(world);
        window->RenderOverlay();
        EXPECT_TRUE(window->Capture(t));
        window->Present();
        return t;
    };
    auto boxPixels = [](const Texture& t) {
        int n = 0;
        for (Rgba32 p : t.Pixels()) n += p.b > 128 && p.r < 64;
        return n;
    };
    const Texture full = frame();
    EXPECT_EQ(window->Renderer().LastSceneSize().width, kW);

    window->Renderer().SetScenePixelBudget(kW * kH / 4);
    const Texture reduced = frame();
    EXPECT_EQ(window->Renderer().LastSceneSize().width, kW / 2);
    EXPECT_EQ(window->Renderer().LastSceneSize().height, kH / 2);
    EXPECT_EQ(reduced.GetPixel(kW / 2, kH / 2), (Rgba32{0, 0, 255, 255}));
    EXPECT_EQ(reduced.GetPixel(3, 3), (Rgba32{0, 0, 0, 255}));
    EXPECT_NEAR(boxPixels(reduced), boxPixels(full), boxPixels(full) / 20);
    // The line over the black background: its own column only.
    EXPECT_EQ(reduced.GetPixel(100, 30), (Rgba32{255, 255, 255, 255}));
    EXPECT_EQ(reduced.GetPixel(99, 30), (Rgba32{0, 0, 0, 255}));
    EXPECT_EQ(reduced.GetPixel(101, 30), (Rgba32{0, 0, 0, 255}));
}

// Where the GL rasterises on the CPU the quality step is on: slow frames take the
// shadow map down (a window this small has no room to draw the scene smaller), a
// fixed picture (screenshots, benchmarks) gets the best level back, and a window
// made without the step never takes one.
TEST_F(WindowRender, SlowFramesStepTheShadowsDownOnSoftwareGlAndAFixedPictureHasTheBest) {
    if (!IsSoftwareRendererName(window->RendererName())) GTEST_SKIP() << "a GPU draws here: the step is off";
    ASSERT_TRUE(window->Quality().On());
    EXPECT_EQ(window->Quality().Step().Steps(), 3) << "no scene scale under a 240-pixel floor";
    CameraAt({0, 0, -5}, {0, 0, 0});
    for (int i = 0; i < 100 && window->Renderer().ShadowMapSize() == 1024; ++i) {
        window->DrawFrame(world);
        usleep(40000);  // 25 frames a second against a budget of 60
    }
    EXPECT_EQ(window->Renderer().ShadowMapSize(), 512);
    window->SetQualityStep(false);
    EXPECT_EQ(window->Renderer().ShadowMapSize(), 1024);
    EXPECT_EQ(window->Renderer().ScenePixelBudget(), 960 * 540);

    window.reset();
    WindowOptions options;
    options.width = kW;
    options.height = kH;
    options.msaaSamples = 0;
    options.allowOffscreen = true;
    options.qualityStepOnSoftwareGl = false;
    std::string error;
    window = Window::Create(options, error);
    ASSERT_TRUE(window) << error;
    window->SetQualityStep(true);
    EXPECT_FALSE(window->Quality().On());
}
