// Services whose local implementation does timed work (the ad overlay, the
// analytics check, tweens) also implement FrameDriven; Services::Tick calls it
// once a frame with the World whose clock it follows. Nothing here reads the
// wall clock, so headless runs with a fixed frame time repeat exactly.
#pragma once

namespace dl {

class World;

class FrameDriven {
public:
    virtual ~FrameDriven() = default;
    virtual void Tick(World& world) = 0;
};

}  // namespace dl
