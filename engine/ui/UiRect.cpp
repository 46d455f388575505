#include "engine/ui/UiRect.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace dl {

Vec2 UiRect::SizeIn(const UiParentFrame& parent) const {
    Vec2 span{(anchorMax.x - anchorMin.x) * parent.size.x, (anchorMax.y - anchorMin.y) * parent.size.y};
    return span + sizeDelta;
}

void UiRect::Place(const UiParentFrame& parent) {
    Transform& t = GetTransform();
    Vec3 local = t.LocalPosition();
    // Laid out from the same frame and fields with the transform where the last
    // layout left it: nothing would change.
    if (placed_ && parent.size == placedIn_.size && parent.pivot == placedIn_.pivot && anchoredPosition == lastAnchored_ &&
        local.x == written_.x && local.y == written_.y && anchorMin == placedFields_[0] && anchorMax == placedFields_[1] &&
        pivot == placedFields_[2] && sizeDelta == placedFields_[3])
        return;
    placedIn_ = parent;
    placedFields_[0] = anchorMin;
    placedFields_[1] = anchorMax;
    placedFields_[2] = pivot;
    placedFields_[3] = sizeDelta;
    size_ = SizeIn(parent);
    Vec2 parentMin{-parent.pivot.x * parent.size.x, -parent.pivot.y * parent.size.y};
    Vec2 aMin{parentMin.x + anchorMin.x * parent.size.x, parentMin.y + anchorMin.y * parent.size.y};
    Vec2 aMax{parentMin.x + anchorMax.x * parent.size.x, parentMin.y + anchorMax.y * parent.size.y};
    Vec2 reference{aMin.x + (aMax.x - aMin.x) * pivot.x, aMin.y + (aMax.y - aMin.y) * pivot.y};

    if (placed_) {
        if (anchoredPosition != lastAnchored_) {
            // written by code: the field wins
        } else if (local.x != written_.x || local.y != written_.y) {
            // moved through the transform since the last layout: measured against the old frame
            anchoredPosition = Vec2{local.x, local.y} - offset_;
        }
    }
    offset_ = reference;
    Vec2 want = offset_ + anchoredPosition;
    if (local.x != want.x || local.y != want.y) t.SetLocalPosition({want.x, want.y, local.z});
    written_ = want;
    lastAnchored_ = anchoredPosition;
    placed_ = true;
}

void UiRect::SetAnchoredPosition(Vec2 p) {
    WriteShown(*this, anchoredPosition, p);
    if (!placed_) return;
    Transform& t = GetTransform();
    Vec3 local = t.LocalPosition();
    written_ = offset_ + p;
    lastAnchored_ = p;
    t.SetLocalPosition({written_.x, written_.y, local.z});
}

UiParentFrame UiRect::FrameOf(const SceneObject& object) {
    if (const Canvas* canvas = object.GetComponent<Canvas>(); canvas && canvas->IsRoot())
        return {canvas->Size(), {0.5f, 0.5f}};
    UiParentFrame parent = ParentFrameOf(object);
    if (const UiRect* rect = object.GetComponent<UiRect>()) return {rect->SizeIn(parent), rect->pivot};
    return parent;  // an object without a rectangle passes its parent's on
}

UiParentFrame UiRect::ParentFrameOf(const SceneObject& object) {
    if (const SceneObject* parent = object.Parent()) return FrameOf(*parent);
    return {Canvas::ScreenSizeInUnits(1.0f), {0.5f, 0.5f}};  // outside any canvas: the screen
}

void UiRect::Wake() {
    // Placed at once so that code reading the transform right after it is shown
    // (an animator's enable) sees the laid-out position.
    Place(ParentFrameOf(Object()));
}

}  // namespace dl
