// Shadow and outline: copies of the graphic on the same object, drawn under it in the
// effect's colour, displaced by `effectDistance` local units (the outline: four copies,
// one toward each diagonal). With `useGraphicAlpha` the copies fade with the graphic.
// Effects draw in the order they sit on the object.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/ShownField.h"

namespace dl {

class UiEffect : public Component {
public:
    Color effectColor{0, 0, 0, 0.5f};
    Vec2 effectDistance{1, -1};
    bool useGraphicAlpha = true;

    void SetEffectColor(Color c) { WriteShown(*this, effectColor, c); }
    void SetEffectDistance(Vec2 d) { WriteShown(*this, effectDistance, d); }
    void SetUseGraphicAlpha(bool on) { WriteShown(*this, useGraphicAlpha, on); }

    // The offsets of the copies; returns how many (at most 4).
    virtual int Offsets(Vec2 out[4]) const = 0;
    Color CopyColor(Color graphicDrawColor) const {
        Color c = effectColor;
        if (useGraphicAlpha) c.a *= graphicDrawColor.a;
        return c;
    }
};

class Shadow : public UiEffect {
public:
    int Offsets(Vec2 out[4]) const override {
        out[0] = effectDistance;
        return 1;
    }
};

class Outline : public UiEffect {
public:
    int Offsets(Vec2 out[4]) const override {
        Vec2 d = effectDistance;
        out[0] = {d.x, d.y};
        out[1] = {d.x, -d.y};
        out[2] = {-d.x, d.y};
        out[3] = {-d.x, -d.y};
        return 4;
    }
};

}  // namespace dl
