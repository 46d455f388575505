/*
 * Shows the built-in ad network's video as a full-screen picture and turns a tap on its close
 * button into CloseVideoEarly. The video's progress stays with the network and is read afresh
 * through State(); the overlay keeps its text layouts, the countdown text and whether a press
 * began on the button. HandlePointer and Draw both take the button's box from CloseButton, so the
 * area hit is the area drawn. Draw emits its quads back to front.
 */
#include "engine/ui/AdVideoOverlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/i18n/Translate.h"
#include "engine/input/Input.h"
#include "engine/render/Texture.h"
#include "engine/services/LocalAdNetwork.h"
#include "engine/services/Services.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiDraw.h"

namespace dl {
namespace {
const AdOverlayState& State() { return Services::BuiltInAds().Overlay(); }
// Pixels per layout unit, with a height of 800 as 1: a height of 1600 gives 2, while 400 still
// gives 1, so texts and button do not shrink below their base size.
float Unit(int height) { return std::max(1.0f, static_cast<float>(height) / 800.0f); }
}  // namespace

bool AdVideoOverlay::Showing() const { return State().showing; }

UiBox AdVideoOverlay::CloseButton(int width, int height) {
    const float u = Unit(height), side = 64 * u, margin = 20 * u;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // The y axis points up, so this is the top right corner: at 480 by 800 the box runs from (396,
    // 716) to (460, 780).
    return {{w - margin - side, h - margin - side}, {w - margin, h - margin}};
}

void AdVideoOverlay::HandlePointer(const Input& input) {
    const UiBox close = CloseButton(input.ScreenWidth(), input.ScreenHeight());
    const bool over = close.Contains(input.PointerPosition());
    // Down is handled before up, so a tap that starts and ends within one frame still counts,
    // while a press begun elsewhere and released on the button does not.
    if (input.PointerWentDown()) pressedClose_ = over;
    if (input.PointerWentUp()) {
        if (pressedClose_ && over) Services::BuiltInAds().CloseVideoEarly();
        pressedClose_ = false;
    }
}

void AdVideoOverlay::AddText(ScreenQuads& out, TextLayout& layout, std::string_view text, UiBox box, float size,
                             Color color, bool bold) {
    Font* font = Font::Get(bold ? "DejaVuSans-Bold" : "DejaVuSans").get();
    if (!font) return;
    TextStyle style;
    style.size = size;
    style.alignment = TextAlignment::MiddleCenter;
    style.wrap = true;
    // Laid out in pixels, so the glyphs are rasterised at the size they are drawn.
    layout.Build(*font, text, style, box, 1);
    // Read after Build, because rasterising new glyphs can put another texture in the atlas's
    // place.
    const Texture* atlas = font->Atlas();
    if (!atlas) return;
    const float iw = 1.0f / atlas->Width(), ih = 1.0f / atlas->Height();
    const Mat4 identity = Mat4::Identity();
    for (const LaidGlyph& g : layout.Glyphs())
        AddBox(out, identity, g.box, atlas, color,
               {g.atlasX * iw, g.atlasY * ih, (g.atlasX + g.atlasWidth) * iw, (g.atlasY + g.atlasHeight) * ih});
}

void AdVideoOverlay::Draw(ScreenQuads& out) {
    const AdOverlayState& s = State();
    if (!s.showing) return;
    const Input& input = Input::Get();
    const float w = static_cast<float>(input.ScreenWidth()), h = static_cast<float>(input.ScreenHeight());
    const float u = Unit(input.ScreenHeight());
    const float total = std::max(s.totalSeconds, 0.001f);
    const float played = Clamp01(1 - s.secondsLeft / total);

    out.AddRect({0, 0, w, h}, {0.03f, 0.03f, 0.05f, 1});
    // The "video": colour bands that sweep across while it plays.
    for (int i = 0; i < 6; ++i) {
        const float phase = std::fmod(played * 2.5f + i / 6.0f, 1.0f);
        // Maps phase 0..1 to -0.2..1.2 screen widths, so a band 0.12 wide jumps back to the start
        // while it is off the screen.
        const float x = (phase * 1.4f - 0.2f) * w;
        const Color c{0.2f + 0.13f * i, 0.35f + 0.08f * (5 - i), 0.9f - 0.1f * i, 0.18f};
        out.AddRect({x, h * 0.25f, w * 0.12f, h * 0.5f}, c);
    }
    AddText(out, title_, i18n::Tr("REWARDED VIDEO"), {{0, h * 0.55f}, {w, h * 0.7f}}, 44 * u, {1, 1, 1, 1}, true);
    AddText(out, note_, i18n::Tr("Your reward comes when the video ends"), {{w * 0.1f, h * 0.45f}, {w * 0.9f, h * 0.55f}},
            22 * u, {0.72f, 0.76f, 0.85f, 1}, false);
    // Rounded up, so 4.2 seconds left reads 5 and 0 appears only once no time is left.
    std::snprintf(countText_, sizeof countText_, "%d", static_cast<int>(std::ceil(s.secondsLeft)));
    AddText(out, count_, countText_, {{0, h * 0.28f}, {w, h * 0.44f}}, 72 * u, {1, 0.76f, 0.12f, 1}, true);

    // Progress along the bottom.
    out.AddRect({0, 0, w, 10 * u}, {1, 1, 1, 0.15f});
    out.AddRect({0, 0, w * played, 10 * u}, {1, 0.76f, 0.12f, 1});

    const UiBox close = CloseButton(input.ScreenWidth(), input.ScreenHeight());
    const Vec2 size = close.Size();
    out.AddRect({close.min.x, close.min.y, size.x, size.y}, {1, 1, 1, pressedClose_ ? 0.35f : 0.18f});
    AddText(out, close_, "\u2715", close, 34 * u, {1, 1, 1, 1}, true);
}

}  // namespace dl
