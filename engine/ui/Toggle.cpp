/*
 * Flips the state and the check mark first, then hands the new value to each bound operation in
 * order.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/UiActions.h"

namespace dl {

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    if (Graphic* g = graphic.Get()) g->SetShown(on);
}

void Toggle::HandleClick() {
    SetIsOnWithoutNotify(!isOn_);
    for (const std::string& op : onValueChanged) UiActions::InvokeWithValue(op, isOn_);
}

}  // namespace dl
