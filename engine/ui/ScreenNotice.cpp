/*
 * Holds a single notice, and its text doubles as the flag: non-empty means showing. Show replaces
 * text, look and time together, Advance runs the time down and empties the text at zero, and Draw
 * puts a band with centred text at the top of the screen, laying the text out afresh on each call.
 */
#include "engine/ui/ScreenNotice.h"

#include <algorithm>

#include "engine/core/EngineContext.h"
#include "engine/input/Input.h"
#include "engine/render/Texture.h"
#include "engine/ui/Font.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiDraw.h"

namespace dl {
namespace {
struct State {
    std::string text;
    ScreenNotice::Look look = ScreenNotice::Look::Problem;
    float secondsLeft = 0;
    TextLayout layout;
};
State& S() { return EngineContext::Current().Part<State>(ContextSlot::ScreenNotice); }
}  // namespace

void ScreenNotice::Show(std::string text, float seconds, Look look) {
    State& s = S();
    s.text = std::move(text);
    s.look = look;
    // Zero or negative seconds leave a notice that the next Advance clears, whatever its step.
    s.secondsLeft = std::max(0.0f, seconds);
}

void ScreenNotice::Advance(float seconds) {
    State& s = S();
    if (s.text.empty()) return;
    // A negative step counts as zero, so it can't lengthen the notice.
    s.secondsLeft -= std::max(0.0f, seconds);
    if (s.secondsLeft <= 0) s.text.clear();
}

const std::string& ScreenNotice::Text() {
    State& s = S();
    return s.text;
}

void ScreenNotice::Clear() { S().text.clear(); }

void ScreenNotice::Draw(ScreenQuads& out) {
    if (Text().empty()) return;
    State& s = S();
    Font* font = Font::Get("DejaVuSans-Bold").get();
    const Input& input = Input::Get();
    const float w = static_cast<float>(input.ScreenWidth()), h = static_cast<float>(input.ScreenHeight());
    // Grows with screen height but never shrinks: 1600 pixels give u = 2, a band of 192 and text
    // of 44; at 800 or less they stay 96 and 22.
    const float u = std::max(1.0f, h / 800.0f), band = 96 * u;
    out.AddRect({0, h - band, w, band},
                s.look == Look::Problem ? Color{0.45f, 0.05f, 0.05f, 0.92f} : Color{0.06f, 0.07f, 0.1f, 0.88f});
    // The band is already out, so a missing font still leaves the coloured strip visible.
    if (!font) return;
    TextStyle style;
    style.size = 22 * u;
    style.alignment = TextAlignment::MiddleCenter;
    style.wrap = true;
    // Laid out in pixels, so the glyphs are rasterised at the size they are drawn.
    s.layout.Build(*font, s.text, style, {{w * 0.04f, h - band}, {w * 0.96f, h}}, 1);
    const Texture* atlas = font->Atlas();
    if (!atlas) return;
    const float iw = 1.0f / atlas->Width(), ih = 1.0f / atlas->Height();
    const Mat4 identity = Mat4::Identity();
    for (const LaidGlyph& g : s.layout.Glyphs())
        AddBox(out, identity, g.box, atlas, {1, 1, 1, 1},
               {g.atlasX * iw, g.atlasY * ih, (g.atlasX + g.atlasWidth) * iw, (g.atlasY + g.atlasHeight) * ih});
}

}  // namespace dl
