/*
 * Keeps a value inside its range and shows it on the fill rectangle. SetValue stores the value and
 * then calls UpdateFill, which turns it into a 0..1 share for the image or the anchors.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"

namespace dl {

void Slider::SetValue(float value) {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // NaN has no order against the bounds, so it becomes the low end before clamping.
    if (std::isnan(value)) value = lo;
    value = Clamp(value, lo, hi);
    if (wholeNumbers) value = std::round(value);
    value_ = value;
    UpdateFill();
}

float Slider::NormalizedValue() const {
    // An empty range would divide by zero.
    if (maxValue == minValue) return 0;
    // Reversed limits work too: from 10 to 0, a value of 2.5 gives 0.75.
    return Clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::UpdateFill() {
    UiRect* fill = fillRect.Get();
    if (!fill) return;
    float n = NormalizedValue();
    if (Image* img = fill->Object().GetComponent<Image>(); img && img->type == ImageType::Filled) {
        img->fillAmount = n;
        return;
    }
    switch (direction) {
        case SliderDirection::LeftToRight: fill->anchorMin.x = 0; fill->anchorMax.x = n; break;
        case SliderDirection::RightToLeft: fill->anchorMin.x = 1 - n; fill->anchorMax.x = 1; break;
        case SliderDirection::BottomToTop: fill->anchorMin.y = 0; fill->anchorMax.y = n; break;
        case SliderDirection::TopToBottom: fill->anchorMin.y = 1 - n; fill->anchorMax.y = 1; break;
    }
}

}  // namespace dl
