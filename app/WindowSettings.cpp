/*
 * Merges command-line options with the kept settings in both directions: an option that was given
 * decides how the window opens, and the same option keeps its value from being written back, so a
 * one-off choice does not change what is saved.
 */
#include "app/WindowSettings.h"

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
    return wo;
}

dl::PlayerSettings SettingsAfterRun(const Options& options, dl::PlayerSettings kept,
                                    const dl::Window::Placement& placement) {
    // A full-screen window says nothing of the window the player will come back to.
    if (!placement.fullscreen) {
        kept.windowX = placement.x;
        kept.windowY = placement.y;
        // With a width of 800 given and 1280 kept, 1280 is still kept after the run, even if the
        // window was resized.
        if (!options.width) kept.windowWidth = placement.width;
        if (!options.height) kept.windowHeight = placement.height;
    }
    if (!options.fullscreen) kept.fullscreen = placement.fullscreen;
    return kept;
}

bool UsesPlayerSettings(const Options& options) {
    return !options.headless && options.screenshot.empty() && options.benchFrames == 0;
}
