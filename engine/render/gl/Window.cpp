#include "engine/render/gl/Window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/SdlEventInput.h"
#include "engine/platform/Host.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture.h"

namespace dl {

bool IsSoftwareRendererName(const std::string& r) {
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "SwiftShader"})
        if (r.find(software) != std::string::npos) return true;
    return false;
}

namespace {
// The renderer's name: the context's own, unless the environment names the real one
// (a browser's WebGL answers with a generic name; its page passes the real one in
// DRIFTLINE_GL_RENDERER).
std::string ContextRendererName() {
    if (const char* named = std::getenv("DRIFTLINE_GL_RENDERER"); named && *named) return named;
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return renderer ? renderer : "";
}

// The context current now rasterises on the CPU (Mesa's llvmpipe, softpipe or swrast;
// SwiftShader under a browser's WebGL).
bool IsSoftwareGl() { return IsSoftwareRendererName(ContextRendererName()); }

// SDL's video subsystem is shared by every window of the process.
int gVideoUsers = 0;

// Only the first user initialises SDL; later ones just raise the count. A failure takes its own
// count back, so the caller must not call QuitVideo after a false result.
bool InitVideo(std::string& error) {
    if (gVideoUsers++ > 0) return true;
    // Touches and the mouse are handled apart; neither should pretend to be the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Otherwise SDL may minimise a full-screen window when the focus moves to another screen.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no display can be opened: ") + SDL_GetError();
        --gVideoUsers;
        return false;
    }
    // Gamepads are a bonus: without them the game still runs.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        Log::Info(std::string("no gamepad support: ") + SDL_GetError());
    return true;
}

// With two windows open the first call lowers the count from 2 to 1 and leaves SDL running; the
// second shuts the subsystems down.
void QuitVideo() {
    if (--gVideoUsers > 0) return;
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Reads the user's explicit choice from the environment, which differs from the driver SDL ended
// up with: SDL can fall back to one of these without being asked.
bool OffscreenRequested() {
    const char* v = std::getenv("SDL_VIDEODRIVER");
    return v && (std::strcmp(v, "offscreen") == 0 || std::strcmp(v, "dummy") == 0);
}
}  // namespace

