// Something drawn over every canvas that takes the pointer while it shows (the ad
// network's video). The UI system asks it each frame; while it shows, no widget
// hears the pointer and nothing below it is hit.
#pragma once
#include "engine/render/ScreenDraw.h"

namespace dl {

class Input;

class ScreenOverlay {
public:
    virtual ~ScreenOverlay() = default;
    virtual bool Showing() const = 0;
    virtual void HandlePointer(const Input& input) = 0;
    virtual void Draw(ScreenQuads& out) = 0;
};

}  // namespace dl
