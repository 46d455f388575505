// An exploding barrel (tagged "explodingbarrel"): the first contact with the car
// blows it up once — sound, heavy haptic, explosion effect — and removes it at
// the end of the frame. What the blast does to the car is the car's own business.
// Every contact is logged.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Template.h"

class ExplodingBarrel : public dl::Component {
public:
    dl::TemplateRef explodingEffect;  // designer
    bool amIhit = false;

    void OnContactBegin(const dl::Contact& contact) override;
};
