// The settings row of the player's UI scale: its percentage and two buttons
// ("UiScaleRow.Down" / ".Up") that step it by 25 within 75..150. Kept in the player's
// settings, whose listener scales every canvas at once.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

class UiScaleRow : public dl::Component {
public:
    dl::Ref<dl::Text> valueText;

    // -1 smaller, +1 larger; stays within the range.
    void Change(int direction);
    void Refresh();

    void Wake() override;
    void OnEnabled() override { Refresh(); }
};
