// The immediate-mode GUI pass: components draw textures in GUI rectangles from their
// GuiPass hook. GUI rectangles are in screen pixels with the origin at the top-left and
// y down; they are turned into bottom-left screen quads in the frame's list, after the
// canvases, so they show on top. Colours tint what follows until set again; both start
// each frame white.
#pragma once
#include "engine/core/Math.h"
#include "engine/render/ScreenDraw.h"

namespace dl {

class Texture;

class Gui {
public:
    struct Rect {
        float x = 0, y = 0, width = 0, height = 0;  // pixels, origin top-left, y down
    };

    // Stretches the texture over the rectangle, tinted by the colour. No texture, nothing drawn.
    static void DrawTexture(Rect rect, const Texture* texture);
    // A box: a backdrop in the background colour and, when given, the content texture
    // scaled down to fit inside (aspect kept, centred, never enlarged).
    static void Box(Rect rect, const Texture* content = nullptr);

    static void SetColor(Color c);
    static Color GetColor();
    static void SetBackgroundColor(Color c);
    static Color GetBackgroundColor();

    // The backdrop of a box before the background colour tints it.
    static constexpr Color kBoxBackdrop{0.1f, 0.1f, 0.1f, 0.6f};
    static constexpr float kBoxPadding = 4;

    // Where GUI quads go (the frame's list unless redirected, e.g. by tests) and the
    // screen height used to flip y.
    static void SetTarget(ScreenQuads* target);
    static ScreenRect ToScreen(Rect rect);
    // Resets the colours (start of a frame).
    static void BeginFrame();
};

}  // namespace dl