std::unique_ptr<Window> Window::Create(const WindowOptions& options, std::string& error) {
    if (!InitVideo(error)) return nullptr;
    std::unique_ptr<Window> w(new Window());
    w->options_ = options;
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool offscreen = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    if (offscreen && !options.allowOffscreen && !OffscreenRequested()) {
        error = std::string("no display can be opened (SDL found only its ") + driver + " driver)";
        QuitVideo();
        return nullptr;
    }

    int width = options.width > 0 ? options.width : 1280;
    int height = options.height > 0 ? options.height : 720;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    // A kept position on a screen that is no longer there would hide the window.
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (options.x && options.y) {
        for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
            SDL_Rect r;
            const SDL_Point corner{*options.x + 40, *options.y + 40};  // some of the window, not its very edge
            if (SDL_GetDisplayBounds(d, &r) == 0 && SDL_PointInRect(&corner, &r)) {
                x = *options.x;
                y = *options.y;
                break;
            }
        }
    }
    auto setAttributes = [](int samples) {
        SDL_GL_ResetAttributes();
#if defined(DRIFTLINE_GLES)
        // WebGL2: OpenGL ES 3.0.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
    };
    // Whether the GL rasterises on the CPU is asked of a tiny hidden window first: a
    // multisampled window of full size only to find that out would hold its samples
    // in main memory meanwhile (32 bytes a pixel at 4x, 66 MB at 1920x1080).
    // A browser's page names the renderer before any context is made, and needs no
    // probe: there every context of the canvas is its first one, with the first
    // one's attributes, so a probe without samples would leave the game without any.
    int firstSamples = options.msaaSamples;
    const char* named = std::getenv("DRIFTLINE_GL_RENDERER");
    if (firstSamples > 0 && !options.msaaOnSoftwareGl && named && *named) {
        if (IsSoftwareRendererName(named)) firstSamples = 0;
    } else if (firstSamples > 0 && !options.msaaOnSoftwareGl) {
        setAttributes(0);
        if (SDL_Window* probe = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN)) {
            if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
                if (IsSoftwareGl()) firstSamples = 0;
                SDL_GL_DeleteContext(context);
            }
            SDL_DestroyWindow(probe);
        }
    }
    for (int attempt = 0; attempt < 2 && !w->window_; ++attempt) {
        const int samples = attempt == 0 ? firstSamples : 0;
        if (attempt == 1 && firstSamples <= 0) break;
        setAttributes(samples);
        w->window_ = SDL_CreateWindow(options.title.c_str(), x, y, width, height, flags);
        if (!w->window_) continue;
        w->context_ = SDL_GL_CreateContext(w->window_);
        const bool dropSamples = w->context_ && samples > 0 && !options.msaaOnSoftwareGl && IsSoftwareGl();
        if (dropSamples) SDL_GL_DeleteContext(w->context_);
        if (!w->context_ || dropSamples) {
            w->context_ = nullptr;
            SDL_DestroyWindow(w->window_);
            w->window_ = nullptr;
        }
    }
    if (!w->window_) {
        error = std::string("no OpenGL 3.3 window: ") + SDL_GetError();
        QuitVideo();
        return nullptr;
    }
    if (!options.iconFile.empty()) w->SetIcon(options.iconFile);
    // Without swap control the frame limiter keeps the pace.
    w->vsyncActive_ = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!options.vsync) SDL_GL_SetSwapInterval(0);

    // Where the GPU is the CPU the shadow lookups were a third of the frame at
    // 1920x1080: one comparison each instead of four, an edge a texel wide, not soft.
    w->renderer_ = GlRenderer::Create(error, IsSoftwareGl() ? 1 : 4);
    if (!w->renderer_) {
        error = "the OpenGL renderer cannot start: " + error;
        return nullptr;  // the destructor releases the window and the context
    }
    // A software rasteriser shades every fragment that passes the depth test so far;
    // laying the depths down first has it shade each pixel once.
    w->renderer_->SetDepthPrepass(IsSoftwareGl());
    // And there the light of one-sided, non-specular materials is worked out at
    // their vertices: per fragment only the texture and the shadow are read.
    w->renderer_->SetVertexLighting(IsSoftwareGl());
    if (IsSoftwareGl()) {
        // Each pixel the CPU shades is dear: the scene is drawn at fewer of them and
        // stretched (the HUD stays sharp), and the shadow map, cleared and filled
        // every frame, has a quarter of the texels (edges a little coarser).
        // A multisampled window keeps its own size: a stretch would lose the samples.
        // At a whole scale (1920x1080 over 960x540) the stretch copies each scene
        // pixel to its 2x2 block instead of filtering: a bilinear read of every
        // window pixel was about a seventh of the CPU time of a frame.
        int samples = 0;
        if (SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples) != 0) samples = 0;
        w->renderer_->SetWholePixelBlocks(true);
        // A steady HUD's few hundred blended quads cost as much as a good part of
        // the scene: while they stay as they were, they are laid down from a layer.
        w->renderer_->SetHudLayer(true);
        // Nor is a shadow map drawn again while the light's fit and its casters hold still.
        w->renderer_->SetShadowMapKeeping(true);
        w->renderer_->SetShadowMapSize(1024);
        w->qualityAllowed_ = options.qualityStepOnSoftwareGl;
        w->quality_.Start(*w->renderer_, w->qualityAllowed_, samples <= 0 ? options.softwareScenePixels : -1, 1024);
    }
    host::ListenForPagePresses();
    w->input_ = std::make_unique<SdlEventInput>(options.gamepadDeadZone);
    w->RefreshSize();
    Log::Info(std::string("window: ") + std::to_string(w->drawableW_) + "x" + std::to_string(w->drawableH_) +
              " pixels, " + ContextRendererName() + ", driver " + driver +
              (w->vsyncActive_ ? ", vsync" : ", frame limit"));
    return w;
}


std::string Window::RendererName() const { return ContextRendererName(); }

Window::~Window() {
    input_.reset();  // its gamepads close while SDL runs
    renderer_.reset();  // its GL objects go while the context is still there
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (window_) QuitVideo();
}

const char* Window::VideoDriver() const { return SDL_GetCurrentVideoDriver(); }

void Window::RefreshSize() {
    SDL_GetWindowSize(window_, &windowW_, &windowH_);
    SDL_GL_GetDrawableSize(window_, &drawableW_, &drawableH_);
    Input::Get().SetScreenSize(drawableW_, drawableH_);
    quality_.SetWindowSize(drawableW_, drawableH_);
    RefreshQualityBudget();
}

// The quality step's budget is a frame of the display (or of the frame limiter's rate).
void Window::RefreshQualityBudget() {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window_);
    const int hz = vsyncActive_ && display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
    const int target = RenderSettings::TargetFrameRate();
    quality_.SetBudgetMs(1000.0 / std::clamp(hz > 0 ? std::min(hz, target) : target, 1, 1000));
}

