// Keyboard and gamepad move a focus frame between the garage's buttons: the arrows
// (a pad's arrows) step through the grid by rows and columns and leave it for the
// nearest other button in that direction; the confirm keys (Enter, Space, pad A) press
// the focused button, the back keys (Escape, pad B) the back button. The grid scrolls to keep the focus in view.
// On the garage screen's root; acts only while the garage is up.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace dl {
class Button;
}
class GarageLayout;
class GarageUI;

class GarageNavigation : public dl::Component {
public:
    dl::Ref<GarageUI> garage;
    dl::Ref<GarageLayout> layout;
    std::vector<dl::Ref<dl::Button>> otherButtons;  // back, buy, video ...
    dl::Ref<dl::Button> backButton;
    dl::Ref<dl::SceneObject> focusFrame;  // put over the focused button
    float focusMargin = 6;

    enum class Direction { Left, Right, Up, Down };
    void Move(Direction direction);
    void PressFocused();
    // The focused button: a car's grid button or one of the others.
    dl::Button* Focused() const;
    void FocusCar(int index);

    void OnEnabled() override;
    void OnDisabled() override;
    void FrameStep() override;

private:
    dl::Button* CarButton(int index) const;
    bool Usable(const dl::Button* b) const;
    dl::Button* NearestOther(dl::Vec2 from, Direction direction, const dl::Button* except) const;
    void PlaceFrame();

    int focusCar_ = -1;            // the focused grid button, or -1
    dl::Ref<dl::Button> focusOther_;  // the focused other button
    const dl::SceneObject* frameOn_ = nullptr;
    bool pressNextFrame_ = false;
    bool backNextFrame_ = false;
};
