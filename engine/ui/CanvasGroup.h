// Alpha and input for a whole subtree: screens fade in and out through `alpha`, which
// multiplies every widget below; a group that is not interactable greys its buttons
// and toggles out, and one that does not block lets the pointer through.
#pragma once
#include "engine/core/Component.h"
#include "engine/ui/ShownField.h"

namespace dl {

class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksPointer = true;

    void SetAlpha(float a) { WriteShown(*this, alpha, a); }
    void SetInteractable(bool on) { WriteShown(*this, interactable, on); }
    void SetBlocksPointer(bool on) { blocksPointer = on; }  // not drawn: no note
};

}  // namespace dl