void Window::SetIcon(const std::string& pngFile) {
    std::shared_ptr<Texture> image = Texture::Load(pngFile);
    if (!image || image->Width() <= 0) return;  // the loader has said why
    // Textures keep the bottom row first; SDL wants the top row first.
    const int w = image->Width(), h = image->Height();
    std::vector<Rgba32> pixels(image->Pixels().size());
    // Copies whole rows in reverse order: for an image 4 rows high, output row 0 comes from row 3
    // and output row 3 from row 0.
    for (int y = 0; y < h; ++y)
        std::copy_n(image->Pixels().begin() + static_cast<size_t>(h - 1 - y) * w, w, pixels.begin() + static_cast<size_t>(y) * w);
    // The surface borrows the vector's memory instead of copying it, so pixels must outlive the
    // surface.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), image->Width(), image->Height(), 32,
                                                              image->Width() * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    SDL_SetWindowIcon(window_, surface);  // SDL copies the pixels
    SDL_FreeSurface(surface);
}

void Window::SetVsync(bool on) {
    vsyncActive_ = on && SDL_GL_SetSwapInterval(1) == 0;
    if (!vsyncActive_) SDL_GL_SetSwapInterval(0);
    RefreshQualityBudget();
}

Window::Placement Window::GetPlacement() const {
    Placement p;
    SDL_GetWindowPosition(window_, &p.x, &p.y);
    SDL_GetWindowSize(window_, &p.width, &p.height);
    p.fullscreen = IsFullscreen();
    return p;
}

// The desktop flag contains SDL's plain full-screen bit, so a nonzero result covers both kinds of
// full screen.
bool Window::IsFullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

void Window::SetFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        Log::Error(std::string("full screen could not be switched: ") + SDL_GetError());
    // Runs after a failed switch too, so the stored sizes match whatever state the window is in.
    RefreshSize();
}

// Passes on changes only. Minimising can raise both a minimised and a focus-lost event, and the
// world must hear a single pause.
void Window::SetPaused(World* world, bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    // Keys held while the focus went away would otherwise stay held.
    if (paused) Input::Get().ReleaseAll();
    if (world) world->ApplicationPause(paused);
}

bool Window::PumpEvents(World* world) {
    // The page's own places of the mouse presses and releases since the last pump
    // (a browser's; none on the desktop), one for each of SDL's button events.
    const std::vector<std::pair<float, float>> pagePresses = host::TakePagePresses();
    size_t pagePress = 0;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: quit_ = true; break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED:
                    case SDL_WINDOWEVENT_DISPLAY_CHANGED: RefreshSize(); break;  // a new screen may have another density
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                    case SDL_WINDOWEVENT_HIDDEN:  // a browser's tab in the background, too
                    case SDL_WINDOWEVENT_MINIMIZED:
                        if (options_.pauseOnFocusLoss) SetPaused(world, true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED: SetPaused(world, false); break;
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_RESTORED:
                        if (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) SetPaused(world, false);
                        break;
                    case SDL_WINDOWEVENT_CLOSE: quit_ = true; break;
                    default: break;
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                const SDL_Scancode code = e.key.keysym.scancode;
                // Window controls are the window's, not the game's.
                const bool altEnter = (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER) &&
                                      (e.key.keysym.mod & KMOD_ALT);
                if (altEnter || code == SDL_SCANCODE_F11 || code == SDL_SCANCODE_F3) {
                    if (e.type == SDL_KEYDOWN && !e.key.repeat) {
                        if (code == SDL_SCANCODE_F3) SetDevView(!DevView());
                        else ToggleFullscreen();
                    }
                    break;
                }
                input_->Handle(e, {windowW_, windowH_, drawableW_, drawableH_});
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                // The page saw each of SDL's button events first, in the same order.
                std::optional<Vec2> page;
                if (pagePress < pagePresses.size())
                    page = Vec2{pagePresses[pagePress].first * static_cast<float>(windowW_),
                                pagePresses[pagePress].second * static_cast<float>(windowH_)};
                ++pagePress;
                input_->Handle(e, {windowW_, windowH_, drawableW_, drawableH_}, page ? &*page : nullptr);
                break;
            }
            default: input_->Handle(e, {windowW_, windowH_, drawableW_, drawableH_}); break;
        }
    }
    input_->UpdateGamepads();
    return !quit_;
}

void Window::RenderScene(World& world) { renderer_->RenderScene(world, drawableW_, drawableH_); }

void Window::RenderOverlay() { renderer_->RenderScreenQuads(drawableW_, drawableH_); }

bool Window::Capture(Texture& out) { return renderer_->ReadPixels(drawableW_, drawableH_, out); }

void Window::Present() {
    SDL_GL_SwapWindow(window_);
    renderer_->EndFrame();
    if (limit_ && !vsyncActive_) limiter_.Wait(RenderSettings::TargetFrameRate());
    quality_.FramePresented();
}

// The GUI pass must run between the scene and the overlay, which draws the screen quads on top.
// The capture comes before Present because a swap leaves the back buffer's contents undefined.
void Window::DrawFrame(World& world, Texture* capture) {
    RenderScene(world);
    world.RunGuiPass();
    RenderOverlay();
    if (capture) Capture(*capture);
    Present();
}

}  // namespace dl
