/*
 * Adds a remedy to the window layer's error text, and collects X errors while a window is being
 * created. With DRIFTLINE_X11_GUARD defined, all XErrorGuard objects share one count, one saved
 * handler and one message; otherwise they do nothing and FirstError is empty.
 */
#include "app/DisplayProblems.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#if defined(DRIFTLINE_X11_GUARD)
#include <X11/Xlib.h>
#endif

namespace {
constexpr const char* kGlRemedy =
    "Driftline needs OpenGL 3.3 or newer: install the graphics driver (on Debian: sudo apt install "
    "libgl1-mesa-dri, or your graphics card's own driver)";

// Settings of the environment that steer the GL driver, as a hint when one is set.
std::string DriverOverrides() {
    std::string set;
    for (const char* name : {"LIBGL_DRIVERS_PATH", "LIBGL_ALWAYS_INDIRECT", "LIBGL_ALWAYS_SOFTWARE",
                             "MESA_GL_VERSION_OVERRIDE", "MESA_LOADER_DRIVER_OVERRIDE", "GALLIUM_DRIVER"})
        if (std::getenv(name)) set += (set.empty() ? "" : ", ") + std::string(name);
    return set.empty() ? "" : "; check the driver settings of the environment (" + set + " is set)";
}

#if defined(DRIFTLINE_X11_GUARD)
std::string gFirstError;
int gGuards = 0;
int (*gPrevious)(Display*, XErrorEvent*) = nullptr;

int KeepError(Display* display, XErrorEvent* event) {
    if (gFirstError.empty()) {
        char text[160] = {};
        XGetErrorText(display, event->error_code, text, sizeof text - 1);
        gFirstError = std::string(text) + " in X request " + std::to_string(int(event->request_code)) + "/" +
                      std::to_string(int(event->minor_code));
    }
    // Xlib ignores the value; returning at all is what keeps the process alive.
    return 0;
}
#endif
}  // namespace

std::string WhyNoWindow(const std::string& error) {
    const std::string_view e(error);
    // Relies on the window layer's exact wording; any other text gets the driver advice.
    if (e.find("no display can be opened") != std::string_view::npos)
        return error + ". Start Driftline in a desktop session (DISPLAY or WAYLAND_DISPLAY names the display), "
                       "or run 'driftline --headless' for a run without a window";
    return error + ". " + kGlRemedy + DriverOverrides();
}

#if defined(DRIFTLINE_X11_GUARD)
XErrorGuard::XErrorGuard() {
    // Only the outermost guard clears the message and installs the handler, so a nested one
    // neither loses an earlier error nor saves KeepError as the previous handler.
    if (gGuards++ == 0) {
        gFirstError.clear();
        gPrevious = XSetErrorHandler(KeepError);
    }
}
XErrorGuard::~XErrorGuard() {
    if (--gGuards == 0) XSetErrorHandler(gPrevious);
}
std::string XErrorGuard::FirstError() const { return gFirstError; }
#else
XErrorGuard::XErrorGuard() = default;
XErrorGuard::~XErrorGuard() = default;
std::string XErrorGuard::FirstError() const { return {}; }
#endif
