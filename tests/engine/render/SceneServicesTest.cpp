// The smaller render services, headless: object snapshots, development-view
// lines, the screen-quad list, render settings and their trace, the main camera
// and its screen projection, and PNG textures on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/core/SceneObject.h"
#include "engine/core/Trace.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugLines.h"
#include "engine/render/Light.h"
#include "engine/render/ObjectSnapshot.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/ScreenDraw.h"
#include "engine/render/Texture.h"
#include "RenderTestSupport.h"

using namespace dl;

// Runs the small render services with no window and no GL, checking what they return, log and
// trace. The fixture supplies a world whose steps move time on for debug lines and screen quads,
// and a capture of logged errors. Debug lines, the frame's quad list, render settings, the trace
// sink and the input's screen size are shared by the whole process, so tests clear or set them
// around their own use. Tests that need no world use a plain TEST with a LogCapture of their own.
class Services : public dl::test::RenderTest {};

TEST_F(Services, AHeadlessSnapshotIsTheBackgroundAtTheAskedSizeAndLeavesTheObjectAlone) {
    ASSERT_EQ(ObjectSnapshot::Backend(), nullptr);
    SceneObject* car = world.CreateObject("Car");
    car->transform.SetPosition({50, 0, 0});
    car->transform.SetLocalScale({2, 2, 2});
    // Moved, scaled and switched off, so that anything Take changed and did not put back would
    // show in the last three checks.
    car->SetActive(false);
    ObjectSnapshot booth("Default", "PhotoBooth");
    auto picture = booth.Take(*car, {0, 0, 1, 0.5f}, {0, 0, 0}, Quat::Euler(345.85f, 313.83f, 14.28f),
                              {0.1f, 0.1f, 0.1f}, 237, 237);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Width(), 237);
    EXPECT_EQ(picture->Height(), 237);
    // Two opposite corners and the middle stand for the whole picture. Alpha 0.5 becomes 0.5 * 255
    // = 127.5, rounded up to 128.
    for (Rgba32 p : {picture->GetPixel(0, 0), picture->GetPixel(118, 118), picture->GetPixel(236, 236)})
        EXPECT_EQ(p, (Rgba32{0, 0, 255, 128}));
    EXPECT_EQ(car->transform.Position(), (Vec3{50, 0, 0}));
    EXPECT_EQ(car->transform.LocalScale(), (Vec3{2, 2, 2}));
    EXPECT_FALSE(car->ActiveSelf());

    for (int bad : {0, -5, 5000}) {
        // Emptied each round, so a message from an earlier size cannot pass for this one's.
        log.errors.clear();
        EXPECT_EQ(booth.Take(*car, {}, {}, Quat::Identity(), {1, 1, 1}, bad, 10), nullptr);
        EXPECT_TRUE(log.Mentions("PhotoBooth") && log.Mentions("Car")) << bad;
    }
}

TEST_F(Services, DebugLinesLastTheirDurationAndAtLeastTheirFrame) {
    DebugLines::Clear();
    std::vector<DebugLine> live;
    world.Step(0.1f);
    DebugLines::DrawLine({0, 0, 0}, {1, 0, 0}, {1, 0, 0, 1});          // this frame only
    // Drawn at 0.1 s for 0.25 s: still live after the next step (0.1 s old), gone after the one of
    // 0.2 s (0.3 s old).
    DebugLines::DrawRay({0, 0, 0}, {0, 2, 0}, {0, 1, 0, 1}, 0.25f);  // a quarter second
    DebugLines::Live(live);
    ASSERT_EQ(live.size(), 2u);
    EXPECT_EQ(live[1].end, (Vec3{0, 2, 0}));
    world.Step(0.1f);
    // Live replaces what the vector held: the same one goes from two lines to one, then to none.
    DebugLines::Live(live);
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0].color, (Color{0, 1, 0, 1}));
    world.Step(0.2f);
    DebugLines::Live(live);
    EXPECT_TRUE(live.empty());
    // Expired lines are dropped by the next drawing, so headless runs do not pile them up.
    for (int frame = 0; frame < 100; ++frame) {
        world.Step(0.1f);
        DebugLines::DrawLine({}, {0, 0, 1});
    }
    EXPECT_EQ(DebugLines::Count(), 1u);
}

