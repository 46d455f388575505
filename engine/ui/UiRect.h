// A widget's rectangle in its parent's (anchors, pivot, anchored position, size delta;
// canvas units). The transform carries the placement: local position = the pivot's
// offset from the parent's pivot, so UI world positions are screen pixels (bottom-left)
// and moving the transform (tweens) moves the widget; each layout folds such moves back
// into `anchoredPosition`. Rotation and scale come from the transform.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/ShownField.h"

#include <cstddef>
#include <cstdint>

namespace dl {

class SceneObject;
class Graphic;
class CanvasGroup;
class Selectable;
class Slider;
class Canvas;
class Toggle;
class UiEffect;

// The UI parts of one object, found once by the UI system instead of casting every
// component every frame, until the object's components change.
struct UiRoles {
    Graphic* graphic = nullptr;
    CanvasGroup* group = nullptr;
    Selectable* selectable = nullptr;
    Slider* slider = nullptr;
    Canvas* canvas = nullptr;
    Toggle* toggle = nullptr;
    // Shadows and outlines in the order they sit on the object; more than fit here
    // are looked up each draw.
    static constexpr int kEffects = 4;
    UiEffect* effects[kEffects] = {};
    int effectCount = 0;
    bool moreEffects = false;
    std::uint32_t version = 0;  // the object's components version they were found for
    bool valid = false;
};

// A rectangle in some object's local units.
struct UiBox {
    Vec2 min, max;
    Vec2 Size() const { return max - min; }
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

// What a child needs to know of its parent's rectangle: its size and where its pivot is.
struct UiParentFrame {
    Vec2 size;
    Vec2 pivot{0.5f, 0.5f};
};

class UiRect : public Component {
public:
    // Designer fields, read at each layout; on a live widget written through the
    // setters below, which tell its canvas to draw again.
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    // Size and own rectangle (relative to the pivot) for a parent frame.
    Vec2 SizeIn(const UiParentFrame& parent) const;
    // Lays the widget out inside `parent`: keeps the transform's local x, y and
    // `anchoredPosition` in step (a changed field wins over a moved transform).
    void Place(const UiParentFrame& parent);

    // From the last layout (or the wake).
    Vec2 Size() const { return size_; }
    UiBox LocalBox() const { return {Vec2{-pivot.x * size_.x, -pivot.y * size_.y},
                                     Vec2{(1 - pivot.x) * size_.x, (1 - pivot.y) * size_.y}}; }
    void SetAnchoredPosition(Vec2 p);
    void SetSizeDelta(Vec2 s) { WriteShown(*this, sizeDelta, s); }
    void SetAnchors(Vec2 min, Vec2 max) {
        WriteShown(*this, anchorMin, min);
        WriteShown(*this, anchorMax, max);
    }
    void SetPivot(Vec2 p) { WriteShown(*this, pivot, p); }

    // The frame of the parent of `object` inside the UI tree, computed from the canvas
    // down (sizes only; positions are the transforms').
    static UiParentFrame ParentFrameOf(const SceneObject& object);
    // The frame `object` offers its children.
    static UiParentFrame FrameOf(const SceneObject& object);

    void Wake() override;

    // Kept by the UI system (see UiRoles).
    UiRoles& Roles() { return roles_; }

private:
    UiRoles roles_;
    Vec2 size_{};
    Vec2 offset_{};       // anchor reference point minus the parent's pivot point
    Vec2 written_{};      // local x, y as last written
    Vec2 lastAnchored_{}; // anchoredPosition as last applied
    UiParentFrame placedIn_;  // the parent frame and fields of the last layout
    Vec2 placedFields_[4];    // anchorMin, anchorMax, pivot, sizeDelta
    bool placed_ = false;
};

}  // namespace dl
