/*
 * Keeps the tint, the background colour and the output list in one State held by the current
 * EngineContext, and turns GUI rectangles into quads added to that list. Drawing and colour calls
 * run StartFrameIfNew first, which whitens both colours once the world's frame count differs from
 * the one stored, so a colour set in one frame doesn't leak into the next.
 */
#include "engine/ui/Gui.h"

#include <algorithm>

#include "engine/core/EngineContext.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Texture.h"

namespace dl {
namespace {
struct State {
    Color color{1, 1, 1, 1};
    Color background{1, 1, 1, 1};
    ScreenQuads* target = nullptr;
    // Without a world the frame also counts as -1, so colours then last until BeginFrame.
    long long frame = -1;
};
State& S() { return EngineContext::Current().Part<State>(ContextSlot::Gui); }

// Colours are per frame: a component that leaves the background transparent must
// not hide the next frame's boxes of others.
void StartFrameIfNew() {
    State& s = S();
    World* w = World::CurrentOrNull();
    long long frame = w ? w->FrameCount() : -1;
    if (frame != s.frame) {
        s.frame = frame;
        s.color = s.background = Color{1, 1, 1, 1};
    }
}

ScreenQuads& Out() { return S().target ? *S().target : ScreenQuads::Frame(); }
}  // namespace

// Flips y and gives the rectangle's lower edge: on a screen 600 high, y 10 with height 50 becomes
// 600 - 10 - 50 = 540.
ScreenRect Gui::ToScreen(Rect r) {
    float h = static_cast<float>(Input::Get().ScreenHeight());
    return {r.x, h - r.y - r.height, r.width, r.height};
}

void Gui::DrawTexture(Rect rect, const Texture* texture) {
    StartFrameIfNew();
    if (!texture || rect.width <= 0 || rect.height <= 0) return;
    Out().AddImage(ToScreen(rect), texture, S().color);
}

void Gui::Box(Rect rect, const Texture* content) {
    StartFrameIfNew();
    if (rect.width <= 0 || rect.height <= 0) return;
    State& s = S();
    Color back{kBoxBackdrop.r * s.background.r * s.color.r, kBoxBackdrop.g * s.background.g * s.color.g,
               kBoxBackdrop.b * s.background.b * s.color.b, kBoxBackdrop.a * s.background.a * s.color.a};
    // A fully transparent backdrop is skipped, but the content below is still drawn.
    if (back.a > 0) Out().AddRect(ToScreen(rect), back);
    if (!content || content->Width() <= 0 || content->Height() <= 0) return;
    float roomW = std::max(rect.width - 2 * kBoxPadding, 0.0f), roomH = std::max(rect.height - 2 * kBoxPadding, 0.0f);
    // A 100 x 60 box leaves 92 x 52 inside the padding; a 184 x 52 texture gets min(1, 0.5, 1) =
    // 0.5 and is drawn 92 x 26, inset by 4 and 17.
    float scale = std::min({1.0f, roomW / content->Width(), roomH / content->Height()});
    float w = content->Width() * scale, h = content->Height() * scale;
    if (w <= 0 || h <= 0) return;
    Rect inner{rect.x + (rect.width - w) * 0.5f, rect.y + (rect.height - h) * 0.5f, w, h};
    Out().AddImage(ToScreen(inner), content, s.color);
}

void Gui::SetColor(Color c) { StartFrameIfNew(); S().color = c; }
Color Gui::GetColor() { StartFrameIfNew(); return S().color; }
void Gui::SetBackgroundColor(Color c) { StartFrameIfNew(); S().background = c; }
Color Gui::GetBackgroundColor() { StartFrameIfNew(); return S().background; }
void Gui::SetTarget(ScreenQuads* target) { S().target = target; }
void Gui::BeginFrame() {
    // Matches neither a running count nor the -1 of no world, so the reset below happens even
    // within the same frame.
    S().frame = -2;
    StartFrameIfNew();
}

}  // namespace dl
