// Big announcements on a UI text (the stage banners): a plain fade from full opacity,
// or a side animation in which two half-transparent copies slide in from the screen
// edges, meet in the middle and give way to the text itself, which then stays or
// fades. The text's shadow and outline fade with it and stay black.
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEffects.h"

class ShowText : public dl::Component {
public:
    bool doNotFadeOut = false;
    float showUntil = 1.5f;  // seconds of fade; 2.5 once started
    dl::Ref<dl::Text> textComponent;
    bool fading = false;
    bool mSideanimation = false;
    dl::Ref<dl::SceneObject> mSideText1;
    dl::Ref<dl::SceneObject> mSideText2;
    float timeLeft = 1.5f;
    dl::Ref<dl::Shadow> s;
    dl::Ref<dl::Outline> ol;

    static constexpr float kSideSpeed = 50;  // local units per 1/60 s

    void ShowTheText(const std::string& textToShow, bool sideAnimation);
    void ShowAnimation();
    void ShowSideAnimation();
    void DeleteSideTextsIfAlive();

    void Start() override;
    void FrameStep() override;

private:
    void Fetch();
    void SetOpacity(float a);
};
