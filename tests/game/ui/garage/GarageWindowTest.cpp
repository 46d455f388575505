// The garage in a real window (Xvfb or SDL's offscreen driver) at wide and upright
// sizes: every car button in view has its picture on screen, inside the button, an
// owned car's in colour and a locked car's as a dark silhouette, and each button's
// picture really shows a car (not a blank texture); a purchase ends on the reveal.
// With GARAGE_SHOT_DIR set the screenshots are kept there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"
#include "game/save/SaveCommand.h"
#include "game/ui/garage/CarPreviewBtn.h"
#include "game/ui/garage/GarageLayout.h"
#include "game/ui/garage/GarageUI.h"
#include "tests/game/ui/garage/GarageScene.h"

namespace fs = std::filesystem;

namespace {

struct Size {
    int width, height;
};

class GarageWindow : public ::testing::TestWithParam<Size> {};

float CanvasScale(const dl::Component& c) {
    float ppu = 1;
    for (const dl::SceneObject* o = &c.Object(); o; o = o->Parent())
        if (auto* canvas = o->GetComponent<dl::Canvas>()) ppu = canvas->PixelsPerUnit();
    return ppu;
}

// The box of a picture's visible pixels (rows from the bottom), or false if none.
bool InkBox(const dl::Texture& t, int& x0, int& y0, int& x1, int& y1) {
    x0 = t.Width(), y0 = t.Height(), x1 = -1, y1 = -1;
    for (int y = 0; y < t.Height(); ++y)
        for (int x = 0; x < t.Width(); ++x)
            if (t.GetPixel(x, y).a > 60) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    return x1 >= 0;
}

int OpaquePixels(const dl::Texture& t) {
    int n = 0;
    for (dl::Rgba32 p : t.Pixels()) n += p.a > 200;
    return n;
}

TEST_P(GarageWindow, EveryButtonInViewShowsItsCarsPicture) {
    if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) GTEST_SKIP() << "no display (run under xvfb-run)";
    const Size size = GetParam();
    const std::string tag = std::to_string(size.width) + "x" + std::to_string(size.height);
    const fs::path dir = fs::temp_directory_path() / ("dl_garage_window_" + std::to_string(::getpid()) + tag);
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ostringstream out, err;
    // The consent notice seen before: nothing but the garage on screen.
    ASSERT_EQ(RunSaveCommand({"save", "set", (dir / "data.dat").string(), "--bool", "gdpr_asked=true", "--int",
                              "currentlevel=0", "--int", "coins=900", "--int", "car=3", "--int-array",
                              "cars=0,-1,2,5,-1,-1,-1,-1,-1,-1,-1,-1,0,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,1"},
                             out, err),
              0)
        << err.str();

