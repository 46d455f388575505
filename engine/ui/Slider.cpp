/*
 * Clamps and stores the value, then pushes its normalized form into the fill, either as an image's
 * fill amount or as anchors.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"

namespace dl {

void Slider::SetValue(float value) {
    // Sorted so that a reversed range works too: with minValue 10 and maxValue 0, a value of 7
    // normalizes to -3 / -10 = 0.3.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // NaN differs even from itself, so storing it would note a change on every call.
    if (std::isnan(value)) value = lo;
    value = Clamp(value, lo, hi);
    if (wholeNumbers) value = std::round(value);
    if (value_ != value) NoteChange();
    value_ = value;
    UpdateFill();
}

float Slider::NormalizedValue() const {
    if (maxValue == minValue) return 0;
    return Clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::UpdateFill() {
    UiRect* fill = fillRect.Get();
    if (!fill) return;
    float n = NormalizedValue();
    if (Image* img = fill->Object().GetComponent<Image>(); img && img->type == ImageType::Filled) {
        img->SetFillAmount(n);
        return;
    }
    // Only the axis of the direction is overwritten. RightToLeft at 0.25 spans x from 0.75 to 1
    // and keeps the y anchors.
    Vec2 lo = fill->anchorMin, hi = fill->anchorMax;
    switch (direction) {
        case SliderDirection::LeftToRight: lo.x = 0; hi.x = n; break;
        case SliderDirection::RightToLeft: lo.x = 1 - n; hi.x = 1; break;
        case SliderDirection::BottomToTop: lo.y = 0; hi.y = n; break;
        case SliderDirection::TopToBottom: lo.y = 1 - n; hi.y = 1; break;
    }
    fill->SetAnchors(lo, hi);
}

}  // namespace dl
