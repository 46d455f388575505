// A bar showing a value between minValue and maxValue (health, loading progress). The
// fill follows the value: a filled image gets it as its fill amount, any other fill
// rectangle has its anchors stretched to it along the slider's direction.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace dl {

class UiRect;

enum class SliderDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

class Slider : public Component {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<UiRect> fillRect;

    float Value() const { return value_; }
    // Clamped to the range (and rounded with wholeNumbers); the fill follows at once.
    void SetValue(float value);
    float NormalizedValue() const;
    // Applies the value to the fill (also done every frame while drawn).
    void UpdateFill();

    void Wake() override { SetValue(value_); }

private:
    friend void RegisterUiComponents();
    float value_ = 0;
};

}  // namespace dl
