/*
 * Puts the key bindings and the percent UI scale into use: 150 becomes 1.5.
 */
#include "app/PlayerControls.h"

#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"

void ApplyPlayerControls(const dl::PlayerSettings& settings) {
    dl::Input::Get().SetBindings(settings.controls);
    dl::Canvas::SetUiScale(static_cast<float>(settings.uiScale) / 100.0f);
}
