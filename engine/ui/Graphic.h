// Base of everything a canvas draws (images, texts): a colour, whether the pointer can
// hit it, and the extra tint its button or toggle lays over it. The drawn colour is
// colour × tint × the alpha of the canvas groups above; the game's own colour writes
// (fades, highlights) never fight the pressed look. A live graphic's fields are
// written through the setters, which tell its canvas to draw again.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/ScreenDraw.h"
#include "engine/ui/DrawMemo.h"
#include "engine/ui/ShownField.h"
#include "engine/ui/UiDraw.h"

namespace dl {

class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;

    void SetColor(Color c) { WriteShown(*this, color, c); }
    void SetAlpha(float a) { WriteShown(*this, color.a, a); }
    void SetRaycastTarget(bool on) { raycastTarget = on; }  // not drawn: no note
    void SetTint(Color tint) { WriteShown(*this, tint_, tint); }
    Color Tint() const { return tint_; }
    // A toggle hides its check mark this way; the object itself stays active.
    void SetShown(bool shown) { WriteShown(*this, shown_, shown); }
    bool Shown() const { return shown_; }

    Color DrawColor(const UiDrawContext& ctx) const {
        Color c = Multiply(color, tint_);
        c.a *= ctx.alpha;
        return c;
    }
    // Called once per frame before drawing (text layout, image loading).
    virtual void Prepare(const UiDrawContext& ctx) {}
    // Emits the graphic in `drawColor`, displaced by `offset` local units (effects).
    virtual void Emit(const UiDrawContext& ctx, ScreenQuads& out, Color drawColor, Vec2 offset) = 0;
    // Writes what Emit's quads depend on besides the context, the colour and the
    // offset, after Prepare. False: the quads cannot be remembered (drawn afresh).
    virtual bool Stamp(const UiDrawContext& ctx, GraphicStamp& stamp) const = 0;

    // Kept by the UI system: the quads of the last draw.
    DrawMemo& Memo() { return memo_; }

private:
    Color tint_{1, 1, 1, 1};
    bool shown_ = true;
    DrawMemo memo_;
};

}  // namespace dl
