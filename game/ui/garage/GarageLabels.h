// The garage's small labels and button states, each a component that reads the game
// every frame and writes only when what it shows changes: the lock icon and level
// text of the selected car, the price of the next car, the coin balance, and whether
// the buy and video buttons can be pressed. Placed on the garage screen's objects.
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace dl {
class Text;
class Button;
}
class GarageUI;

// The lock icon is shown exactly while the selected car is locked.
class UpdateCarLocked : public dl::Component {
public:
    dl::Ref<dl::SceneObject> carLockImg;
    void FrameStep() override;
};

// The price of the next car, as a decimal integer.
class UpdateCarPurchaseCost : public dl::Component {
public:
    dl::Ref<dl::Text> carCostText;  // the text on this object, taken when enabled
    void OnEnabled() override;
    void FrameStep() override;

private:
    int shown_ = -1;
};

// The selected car's level: "CAR LOCKED" (on `lockedView`) for a locked car; an
// owned one shows `levelStars` instead, five stars filled up to its upgrade level
// (each an EnableStar). Without the two views the text alone says "LEVEL " and the level.
class UpdateLevelText : public dl::Component {
public:
    dl::Ref<dl::Text> upgradeLevelText;  // the text on this object when not set
    dl::Ref<dl::SceneObject> lockedView;  // holds the text; shown for a locked car
    dl::Ref<dl::SceneObject> levelStars;  // shown for an owned car
    void OnEnabled() override;
    void FrameStep() override;

    static void Show(dl::Text& text, int storedLevel, int upgradeStatus);

private:
    int shownStored_ = -2, shownStatus_ = -2;
};

// The player's coins.
class GarageCoinsText : public dl::Component {
public:
    dl::Ref<dl::Text> coinsText;  // the text on this object, taken when enabled
    void OnEnabled() override;
    void FrameStep() override;

private:
    int shown_ = -1;
};

// The buy button works while a locked car is left, the coins pay for it and no
// roulette runs; the video button while a rewarded video is available.
class GarageActionButtons : public dl::Component {
public:
    dl::Ref<dl::Button> buyButton;
    dl::Ref<dl::Button> videoButton;
    dl::Ref<GarageUI> garage;
    void FrameStep() override;

    static bool CanBuy(const GarageUI* garage);
};