TEST_F(Services, ScreenQuadsOfEarlierFramesAreDroppedWhenNothingDrewThem) {
    ScreenQuads& quads = ScreenQuads::Frame();
    quads.Clear();
    world.Step(0.016f);
    quads.AddRect({10, 20, 30, 40}, {1, 0, 0, 1});
    quads.AddImage({0, 0, 8, 8}, nullptr, {1, 1, 1, 0.5f}, {0, 0, 0.5f, 0.5f});
    ASSERT_EQ(quads.Size(), 2u);
    EXPECT_EQ(quads.Quads()[0].rect, (ScreenRect{10, 20, 30, 40}));
    EXPECT_EQ(quads.Quads()[1].uv, (UvRect{0, 0, 0.5f, 0.5f}));
    world.Step(0.016f);
    // The step began a new frame with the two quads still undrawn; this first add drops them, so
    // the size is 1 and not 3.
    quads.AddRect({1, 1, 1, 1}, {});
    EXPECT_EQ(quads.Size(), 1u);
    quads.Clear();
}

TEST(RenderSettingsTest, ValuesAreKeptTracedAndBadOnesRefused) {
    dl::test::LogCapture log;
    std::vector<nlohmann::ordered_json> lines;
    // The sink writes into a local vector, so it must be taken off before the test returns. An
    // ASSERT placed before that could leave it behind.
    Trace::SetSink([&](const nlohmann::ordered_json& line) { lines.push_back(line); });
    RenderSettings::SetQualityLevel(0);
    RenderSettings::SetShadowDistance(0);
    EXPECT_FALSE(RenderSettings::ShadowsEnabled());
    RenderSettings::SetQualityLevel(1);
    RenderSettings::SetShadowDistance(90);
    EXPECT_TRUE(RenderSettings::ShadowsEnabled());
    // From here four values are refused: level 2, distances -1 and NaN, and rate 0. Each logs one
    // error and traces nothing, so the four traced lines are the accepted calls, the last being
    // distance 90.
    RenderSettings::SetQualityLevel(2);
    RenderSettings::SetShadowDistance(-1);
    RenderSettings::SetShadowDistance(NAN);
    RenderSettings::SetTargetFrameRate(0);
    Trace::SetSink({});
    EXPECT_EQ(RenderSettings::QualityLevel(), 1);
    EXPECT_FLOAT_EQ(RenderSettings::ShadowDistance(), 90);
    EXPECT_EQ(RenderSettings::TargetFrameRate(), 60);
    EXPECT_EQ(log.errors.size(), 4u);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["event"], "render");
    EXPECT_EQ(lines[0]["setting"], "qualityLevel");
    EXPECT_EQ(lines[0]["value"], 0);
    EXPECT_EQ(lines[3]["setting"], "shadowDistance");
    EXPECT_EQ(lines[3]["value"], 90.0);
}

