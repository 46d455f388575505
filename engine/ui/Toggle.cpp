#include "engine/ui/Toggle.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiActions.h"

namespace dl {
namespace {
// The mark and everything drawn under it (an "ON" label on a switch's knob) go
// together. No list is built: this runs every frame the toggle is drawn.
void ShowSubtree(SceneObject& o, bool shown) {
    for (const auto& c : o.Components())
        if (auto* g = dynamic_cast<Graphic*>(c.get())) g->SetShown(shown);
    for (SceneObject* child : o.Children()) ShowSubtree(*child, shown);
}
}  // namespace

void Toggle::SetIsOnWithoutNotify(bool on) {
    if (isOn_ != on) NoteChange();
    isOn_ = on;
    if (Graphic* g = graphic.Get()) ShowSubtree(g->Object(), on);
    if (Graphic* g = offGraphic.Get()) ShowSubtree(g->Object(), !on);
}

void Toggle::HandleClick() {
    SetIsOnWithoutNotify(!isOn_);
    for (const std::string& op : onValueChanged) UiActions::InvokeWithValue(op, isOn_);
}

}  // namespace dl
