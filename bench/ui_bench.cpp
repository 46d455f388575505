// The UI's per-frame work on a HUD-sized screen: a full draw of the widget tree, a
// pointer hit test, laying out a changed text with best fit, and a rotating spinner.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/ScreenDraw.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEffects.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiRegistration.h"
#include "engine/ui/UiSystem.h"

using namespace dl;

namespace {

// The constructor builds the whole widget tree, and each benchmark makes its own Hud before its
// timed loop, so set-up is not measured. The raw pointers refer to components of objects created
// in world, so they must not be used after the Hud is gone.
struct Hud {
    EngineContext context;  // first made, last ended
    World world;
    Text* coins = nullptr;
    Text* objective = nullptr;
    Image* spinner = nullptr;

    // Creates an object under parent with its UiRect filled in, and returns the rect so that the
    // caller can add the visible component or hang children on its object.
    UiRect* Widget(SceneObject* parent, const char* name, Vec2 pos, Vec2 size, Vec2 aMin, Vec2 aMax) {
        SceneObject* o = world.CreateObject(name, parent);
        auto* r = o->AddComponent<UiRect>();
        r->anchorMin = aMin;
        r->anchorMax = aMax;
        r->anchoredPosition = pos;
        r->sizeDelta = size;
        return r;
    }

    Hud() {
        Log::SetEchoToStderr(false);
        // Runs again for every Hud built in the process, so registration has to tolerate being
        // repeated.
        RegisterUiComponents();
        // Differs from the canvas reference of 480 by 800 set below: the ratios are 2.25 across
        // and 2.4 down. Input is shared, so the size outlives this Hud.
        Input::Get().SetScreenSize(1080, 1920);
        SceneObject* canvas = world.CreateObject("Canvas");
        canvas->AddComponent<Canvas>()->referenceResolution = {480, 800};
        // Steering halves, a health bar, a coin counter, a level bar with pips, the objective text.
        for (int side = 0; side < 2; ++side) {
            // Side 0 gets x anchors 0 to 0.5 and side 1 gets 0.5 to 1, so the halves meet in the
            // middle without overlapping.
            UiRect* half = Widget(canvas, "Steer", {0, 0}, {0, 0}, {side * 0.5f, 0}, {side * 0.5f + 0.5f, 1});
            half->Object().AddComponent<Image>()->color = {1, 1, 1, 0.1f};
            half->Object().AddComponent<Button>();
            UiRect* hint = Widget(&half->Object(), "Hint", {0, 100}, {80, 80}, {0.5f, 0}, {0.5f, 0});
            hint->Object().AddComponent<Image>();
            UiRect* label = Widget(&hint->Object(), "HintText", {0, -60}, {160, 40}, {0.5f, 0}, {0.5f, 0});
            label->Object().AddComponent<Text>()->SetText(side ? "HOLD RIGHT" : "HOLD LEFT");
        }
        UiRect* health = Widget(canvas, "Health", {0, -60}, {300, 24}, {0.5f, 1}, {0.5f, 1});
        auto* slider = health->Object().AddComponent<Slider>();
        UiRect* fill = Widget(&health->Object(), "Fill", {0, 0}, {0, 0}, {0, 0}, {1, 1});
        fill->Object().AddComponent<Image>();
        slider->fillRect = fill;
        slider->SetValue(0.7f);
        UiRect* coinBox = Widget(canvas, "Coins", {-80, -30}, {140, 40}, {1, 1}, {1, 1});
        coins = coinBox->Object().AddComponent<Text>();
        coins->SetText("1250");
        coins->bestFit = true;
        coinBox->Object().AddComponent<Shadow>();
        UiRect* level = Widget(canvas, "Level", {0, -110}, {200, 40}, {0.5f, 1}, {0.5f, 1});
        level->Object().AddComponent<Text>()->SetText("LEVEL 12");
        // The x offsets come out as -45, -15, 15 and 45, a row centred on the level bar with gaps
        // of 10 between pips 20 wide.
        for (int i = 0; i < 4; ++i)
            Widget(&level->Object(), "Pip", {-45.0f + 30 * i, -30}, {20, 20}, {0.5f, 0.5f}, {0.5f, 0.5f})
                ->Object().AddComponent<Image>();
        UiRect* goal = Widget(canvas, "ObjectiveText", {0, 0}, {360, 120}, {0.5f, 0.5f}, {0.5f, 0.5f});
        objective = goal->Object().AddComponent<Text>();
        objective->SetText("Collect all the\ncoins!");
        objective->bestFit = true;
        objective->maxSize = 60;
        goal->Object().AddComponent<Outline>();
        UiRect* spin = Widget(canvas, "Spinner", {0, 200}, {64, 64}, {0.5f, 0}, {0.5f, 0});
        spinner = spin->Object().AddComponent<Image>();
    }
};

void BM_DrawHudFrame(benchmark::State& state) {
    // Looks unused but is needed: the loop reaches the widgets through the shared UiSystem, so the
    // Hud must live as long as the loop.
    Hud hud;
    ScreenQuads out;
    for (auto _ : state) {
        out.Clear();
        UiSystem::Get().Draw(out);
        benchmark::DoNotOptimize(out.Quads().data());
    }
    // Clear runs at the start of an iteration, not its end, so out still holds the last draw and
    // this counts one frame's quads.
    state.counters["quads"] = static_cast<double>(out.Size());
}
BENCHMARK(BM_DrawHudFrame);

void BM_HitTest(benchmark::State& state) {
    Hud hud;
    for (auto _ : state) benchmark::DoNotOptimize(UiSystem::Get().HitTest({200, 300}).widget);
}
BENCHMARK(BM_HitTest);

void BM_RelayoutChangedText(benchmark::State& state) {
    Hud hud;
    ScreenQuads out;
    int n = 0;
    std::string text;
    for (auto _ : state) {
        // The suffix runs from 0 to 99 and wraps, so two successive iterations never set the same
        // text. Building the string is part of the measured time.
        text = "Break all the\nboxes! " + std::to_string(n++ % 100);
        hud.objective->SetText(text);
        out.Clear();
        UiSystem::Get().Draw(out);
    }
}
BENCHMARK(BM_RelayoutChangedText);

void BM_RotatingSpinnerFrame(benchmark::State& state) {
    Hud hud;
    ScreenQuads out;
    float angle = 0;
    for (auto _ : state) {
        // Each iteration turns by 200 / 60, about 3.33, which makes 200 a second at 60 frames. The
        // angle is not wrapped: after 1000 iterations it is near -3333.
        hud.spinner->Object().transform.SetLocalEulerAngles({0, 0, angle -= 200.0f / 60});
        out.Clear();
        UiSystem::Get().Draw(out);
    }
}
BENCHMARK(BM_RotatingSpinnerFrame);

}  // namespace
