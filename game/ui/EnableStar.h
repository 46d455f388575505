// One upgrade star of the current car: its filled image is shown exactly while the
// car's upgrade level has reached the star's own level. Checked every frame, changed
// only when it differs.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

class EnableStar : public dl::Component {
public:
    int thisStarIndex = 0;
    dl::Ref<dl::SceneObject> filledStar;

    void FrameStep() override;
};
