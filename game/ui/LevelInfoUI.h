// The level-info bar: "LEVEL n" and, for levels of two to four stages, one pip group
// with a mark for each stage reached. Redrawn when the bar is shown and when the
// screen controller enters ReadyToPlay (a new stage or a restart).
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"

class LevelInfoUI : public dl::Component {
public:
    dl::Ref<dl::SceneObject> Stages4;
    dl::Ref<dl::SceneObject> Stages3;
    dl::Ref<dl::SceneObject> Stages2;
    std::vector<dl::Ref<dl::SceneObject>> CompletedStages4;
    std::vector<dl::Ref<dl::SceneObject>> CompletedStages3;
    std::vector<dl::Ref<dl::SceneObject>> CompletedStages2;
    dl::Ref<dl::Text> LevelNumberText;

    void UpdateLevelInfo();
    void OnEnabled() override { UpdateLevelInfo(); }
};
