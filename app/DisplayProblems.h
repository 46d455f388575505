// Why no window could be had, in words that say what to do about it, and the
// guard that turns a broken GL driver's X protocol error (which Xlib would answer
// by ending the process without a word from the game) into such a reason.
// Called by WindowLoop around the window's creation; main thread only.
#pragma once
#include <string>

// From the window layer's one-line reason: the cause and the remedy.
std::string WhyNoWindow(const std::string& error);

// While one lives, X protocol errors are caught rather than fatal; the first is kept.
class XErrorGuard {
public:
    XErrorGuard();
    ~XErrorGuard();
    XErrorGuard(const XErrorGuard&) = delete;
    XErrorGuard& operator=(const XErrorGuard&) = delete;
    // Empty while no error came; otherwise "BadValue in request GLX/3".
    std::string FirstError() const;
};
