// Keyboard and gamepad focus for one screen: the arrow keys (a pad) move the focus
// between the buttons and toggles under the navigator's object, to the nearest one in
// that direction, and the player's confirm keys (Enter, Space, pad A by default)
// press the focused one (a frame later, so a
// screen it opens does not take the same press). The focus shows as the `frame`
// object laid round the focused widget. Of several screens up at once, the one shown
// last has the keys (a dialog over a menu). No focus, and no frame, until a key moves it.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace dl {

class Selectable;

class FocusNavigator : public Component {
public:
    Ref<SceneObject> frame;  // laid round the focused widget; hidden while nothing is focused
    Ref<Selectable> firstFocus;  // what the first key press focuses; the first widget when not set
    float margin = 6;        // canvas units between a widget and its frame

    enum class Direction { Left, Right, Up, Down };
    // The first key press focuses `firstFocus` (or the first widget); later
    // ones move to the nearest usable widget that way.
    void Move(Direction direction);
    void PressFocused();
    Selectable* Focused() const { return focused_.Get(); }

    // The navigator that has the keys now, or null.
    static FocusNavigator* Current();
    // True while a navigator has a focused widget: Enter then presses it, not a shortcut.
    static bool Focusing();

    void OnEnabled() override;
    void OnDisabled() override;
    void FrameStep() override;

private:
    bool Usable(const Selectable& s) const;
    void Candidates(std::vector<Selectable*>& out) const;
    void PlaceFrame();
    void HideFrame();

    mutable std::vector<Selectable*> scratch_;  // kept: a steady frame allocates nothing
    Ref<Selectable> focused_;
    const SceneObject* frameOn_ = nullptr;
    long long shownOrder_ = 0;
    bool pressNextFrame_ = false;
};

}  // namespace dl
