#include "app/WindowSettings.h"

#include <algorithm>

#include "engine/platform/Platform.h"

dl::WindowOptions WindowOptionsFor(const Options& options, const dl::PlayerSettings& kept) {
    dl::WindowOptions wo;
    wo.width = options.width.value_or(kept.windowWidth);
    wo.height = options.height.value_or(kept.windowHeight);
    wo.x = kept.windowX;
    wo.y = kept.windowY;
    wo.fullscreen = options.fullscreen.value_or(kept.fullscreen);
    wo.vsync = options.vsync.value_or(kept.vsync);
    wo.iconFile = dl::Platform::ContentFolder() + "/icons/driftline-64.png";
    wo.pauseOnFocusLoss = options.inputScript.empty() && options.screenshot.empty() && options.benchFrames <= 0;
    return wo;
}

namespace {
// The display whose area holds enough of the title bar of a window at (x, y) to
// grab it: the strip above the window, at least 100 points of it across.
const ScreenArea* TitleBarScreen(int x, int y, int width, const std::vector<ScreenArea>& areas) {
    const int barTop = y - kTitleBarAllowance;
    for (const ScreenArea& a : areas) {
        const int across = std::min(x + width, a.x + a.width) - std::max(x, a.x);
        if (barTop >= a.y && y <= a.y + a.height - kTitleBarAllowance && across >= std::min(width, 100)) return &a;
    }
    return nullptr;
}
}  // namespace

void PlaceOnScreen(dl::WindowOptions& wo, bool sizeFromCommandLine, const std::vector<ScreenArea>& areas) {
    if (areas.empty()) return;
    const ScreenArea* area = nullptr;
    if (wo.x && wo.y) area = TitleBarScreen(*wo.x, *wo.y, wo.width, areas);
    if (!area) {
        wo.x = wo.y = std::nullopt;
        area = &areas.front();  // a centred window opens on the first display
    }
    const int roomWidth = std::max(1, area->width);
    const int roomHeight = std::max(1, area->height - kTitleBarAllowance);
    if (!sizeFromCommandLine) {
        wo.width = std::min(wo.width, roomWidth);
        wo.height = std::min(wo.height, roomHeight);
    }
    const int top = area->y + kTitleBarAllowance;
    if (wo.x && wo.y) {
        wo.x = std::clamp(*wo.x, area->x, std::max(area->x, area->x + area->width - wo.width));
        wo.y = std::clamp(*wo.y, top, std::max(top, area->y + area->height - wo.height));
    } else if (wo.height > roomHeight || wo.width > roomWidth) {
        // Centred, its top would be above the display: put the title bar at the top instead.
        wo.x = area->x + std::max(0, (area->width - wo.width) / 2);
        wo.y = top;
    }
}

dl::PlayerSettings SettingsAfterRun(const Options& options, dl::PlayerSettings kept,
                                    const dl::Window::Placement& placement) {
    // A full-screen window says nothing of the window the player will come back to,
    // and one sized on the command line nothing of the window the player chose.
    const bool sizedHere = options.width || options.height;
    if (!placement.fullscreen && !sizedHere) {
        kept.windowX = placement.x;
        kept.windowY = placement.y;
        kept.windowWidth = placement.width;
        kept.windowHeight = placement.height;
    }
    if (!options.fullscreen) kept.fullscreen = placement.fullscreen;
    return kept;
}

bool UsesPlayerSettings(const Options& options) {
    return !options.headless && options.screenshot.empty() && options.benchFrames == 0;
}
