// A textured (or flat, without a texture) rectangle: a texture (named in templates,
// loaded and shared per name by the render layer, or set in code), a colour, nine-slice
// stretching for panels and buttons, and a fill for bars and spinners (horizontal,
// vertical or radial over 360°, by `fillAmount` 0..1). Turned boxes and radial fills
// are one screen quad that the GPU turns and cuts; only a sheared or mirrored turn is
// resampled on the CPU into a texture of its own (and only when its shape changes).
#pragma once
#include <cstdint>
#include <memory>

#include "engine/ui/Graphic.h"

namespace dl {

class Texture;

enum class ImageType { Simple = 0, Filled = 1, Sliced = 2 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };

class Image : public Graphic {
public:
    std::shared_ptr<Texture> texture;  // none: a flat rectangle in the colour
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
    // Radial: where the fill starts, 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    float fillAmount = 1;  // clamped to 0..1 when drawn
    bool fillClockwise = true;
    bool preserveAspect = false;
    // Sliced: the texture's outer `sliceBorder` pixels on each side keep their size
    // (`sliceScale` local units a texture pixel) while the middle stretches, so the
    // rounded corners of a button stay round at any size.
    float sliceBorder = 0;
    float sliceScale = 1;

    Image();
    ~Image() override;

    void SetTexture(std::shared_ptr<Texture> t) {
        if (t == texture) return;
        texture = std::move(t);
        NoteChange();
    }
    void SetFillAmount(float amount) { WriteShown(*this, fillAmount, amount); }
    void SetType(ImageType t) { WriteShown(*this, type, t); }
    void SetFill(FillMethod method, int origin, bool clockwise) {
        WriteShown(*this, fillMethod, method);
        WriteShown(*this, fillOrigin, origin);
        WriteShown(*this, fillClockwise, clockwise);
    }
    void SetSlicing(float border, float scale) {
        WriteShown(*this, sliceBorder, border);
        WriteShown(*this, sliceScale, scale);
    }
    void SetPreserveAspect(bool on) { WriteShown(*this, preserveAspect, on); }
    Texture* CurrentTexture() const { return texture.get(); }

    // The part of the local box that is drawn: the box fitted to the texture's
    // aspect when asked to, then cut by a horizontal or vertical fill.
    UiBox DrawnBox(UiBox box);

    void Prepare(const UiDrawContext& ctx) override;
    void Emit(const UiDrawContext& ctx, ScreenQuads& out, Color drawColor, Vec2 offset) override;
    bool Stamp(const UiDrawContext& ctx, GraphicStamp& stamp) const override;

private:
    struct Baked;
    void EmitSliced(const UiDrawContext& ctx, ScreenQuads& out, Color drawColor, UiBox box, Vec2 offset);
    bool NeedsBake(const UiDrawContext& ctx) const;
    void Bake(const UiDrawContext& ctx);

    std::unique_ptr<Baked> baked_;
};

}  // namespace dl
