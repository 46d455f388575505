// The root of a screen-space widget tree. Units are canvas units: the canvas scales
// them to pixels from a reference resolution (phones: by the screen height), so a
// layout made for 800 pixels high looks the same on every screen. Active canvases are
// drawn by the UI system in sort order (higher on top). A canvas under another canvas
// is an ordinary part of that tree. The player's UI scale (SetUiScale) enlarges or
// shrinks every canvas that scales with the screen, as far as the screens still fit:
// the canvas is kept at least kMinUnits wide and high.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/ScreenDraw.h"

#include <cstdint>
#include <vector>

namespace dl {

class Canvas : public Component {
public:
    Vec2 referenceResolution{480, 800};
    float matchWidthOrHeight = 1;  // 0 scales by the width, 1 by the height, between blends
    bool scaleWithScreenSize = true;
    float scaleFactor = 1;  // pixels per unit when not scaling with the screen
    int sortOrder = 0;

    // Pixels per canvas unit for the current screen.
    float PixelsPerUnit() const;
    // The canvas rectangle in canvas units (the screen divided by the scale).
    Vec2 Size() const;
    bool IsRoot() const;  // no canvas above it
    // Centres the canvas object on the screen with its scale, so that world positions
    // below it are screen pixels.
    void PlaceOnScreen();

    static Vec2 ScreenSizeInUnits(float pixelsPerUnit);

    // The player's scale of the screens, 1 = as laid out (0.75 .. 1.5 from the settings).
    static void SetUiScale(float scale);
    static float UiScale();
    // The smallest canvas the screens are laid out for, in units: their 420-unit
    // column with its margins, and the height their buttons and texts need.
    static constexpr Vec2 kMinUnits{440, 680};

    // Kept by the UI system: the quads of the canvas's last draw, where they went and
    // what they were drawn under, so that a canvas nothing noted a change in (see
    // SceneObject::NoteChange) gives the same quads again without a walk.
    struct KeptDraw {
        std::vector<ScreenQuad> quads;
        ScreenQuads::Place place;
        std::uint64_t epoch[4] = {};
        bool valid = false;
    };
    KeptDraw& Kept() { return kept_; }

    void Wake() override;
    void OnEnabled() override;
    void OnDisabled() override;

private:
    KeptDraw kept_;
};

}  // namespace dl