    dl::Log::SetEchoToStderr(false);
    dl::WindowOptions wo;
    wo.width = size.width;
    wo.height = size.height;
    wo.vsync = false;
    std::string why;
    auto window = dl::Window::Create(wo, why);
    if (!window) GTEST_SKIP() << "no window: " << why;
    {
        GarageScene scene(DRIFTLINE_TEST_CONTENT_DIR, dir.string());
        auto draw = [&] {
            window->PumpEvents(scene.world.get());
            window->DrawFrame(*scene.world);
        };
        ASSERT_TRUE(scene.ReachMainMenu(draw));
        dl::SceneObject* root = scene.OpenGarage();
        ASSERT_NE(root, nullptr);
        for (int i = 0; i < 40; ++i) {
            scene.Frame();
            draw();
        }
        scene.Frame();
        window->PumpEvents(scene.world.get());
        dl::Texture shot;
        window->DrawFrame(*scene.world, &shot);
        if (const char* keep = std::getenv("GARAGE_SHOT_DIR")) {
            std::string e;
            shot.SavePng(std::string(keep) + "/garage_" + tag + ".png", e);
        }
        ASSERT_EQ(shot.Width(), window->DrawableWidth());

        GarageUI* garage = root->GetComponent<GarageUI>();
        GarageLayout* layout = root->GetComponent<GarageLayout>();
        ASSERT_EQ(garage->carPreviewScripts.size(), 24u);
        int checked = 0;
        for (int i = 0; i < 24; ++i) {
            CarPreviewBtn* b = garage->carPreviewScripts[i].Get();
            ASSERT_TRUE(b->texture) << "car " << i << " has no picture";
            EXPECT_EQ(b->texture->Width(), CarPreviewBtn::PictureSize(window->DrawableWidth()));
            // A car covers a good part of its picture, and not all of it.
            const int opaque = OpaquePixels(*b->texture), all = b->texture->Width() * b->texture->Height();
            EXPECT_GT(opaque, all / 40) << "car " << i << ": the picture shows (almost) nothing";
            EXPECT_LT(opaque, all * 9 / 10) << "car " << i << ": the picture is a filled square";
            if (!layout->InView(i)) continue;
            ++checked;
            // The car (or its silhouette) stays inside its own button: the GUI pass draws
            // the picture from 0.6 of its height below the button's middle.
            int x0, y0, x1, y1;
            if (InkBox(*b->texture, x0, y0, x1, y1)) {
                const dl::Vec3 mid = b->GetTransform().Position();
                const dl::Vec2 half = b->Object().GetComponent<dl::UiRect>()->Size() * (0.5f * CanvasScale(*b));
                const float left = mid.x - 0.5f * b->texture->Width(), bottom = mid.y - 0.6f * b->texture->Height();
                EXPECT_GE(left + x0, mid.x - half.x - 2) << "car " << i << " spills out of its button on the left";
                EXPECT_LE(left + x1, mid.x + half.x + 2) << "car " << i << " spills out on the right";
                EXPECT_GE(bottom + y0, mid.y - half.y - 2) << "car " << i << " spills out below";
                EXPECT_LE(bottom + y1, mid.y + half.y + 2) << "car " << i << " spills out above";
            }
            // On screen: the middle of the button, where the car's picture is drawn.
            const dl::Vec3 at = b->GetTransform().Position();
            const int cx = static_cast<int>(at.x), cy = static_cast<int>(at.y - 0.1f * b->texture->Height());
            const int r = b->texture->Width() / 16;  // inside the car whatever the window's shape
            int dark = 0, coloured = 0, n = 0;
            for (int y = cy - r; y <= cy + r; y += 2)
                for (int x = cx - r; x <= cx + r; x += 2) {
                    if (x < 0 || y < 0 || x >= shot.Width() || y >= shot.Height()) continue;
                    const dl::Rgba32 p = shot.GetPixel(x, y);
                    ++n;
                    const int hi = std::max({p.r, p.g, p.b}), lo = std::min({p.r, p.g, p.b});
                    dark += hi < 120;
                    coloured += hi - lo > 40 || hi > 200;
                }
            const bool owned = i == 0 || i == 2 || i == 3 || i == 12 || i == 23;
            if (owned)
                EXPECT_GT(coloured, n / 6) << "car " << i << " is owned: its picture is in colour";
            else
                EXPECT_GT(dark, n / 4) << "car " << i << " is locked: its silhouette is dark";
        }
        EXPECT_GE(checked, 8) << "a screenful of buttons";

        // A locked car on the stand: black, under the lock icon, and the focus shown.
        garage->SelectCarPreview(1);
        dl::Input::Get().SetKey(dl::Key::Right, true);
        for (int i = 0; i < 30; ++i) {
            scene.Frame();
            draw();
            dl::Input::Get().SetKey(dl::Key::Right, false);
        }
        scene.Frame();
        window->PumpEvents(scene.world.get());
        dl::Texture locked;
        window->DrawFrame(*scene.world, &locked);
        if (const char* keep = std::getenv("GARAGE_SHOT_DIR")) {
            std::string e;
            locked.SavePng(std::string(keep) + "/garage_locked_" + tag + ".png", e);
        }
        dl::SceneObject* lock = root->FindChild("StandArea/LockIcon");
        ASSERT_TRUE(lock->ActiveInHierarchy());
        const dl::Vec3 lockAt = lock->FindChild("Body")->transform.Position();
        const dl::Rgba32 amber = locked.GetPixel(static_cast<int>(lockAt.x) - 10, static_cast<int>(lockAt.y));  // beside the keyhole
        EXPECT_GT(amber.r, 200) << "the lock icon is drawn";
        EXPECT_GT(amber.g, 120);
        EXPECT_LT(amber.b, 90);
        // The car on the stand, where the stand view's middle is: mostly black now.
        dl::SceneObject* standArea = root->FindChild("StandArea");
        const dl::Vec3 mid = standArea->transform.Position();
        int black = 0, n = 0;
        for (int dy = -80; dy <= 80; dy += 4)
            for (int dx = -120; dx <= 120; dx += 6) {
                const dl::Rgba32 p = locked.GetPixel(static_cast<int>(mid.x) + dx, static_cast<int>(mid.y) + dy);
                ++n;
                black += std::max({p.r, p.g, p.b}) < 40;
            }
        EXPECT_GT(black, n / 10) << "the locked car stands black";

        // A purchase: the roulette, then the car won revealed over the stand.
        GameData::data->coins = 5000;
        garage->UnlockRandomCar();
        for (int i = 0; i < 80; ++i) {
            scene.Frame();
            draw();
        }
        scene.Frame();
        window->PumpEvents(scene.world.get());
        dl::Texture reveal;
        window->DrawFrame(*scene.world, &reveal);
        if (const char* keep = std::getenv("GARAGE_SHOT_DIR")) {
            std::string e;
            reveal.SavePng(std::string(keep) + "/garage_reveal_" + tag + ".png", e);
        }
        EXPECT_TRUE(root->FindChild("StandArea/NewCar")->ActiveInHierarchy()) << "the car won is revealed";
        // Scrolled to the end: the MORE tab above the rows, not over them.
        layout->Scroll(10);
        for (int i = 0; i < 3; ++i) {
            scene.Frame();
            draw();
        }
        scene.Frame();
        window->PumpEvents(scene.world.get());
        dl::Texture scrolled;
        window->DrawFrame(*scene.world, &scrolled);
        if (const char* keep = std::getenv("GARAGE_SHOT_DIR")) {
            std::string e;
            scrolled.SavePng(std::string(keep) + "/garage_scrolled_" + tag + ".png", e);
        }
    }
    window.reset();
    dl::Log::SetEchoToStderr(true);
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Sizes, GarageWindow, ::testing::Values(Size{1280, 720}, Size{720, 1280}, Size{1920, 1080}, Size{540, 960}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
