// The drift guide's row in the settings panel: shows the stored choice on its switch
// each time the row is shown, and stores the flipped value when the switch is
// clicked (bound as "DriftGuideSetting.Toggle"). Sits on the row; the guide itself
// reads the stored value (DriftGuide).
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Toggle.h"

class DriftGuideSetting : public dl::Component {
public:
    dl::Ref<dl::Toggle> toggle;

    void Wake() override;
    void OnEnabled() override;
    void Toggle();

    static void Register();
};
