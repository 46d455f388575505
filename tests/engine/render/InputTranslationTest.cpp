// What the window does with SDL's input and the clock, without a display: keys,
// HiDPI pointer positions with the origin moved to the bottom-left, touches, the
// gamepad dead zone and buttons, the frame limiter's schedule, and the frame-time
// figures of the benchmark mode (wall and CPU time), and which renderers it takes
// for software ones; a press's own place, and the pad's buttons as keys.
#include <gtest/gtest.h>

#include <SDL2/SDL_gamecontroller.h>

#include <ctime>
#include <limits>
#include <thread>

#include "engine/render/gl/FrameCapture.h"
#include "engine/render/gl/FrameLimiter.h"
#include "engine/input/SdlInput.h"
#include "engine/render/gl/Window.h"

using namespace dl;

// Calls the engine's input and timing conversions with fixed values and compares the answers, so
// no window, gamepad or real clock takes part. Most tests walk a table of inputs and expected
// results, and each builds its own data, so they can run in any order. The frame limiter is driven
// through its static scheduling function with made-up time points, which is why nothing here has
// to sleep.
TEST(SdlTranslation, KeysMapToTheEngineKeys) {
    struct Case { SDL_Scancode code; Key key; };
    const Case cases[] = {{SDL_SCANCODE_A, Key::A},       {SDL_SCANCODE_D, Key::D},       {SDL_SCANCODE_Z, Key::Z},
                          {SDL_SCANCODE_0, Key::Num0},    {SDL_SCANCODE_1, Key::Num1},    {SDL_SCANCODE_9, Key::Num9},
                          {SDL_SCANCODE_F1, Key::F1},     {SDL_SCANCODE_F12, Key::F12},   {SDL_SCANCODE_LEFT, Key::Left},
                          {SDL_SCANCODE_RETURN, Key::Enter}, {SDL_SCANCODE_RSHIFT, Key::RightShift},
                          {SDL_SCANCODE_F13, Key::Unknown}, {SDL_SCANCODE_KP_7, Key::Unknown}};
    for (const Case& c : cases) EXPECT_EQ(KeyFromScancode(c.code), c.key) << "scancode " << int(c.code);
}

TEST(SdlTranslation, APressLandsWhereItHappenedNotWhereThePointerLastWas) {
    // The browser's SDL stamps a button event with the last motion (here 600, 100);
    // the page's own place of the press wins, and without one the event's stands.
    const std::pair<float, float> page{40, 650};
    const std::pair<float, float> broken{std::numeric_limits<float>::quiet_NaN(), 3};
    EXPECT_EQ(ButtonEventPoint(600, 100, &page), (Vec2{40, 650}));
    EXPECT_EQ(ButtonEventPoint(600, 100, nullptr), (Vec2{600, 100}));
    EXPECT_EQ(ButtonEventPoint(600, 100, &broken), (Vec2{600, 100}));

    // At the input: a press with no motion before it is seen where it landed, for the
    // frame that sees it go down, and a release elsewhere lets go there.
    Input input;
    input.MovePointer({600, 100});
    input.BeginFrame();
    input.SetPointer(WindowToPixels(40, 650, 1280, 720, 1280, 720), true);
    input.BeginFrame();
    EXPECT_TRUE(input.PointerWentDown());
    EXPECT_EQ(input.PointerPosition(), (Vec2{40, 70}));
    EXPECT_EQ(input.GetTouch(0).position, (Vec2{40, 70}));
    EXPECT_EQ(input.GetTouch(0).phase, Touch::Phase::Began);
    input.SetPointer(WindowToPixels(900, 20, 1280, 720, 1280, 720), false);
    input.BeginFrame();
    EXPECT_TRUE(input.PointerWentUp());
    EXPECT_EQ(input.PointerPosition(), (Vec2{900, 700}));
}

TEST(SdlTranslation, GamepadButtonsBecomeTheirKeys) {
    EXPECT_EQ(KeyFromGamepadButton(SDL_CONTROLLER_BUTTON_A), Key::GamepadA);
    EXPECT_EQ(KeyFromGamepadButton(SDL_CONTROLLER_BUTTON_LEFTSHOULDER), Key::GamepadLeftShoulder);
    EXPECT_EQ(KeyFromGamepadButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), Key::GamepadDpadRight);
    EXPECT_EQ(KeyFromGamepadButton(SDL_CONTROLLER_BUTTON_START), Key::GamepadStart);
    EXPECT_EQ(KeyFromGamepadButton(SDL_CONTROLLER_BUTTON_GUIDE), Key::Unknown);
    for (int b = SDL_CONTROLLER_BUTTON_A; b <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT; ++b)
        if (KeyFromGamepadButton(b) != Key::Unknown) EXPECT_TRUE(IsGamepadButton(KeyFromGamepadButton(b))) << b;
}

TEST(SdlTranslation, PointerPositionsBecomeDrawablePixelsFromTheBottomLeft) {
    struct Case { float x, y; int ww, wh, dw, dh; Vec2 expected; };
    // Both axes scale by drawable size over window size, then y is flipped against the drawable
    // height. In the HiDPI row, 100 * 2560 / 1280 = 200 and 1440 - 100 * 2 = 1240.
    const Case cases[] = {
        {0, 0, 1280, 720, 1280, 720, {0, 720}},          // top-left corner
        {1280, 720, 1280, 720, 1280, 720, {1280, 0}},    // bottom-right corner
        {100, 100, 1280, 720, 2560, 1440, {200, 1240}},  // HiDPI: twice the pixels
        {640, 360, 1280, 720, 1920, 1080, {960, 540}},
    };
    for (const Case& c : cases) {
        Vec2 p = WindowToPixels(c.x, c.y, c.ww, c.wh, c.dw, c.dh);
        EXPECT_FLOAT_EQ(p.x, c.expected.x);
        EXPECT_FLOAT_EQ(p.y, c.expected.y);
    }
    // Touches arrive as fractions of the window: 0.25 * 800 = 200, and 600 - 0.25 * 600 = 450.
    EXPECT_EQ(TouchToPixels(0.25f, 0.25f, 800, 600), (Vec2{200, 450}));
    EXPECT_EQ(TouchToPixels(1.5f, -0.5f, 800, 600), (Vec2{800, 600}));  // out of the window: kept on its edge
}

