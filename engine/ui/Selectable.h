// Base of the widgets the pointer operates (buttons, toggles): whether they respond,
// and the colour tint laid over their target graphic for the pressed and the disabled
// look. The UI system delivers press, release and click; a click is a press and a
// release over the same widget.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace dl {

class Graphic;

class Selectable : public Component {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;  // tinted; the object's own graphic when not set
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    // Greys the widget out (its look changes, so the canvas draws again).
    void SetInteractable(bool on) {
        if (interactable == on) return;
        interactable = on;
        NoteChange();
    }

    bool IsPressed() const { return pressed_; }
    // Lays the tint of the current state on the target graphic; `groupsAllow` is false
    // when a canvas group above switches interaction off.
    // `own`: the graphic on the widget's object, when the caller knows it already.
    void UpdateLook(bool groupsAllow, Graphic* own = nullptr);

    virtual void HandlePress() {}
    virtual void HandleRelease() {}
    virtual void HandleClick() {}

    void OnDisabled() override { pressed_ = false; over_ = false; }

private:
    friend class UiSystem;
    bool pressed_ = false;  // the pointer went down on it and is still held
    bool over_ = false;     // ... and is over it now
};

}  // namespace dl
