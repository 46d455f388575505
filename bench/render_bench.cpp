// Frame time at 1280x720 of a level-sized scene: 300 boxes in four materials, a
// shadowing light and a 4096-vertex skid-mark mesh rewritten every frame, vsync and
// limiter off, without and with 4x MSAA. Counters: median_ms, p95_ms, cpu_ms (CPU
// time a frame across all threads, median), draw_calls.
// Runs under xvfb-run -a or on SDL's offscreen driver; DL_BENCH_SHOT=f.png keeps a picture.
// Also the skid-mark mesh's upload to GL after a drifting frame, whole or by the
// ranges the frame rewrote.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/FrameCapture.h"
#include "engine/render/gl/GlMeshCache.h"
#include "engine/render/gl/Window.h"

namespace {
using namespace dl;

// Each call makes a separate material, so objects share one only when the caller passes the same
// pointer to several of them, as the boxes do below.
std::shared_ptr<Material> Paint(const char* shader, Color c) {
    auto m = std::make_shared<Material>(Shader::Find(shader));
    m->SetMainColor(c);
    return m;
}

// The mesh and material are shared, not copied: 300 boxes made from one box pointer all refer to
// the same Mesh. The returned pointer is for further setup only; the object was created in the
// world.
SceneObject* Shape(World& world, std::shared_ptr<Mesh> mesh, Vec3 at, std::shared_ptr<Material> material) {
    SceneObject* o = world.CreateObject("Shape");
    o->transform.SetPosition(at);
    o->AddComponent<MeshFilter>()->SetMesh(std::move(mesh));
    o->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(material));
    return o;
}

// The skid-mark mesh as the effect fills it: 1024 quads, a few rewritten a frame.
struct Marks {
    // Slot k owns vertices 4k to 4k+3 and indices 6k to 6k+5, which is where 4096 and 6144 come
    // from for 1024 slots. Changing the slot count means changing all the array sizes and each
    // 1024 below together.
    std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>("Skidmarks");
    std::vector<Vec3> vertices = std::vector<Vec3>(4096);
    std::vector<Vec3> normals = std::vector<Vec3>(4096, Vec3{0, 1, 0});
    std::vector<Vec4> tangents = std::vector<Vec4>(4096, Vec4{1, 0, 0, 1});
    std::vector<Rgba32> colors = std::vector<Rgba32>(4096, Rgba32{0, 0, 0, 127});
    std::vector<Vec2> uvs = std::vector<Vec2>(4096);
    std::vector<int> triangles = std::vector<int>(6144);
    // Counts quads written since construction and isn't wrapped itself; users take it modulo 1024
    // to get the slot.
    int next = 0;

    Marks() {
        mesh->MarkDynamic();
        for (int k = 0; k < 1024; ++k) Write(k);
        Upload();
        // Set by hand, far larger than the 14-unit circle, so the bounds hold whichever slots are
        // rewritten.
        mesh->SetBounds({{0, 0, 0}, {5000, 5000, 5000}});
    }
    // Fills one slot from k alone. Rewriting a slot therefore stores the values it already had:
    // the work is repeated but the shape stays the same.
    void Write(int k) {
        // A circle of track around the level's centre.
        float a0 = static_cast<float>(k) * 0.02f, a1 = a0 + 0.02f;
        // Centre (0, 20), radius 14, lifted 0.02 above the ground plane. A step of 0.02 radians
        // closes the circle after about 314 slots, so the 1024 slots lap it a little over three
        // times.
        Vec3 p0{std::sin(a0) * 14, 0.02f, std::cos(a0) * 14 + 20}, p1{std::sin(a1) * 14, 0.02f, std::cos(a1) * 14 + 20};
        // Points outward from the centre, making the strip 0.4 wide. For k = 0, p0 is (0, 0.02,
        // 34) and the first two corners lie at z = 34.2 and 33.8.
        Vec3 side{std::sin(a0) * 0.2f, 0, std::cos(a0) * 0.2f};
        vertices[4 * k] = p0 + side;
        vertices[4 * k + 1] = p0 - side;
        vertices[4 * k + 2] = p1 + side;
        vertices[4 * k + 3] = p1 - side;
        // Two triangles sharing the edge between corners 4k+2 and 4k+1. Slot 1 gives 4, 6, 5 and
        // 6, 7, 5, stored at indices 6 to 11.
        const int q[6] = {4 * k, 4 * k + 2, 4 * k + 1, 4 * k + 2, 4 * k + 3, 4 * k + 1};
        for (int i = 0; i < 6; ++i) triangles[6 * k + i] = q[i];
        uvs[4 * k + 1] = {1, 0};
        uvs[4 * k + 2] = {0, 1};
        uvs[4 * k + 3] = {1, 1};
    }
    // Passes the whole arrays to the mesh however few slots changed; this is the full-cost path
    // that the ranged update is measured against.
    void Upload() {
        mesh->SetVertices(vertices);
        mesh->SetNormals(normals);
        mesh->SetTangents(tangents);
        mesh->SetTriangles(std::span<const int>(triangles));
        mesh->SetColors(colors);
        mesh->SetUvs(uvs);
    }
    void Frame() {
        for (int i = 0; i < 4; ++i) Write(next++ % 1024);  // four wheels
        Upload();
    }
};