TEST(SdlTranslation, GamepadSteeringHasADeadZoneAndButtonsWin) {
    struct Case { float raw; float expected; };
    // What lies beyond the dead zone is stretched back to the full range, so steering starts from
    // zero without a jump: (0.6 - 0.2) / (1 - 0.2) = 0.5. A raw 1.2 is held at 1.
    const Case cases[] = {{0.0f, 0.0f}, {0.19f, 0.0f}, {-0.2f, 0.0f}, {0.6f, 0.5f}, {-1.0f, -1.0f}, {1.2f, 1.0f}};
    for (const Case& c : cases) EXPECT_NEAR(ApplyDeadZone(c.raw, 0.2f), c.expected, 1e-6f) << c.raw;
    EXPECT_EQ(ApplyDeadZone(NAN, 0.2f), 0);

    GamepadState pad;
    pad.leftStickX = 0.6f;
    EXPECT_NEAR(SteerFromGamepad(pad, 0.2f), 0.5f, 1e-6f);
    // The stick still points right here, so -1 shows that a button replaces the stick's value and
    // is not added to it.
    pad.leftShoulder = true;
    EXPECT_EQ(SteerFromGamepad(pad, 0.2f), -1);
    pad.dpadRight = true;
    EXPECT_EQ(SteerFromGamepad(pad, 0.2f), 0);  // both held: no turn
    pad = {};
    pad.rightShoulder = true;
    pad.leftStickX = -1;
    EXPECT_EQ(SteerFromGamepad(pad, 0.2f), 1);
}

TEST(FrameLimiterSchedule, FramesFollowThePeriodAndALateFrameDoesNotMakeTheNextHurry) {
    using namespace std::chrono;
    const FrameLimiter::Clock::time_point t0{};
    const auto period = duration_cast<FrameLimiter::Clock::duration>(milliseconds(16));
    // At 5 ms the frame waits for its slot at 16 ms. At 40 ms that slot has passed, so the frame
    // is due at once and the following period counts from 40 ms, leaving no backlog to catch up
    // on.
    EXPECT_EQ(FrameLimiter::Schedule(t0, t0 + milliseconds(5), period), t0 + period);
    EXPECT_EQ(FrameLimiter::Schedule(t0, t0 + milliseconds(40), period), t0 + milliseconds(40));
}

TEST(FrameTimeFigures, MedianAndNinetyFifthPercentile) {
    std::vector<double> ms;
    for (int i = 1; i <= 100; ++i) ms.push_back(i);
    std::swap(ms[0], ms[70]);  // order must not matter
    FrameTimes t = SummarizeFrameTimes(ms);
    EXPECT_EQ(t.frames, 100);
    // An even count averages the two middle values, (50 + 51) / 2. The 95th percentile is a value
    // from the list, the 95th of 100 here and the last of three below.
    EXPECT_DOUBLE_EQ(t.medianMs, 50.5);
    EXPECT_DOUBLE_EQ(t.p95Ms, 95);
    EXPECT_DOUBLE_EQ(t.worstMs, 100);
    FrameTimes odd = SummarizeFrameTimes({3, 1, 2});
    EXPECT_DOUBLE_EQ(odd.medianMs, 2);
    EXPECT_DOUBLE_EQ(odd.p95Ms, 3);
    EXPECT_EQ(SummarizeFrameTimes({}).frames, 0);
}

// The cheaper software-GL path is chosen by the renderer's name; a browser's page
// passes the real name, since WebGL itself answers "WebKit WebGL".
TEST(SoftwareGl, KnownByTheRenderersName) {
    struct Case { const char* name; bool software; };
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), SwiftShader driver)", true},
        {"WebKit WebGL", false},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsSoftwareRendererName(c.name), c.software) << c.name;
}

TEST(FrameTimeFigures, CpuTimePerFrameHasItsOwnMedianAndMean) {
    // Wall and CPU figures are summarised apart: a frame slow on the clock need
    // not be the one that burnt the most CPU.
    FrameTimes t = SummarizeFrameTimes({10, 20, 30, 40}, {9, 1, 50, 4});
    EXPECT_DOUBLE_EQ(t.medianMs, 25);
    EXPECT_DOUBLE_EQ(t.cpuMedianMs, 6.5);
    EXPECT_DOUBLE_EQ(t.cpuMeanMs, 16);
    EXPECT_DOUBLE_EQ(SummarizeFrameTimes({1, 2}).cpuMedianMs, 0);
}

TEST(FrameTimeFigures, ProcessCpuTimeCountsWorkOnOtherThreads) {
    // A software rasteriser works on threads of its own: the figure must see them.
    // The worker burns 30 ms of its own CPU time, however busy the machine.
    const double before = ProcessCpuMs();
    std::thread worker([] {
        timespec ts{};
        volatile double x = 0;
        do {
            for (int i = 0; i < 10000; ++i) x = x + 1;
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        } while (ts.tv_sec == 0 && ts.tv_nsec < 30'000'000);
    });
    worker.join();
    EXPECT_GE(ProcessCpuMs() - before, 30.0);
}