TEST_F(Services, TheMainCameraIsTheTaggedOneAndProjectsToBottomLeftPixels) {
    SceneObject* other = world.CreateObject("Snapshot camera");
    other->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), nullptr);
    SceneObject* o = world.CreateObject("Main Camera");
    o->SetTag("MainCamera");
    auto* cam = o->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), cam);
    cam->SetEnabled(false);
    // The untagged camera is still enabled, but it does not stand in for the tagged one.
    EXPECT_EQ(Camera::Main(), nullptr);
    cam->SetEnabled(true);

    o->transform.SetPosition({0, 0, -10});
    Vec3 centre = cam->WorldToScreenPoint({0, 0, 0}, 800, 600);
    EXPECT_NEAR(centre.x, 400, 1e-3f);
    EXPECT_NEAR(centre.y, 300, 1e-3f);
    EXPECT_NEAR(centre.z, 10, 1e-4f);
    // Up and right in the world are up and right on the screen, at the lens' scale.
    Vec3 upRight = cam->WorldToScreenPoint({1, 1, 0}, 800, 600);
    // 300 / tan(30°) is about 519.6 pixels, so at distance 10 one unit spans about 52 and the
    // point lands near (452, 352).
    const float focal = 300 / std::tan(30 * kDeg2Rad);  // pixels per unit at distance 1, 60 degree lens
    EXPECT_NEAR(upRight.x, 400 + focal / 10, 1e-2f);
    EXPECT_NEAR(upRight.y, 300 + focal / 10, 1e-2f);
    // The sign of z is what tells a point behind the camera from one in front.
    EXPECT_LT(cam->WorldToScreenPoint({0, 0, -20}, 800, 600).z, 0);  // behind the camera
    Input::Get().SetScreenSize(1080, 1920);
    // With no size given the input's screen size is used: half of 1080 is 540.
    EXPECT_NEAR(cam->WorldToScreenPoint({0, 0, 0}).x, 540, 1e-3f);
    Input::Get().SetScreenSize(1280, 720);
}

TEST(Textures, PngFilesLoadBottomRowFirstAndBadFilesAreRefused) {
    dl::test::LogCapture log;
    // The process id keeps test runs at the same time out of each other's folder.
    auto dir = std::filesystem::temp_directory_path() / ("dl_render_png_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    Texture t(3, 2, {0, 0, 0, 255});
    // Opposite corners in different colours, so a picture flipped either way would fail.
    t.SetPixel(0, 0, {255, 0, 0, 255});  // bottom-left
    t.SetPixel(2, 1, {0, 255, 0, 128});  // top-right
    std::string error;
    const std::string path = (dir / "picture.png").string();
    ASSERT_TRUE(t.SavePng(path, error)) << error;
    auto back = Texture::Load(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Name(), "picture");
    EXPECT_EQ(back->Width(), 3);
    EXPECT_EQ(back->Height(), 2);
    EXPECT_EQ(back->GetPixel(0, 0), (Rgba32{255, 0, 0, 255}));
    EXPECT_EQ(back->GetPixel(2, 1), (Rgba32{0, 255, 0, 128}));
    EXPECT_NE(back->Serial(), t.Serial());
    // A copy counts as a new texture and gets its own serial, though its pixels are the same.
    EXPECT_NE(back->Clone()->Serial(), back->Serial());

    const std::string junk = (dir / "junk.png").string();
    // The unnamed stream closes at the end of this statement, so the file is complete before Load
    // opens it.
    std::ofstream(junk) << "not a picture";
    EXPECT_EQ(Texture::Load(junk), nullptr);
    EXPECT_EQ(Texture::Load((dir / "missing.png").string()), nullptr);
    // A header claiming 10000 x 10000 pixels is refused before anything is allocated for it.
    const unsigned char forged[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                    0, 0, 0x27, 0x10, 0, 0, 0x27, 0x10, 8, 6, 0, 0, 0, 0, 0, 0, 0};
    const std::string huge = (dir / "huge.png").string();
    std::ofstream(huge, std::ios::binary).write(reinterpret_cast<const char*>(forged), sizeof(forged));
    EXPECT_EQ(Texture::Load(huge), nullptr);
    // One error for each refused load: junk, missing and huge.
    EXPECT_EQ(log.errors.size(), 3u);
    EXPECT_TRUE(log.Mentions("junk.png") && log.Mentions("missing.png"));
    EXPECT_TRUE(log.Mentions("10000x10000"));
    // SavePng gives its reason through the error argument and its result.
    EXPECT_FALSE(Texture().SavePng(path, error));
    std::filesystem::remove_all(dir);
}