void BM_LevelFrame(benchmark::State& state) {
    // Must run before the window is created, since SDL reads the variable when it picks its video
    // driver. An existing display or an explicit driver choice is left alone.
    if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    Log::SetEchoToStderr(false);
    RegisterRenderComponents();
    World world;
    WindowOptions options;
    options.width = 1280;
    options.height = 720;
    options.vsync = false;
    options.msaaSamples = static_cast<int>(state.range(0));
    options.msaaOnSoftwareGl = true;  // measure what was asked for
    options.allowOffscreen = true;
    std::string error;
    auto window = Window::Create(options, error);
    if (!window) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }

    SceneObject* cam = world.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform.SetPosition({0, 9, -14});
    cam->transform.SetEulerAngles({22, 0, 0});
    cam->AddComponent<Camera>();
    SceneObject* sun = world.CreateObject("Sun");
    sun->transform.SetEulerAngles({50, -30, 0});
    sun->AddComponent<Light>();
    Shape(world, Primitives::Plane(200, 200), {0, 0, 20}, Paint("Diffuse", {0.55f, 0.6f, 0.5f, 1}));
    auto box = Primitives::Box({1, 1, 1});
    std::shared_ptr<Material> paints[] = {Paint("Specular", {0.8f, 0.3f, 0.2f, 1}), Paint("Specular", {0.9f, 0.8f, 0.2f, 1}),
                                          Paint("Diffuse", {0.3f, 0.5f, 0.9f, 1}), Paint("Diffuse", {0.7f, 0.7f, 0.7f, 1})};
    // Twenty columns by fifteen rows: box 0 stands at x = -24, z = 2 and box 299 at x = 23.5, z =
    // 44. A height of 0.5 rests a unit box on the ground.
    for (int i = 0; i < 300; ++i)
        Shape(world, box, {static_cast<float>(i % 20) * 2.5f - 24, 0.5f, static_cast<float>(i / 20) * 3.0f + 2},
              paints[i % 4]);
    Marks marks;
    SceneObject* skid = Shape(world, marks.mesh, {}, Paint("VertexAlpha", {1, 1, 1, 1}));
    skid->GetComponent<MeshRenderer>()->castShadows = false;
    skid->GetComponent<MeshRenderer>()->receiveShadows = false;

    window->SetFrameLimit(false);
    std::vector<double> ms, cpu;
    int drawCalls = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ProcessCpuMs();
        // The marks are rewritten before the draw so that each frame has changed mesh data to
        // send. The step is a fixed 1/60 s, however long the frame really took.
        window->PumpEvents(&world);
        marks.Frame();
        world.Step(1.0f / 60);
        window->DrawFrame(world);
        // Waits for GL to complete the frame inside the timed span; otherwise queued work would be
        // charged to a later frame or to none.
        glFinish();
        cpu.push_back(ProcessCpuMs() - cpuStart);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        drawCalls = window->Renderer().Stats().drawCalls;
    }
    FrameTimes t = SummarizeFrameTimes(ms, cpu);
    state.counters["median_ms"] = t.medianMs;
    state.counters["p95_ms"] = t.p95Ms;
    state.counters["cpu_ms"] = t.cpuMedianMs;
    state.counters["draw_calls"] = drawCalls;
    // Drawn again after the loop and the counters, so keeping a picture adds nothing to the
    // figures.
    if (const char* shot = std::getenv("DL_BENCH_SHOT")) {
        Texture picture;
        window->RenderScene(world);
        window->Capture(picture);
        picture.SavePng(shot, error);
    }
}
// 300 frames write 1200 quads, so the ring of 1024 slots wraps once during the run.
BENCHMARK(BM_LevelFrame)->Arg(0)->Arg(4)->Iterations(300)->Unit(benchmark::kMillisecond)->UseRealTime();

// One drifting frame's skid marks reaching GL: four new quads and the sixteen faded
// slots after them, sent whole (arg 0, as before) or as the rewritten ranges (arg 1).
void BM_SkidMeshUpload(benchmark::State& state) {
    if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    Log::SetEchoToStderr(false);
    WindowOptions options;
    options.width = 320;
    options.height = 240;
    options.vsync = false;
    options.allowOffscreen = true;
    std::string error;
    auto window = Window::Create(options, error);
    if (!window) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    const bool ranges = state.range(0) != 0;
    Marks marks;
    // Declared after the window and so destroyed before it, while the window still exists.
    GlMeshCache cache;
    // The first fetch happens outside the loop, leaving the mesh's initial upload out of the
    // timing.
    cache.Get(marks.mesh);
    for (auto _ : state) {
        // Always a multiple of four, as is 1024, so the four new quads never straddle the end of
        // the ring.
        const int first = marks.next % 1024;
        for (int i = 0; i < 4; ++i) marks.Write(marks.next++ % 1024);
        if (ranges) {
            // The range stops at the ring's end instead of wrapping: first = 1000 gives 20 slots,
            // 1008 gives 16 and 1020 gives just the 4 new ones.
            const int count = std::min(20, 1024 - first);
            marks.mesh->UpdateVertices(first * 4, std::span<const Vec3>(marks.vertices).subspan(first * 4, count * 4),
                                       std::span<const Vec3>(marks.normals).subspan(first * 4, count * 4),
                                       std::span<const Vec4>(marks.tangents).subspan(first * 4, count * 4),
                                       std::span<const Rgba32>(marks.colors).subspan(first * 4, count * 4),
                                       std::span<const Vec2>(marks.uvs).subspan(first * 4, count * 4));
            // Indices run six to a slot against four vertices, hence the different factor: first =
            // 8 with 20 slots covers vertices 32 to 111 and indices 48 to 167.
            marks.mesh->UpdateTriangles(first * 6, std::span<const int>(marks.triangles).subspan(first * 6, count * 6));
        } else {
            marks.Upload();
        }
        benchmark::DoNotOptimize(cache.Get(marks.mesh));
    }
    // Outside the loop, so an iteration measures handing the data over, not waiting for GL to
    // finish with it.
    glFinish();
}
BENCHMARK(BM_SkidMeshUpload)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
