// The burst of a wreck: watches the player's car and, in the frame the car is
// wrecked (a deadly hit, the last of its health, or burnt out), places the
// crashEffect template where the body was. Lives on the main camera beside the
// shake; the burst is an object of its own that removes itself when played out.
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

class CrashEffect : public dl::Component {
public:
    std::string crashEffect;  // template name; empty: no burst

    void FrameStep() override;

private:
    dl::Ref<dl::SceneObject> watched_;  // the car whose wreck was last looked at
    bool wrecked_ = false;
};
