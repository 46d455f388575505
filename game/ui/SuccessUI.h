// The level-success screen: names the won level, stores the next level as reached the
// moment it opens, offers the car upgrade for 100 coins from the third level on (or the
// garage for a fully upgraded car), and now and then asks the player to rate the game.
// Its timed steps belong to it and end when the screen is hidden. The upgraded view
// names the level the car's own upgrade sequence has stored, once it has.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"

class SuccessUI : public dl::Component {
public:
    static constexpr int kUpgradePrice = 100;

    dl::Ref<dl::Text> LevelSucceededText;
    dl::Ref<dl::SceneObject> UpgradeTheCarOption;
    dl::Ref<dl::SceneObject> GetNewCarOption;
    dl::Ref<dl::SceneObject> NextLevelOption;
    dl::Ref<dl::SceneObject> NoThanks_nextlevel;
    dl::Ref<dl::SceneObject> carUpgradedView;
    dl::Ref<dl::SceneObject> upgradeCarButton;
    dl::Ref<dl::SceneObject> topicItem;
    dl::Ref<dl::SceneObject> rateMeDialog;
    dl::Ref<dl::Text> carUpgradeLevelText;
    int ratemeAskedSinceCounter = 19;  // not stored: every run of the game starts here
    bool upgradeCarPressed = false;

    void UpgradeCarPressed();
    void CallbackFromRewardedVideoSuccess();
    void ShowRateMeDialog();
    void RateMeYes();
    void RateMeNo();
    void enableNoThanks();

    void Wake() override;
    void OnEnabled() override;

private:
    dl::Sequence OfferDeclineLater();
    dl::Sequence ShowUpgradedLater();

    int levelBeforeUpgrade_ = 0;  // the car's level when the upgrade was paid for
    bool upgradeComing_ = false;  // a car is there to be upgraded
};
