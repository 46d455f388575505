// The game window: SDL2, an OpenGL 3.3 core context and the GL renderer, at the
// drawable's real pixel size. Polls SDL's events: its own (closing, size, focus
// loss into World::ApplicationPause, its full-screen and development-view keys)
// it handles; keyboard, mouse, touch and gamepads go to the input layer
// (engine/input/SdlEventInput.h), and the screen size to dl::Input.
// Create fails with a one-line reason where no display can be opened.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/render/gl/FrameLimiter.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/SceneQuality.h"

struct SDL_Window;

namespace dl {

class World;
class Texture;
class SdlEventInput;

// Whether a GL renderer's name is one that rasterises on the CPU (Mesa's llvmpipe,
// softpipe, swrast; SwiftShader, which browsers use without a usable GPU).
bool IsSoftwareRendererName(const std::string& name);

struct WindowOptions {
    std::string title = "Driftline";
    int width = 1280;  // window size in points (HiDPI screens have more pixels)
    int height = 720;
    std::optional<int> x, y;  // top-left corner on the desktop; unset: centred
    std::string iconFile;     // a PNG for the window's icon; empty: none
    bool fullscreen = false;  // desktop full screen
    bool vsync = true;        // off: the frame limiter holds RenderSettings::TargetFrameRate
    int msaaSamples = 4;      // 0 for none; falls back to none when refused
    // Multisampling costs a software rasteriser (Mesa's llvmpipe) about a third of
    // its frame time; it is dropped there unless this is set.
    bool msaaOnSoftwareGl = false;
    // Where the GL rasterises on the CPU the 3D scene is drawn at no more pixels than
    // this and stretched over the window (the HUD keeps the window's); 0 for none.
    // Its cost there follows its pixels; 960x540 is a 1920x1080 screen's halves.
    long long softwareScenePixels = 960 * 540;
    // Where the GL rasterises on the CPU, the scene's pixels and then its shadows
    // step down while frames are slow and back up when they recover (SceneQuality);
    // off: the software look stays fixed. A real GPU's picture is never stepped.
    bool qualityStepOnSoftwareGl = true;
    bool allowOffscreen = false;
    bool hidden = false;
    float gamepadDeadZone = 0.2f;
    // Losing the focus (or being hidden) pauses the game, as a player expects; a
    // run that plays a script or takes a capture goes on regardless, since other
    // windows (a test's, another run's) may take the focus from it.
    bool pauseOnFocusLoss = true;
};

// F11 and Alt+Enter toggle desktop full screen, F3 the development view. The
// first finger is the primary pointer; gamepads hot-plug and steer after a dead
// zone. SDL's offscreen driver counts as a display only when asked for
// (allowOffscreen, or SDL_VIDEODRIVER=offscreen), so a machine without a screen
// runs headless.
class Window {
public:
    static std::unique_ptr<Window> Create(const WindowOptions& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles every pending event; `world` (may be null) hears pause and resume.
    // False once the window was asked to close.
    bool PumpEvents(World* world);
    bool QuitRequested() const { return quit_; }

    // One whole frame: the scene, the world's GUI pass, the screen quads, then
    // the swap (and the frame limit). With `capture`, the finished frame is read
    // into it before the swap.
    void DrawFrame(World& world, Texture* capture = nullptr);
    // The pieces of DrawFrame, for drivers that interleave their own work.
    void RenderScene(World& world);
    void RenderOverlay();
    bool Capture(Texture& out);
    void Present();

    int DrawableWidth() const { return drawableW_; }
    int DrawableHeight() const { return drawableH_; }
    // Where the window is and how big, in points, as the player left it.
    struct Placement {
        int x = 0, y = 0, width = 0, height = 0;
        bool fullscreen = false;
    };
    Placement GetPlacement() const;
    void SetIcon(const std::string& pngFile);
    bool IsFullscreen() const;
    void SetFullscreen(bool on);
    void ToggleFullscreen() { SetFullscreen(!IsFullscreen()); }
    bool VsyncActive() const { return vsyncActive_; }
    // Off, or on where the driver allows it (the frame limiter keeps the pace otherwise).
    void SetVsync(bool on);
    // Off for screenshots and benchmarks: frames then run as fast as they can.
    void SetFrameLimit(bool on) { limit_ = on; }
    // The automatic quality step, where it applies (see WindowOptions); off holds
    // the best level (screenshots and benchmarks draw a fixed picture).
    void SetQualityStep(bool on) { quality_.SetOn(on && qualityAllowed_); }
    const SceneQuality& Quality() const { return quality_; }
    bool Paused() const { return paused_; }
    bool DevView() const { return renderer_->DevView(); }
    void SetDevView(bool on) { renderer_->SetDevView(on); }
    const char* VideoDriver() const;
    GlRenderer& Renderer() { return *renderer_; }
    // The GL renderer's name (for a browser's WebGL, the real one its page passed).
    std::string RendererName() const;

private:
    Window() = default;
    void RefreshSize();
    void RefreshQualityBudget();
    void SetPaused(World* world, bool paused);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::unique_ptr<GlRenderer> renderer_;
    FrameLimiter limiter_;
    SceneQuality quality_;
    bool qualityAllowed_ = false;
    WindowOptions options_;
    int windowW_ = 0, windowH_ = 0, drawableW_ = 0, drawableH_ = 0;
    bool vsyncActive_ = false;
    bool limit_ = true;
    bool quit_ = false;
    bool paused_ = false;
    std::unique_ptr<SdlEventInput> input_;  // what is not the window's own goes there
};

}  // namespace dl
