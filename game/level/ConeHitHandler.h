// A traffic cone (tagged "cone"): each new contact with the car shoves it with a
// fixed force from the first contact point through its centre, away from the car,
// however fast the car goes. Needs a rigid body on its object; contacts with
// anything else are ignored. The health the car loses is the car's business.
#pragma once
#include "engine/core/Component.h"

class ConeHitHandler : public dl::Component {
public:
    static constexpr float kPushForce = 1000;  // newtons, over one physics step

    void OnContactBegin(const dl::Contact& contact) override;
};
