/*
 * Picks the tint for a widget's graphic. Disabled wins over pressed, and a held press shows only
 * while the pointer is still over the widget.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"

namespace dl {

void Selectable::UpdateLook(bool groupsAllow, Graphic* own) {
    Graphic* g = targetGraphic.Get();
    if (!g) g = own ? own : Object().GetComponent<Graphic>();
    if (!g) return;
    if (!interactable || !groupsAllow) g->SetTint(disabledColor);
    else if (pressed_ && over_) g->SetTint(pressedColor);
    else g->SetTint(normalColor);
}

}  // namespace dl
