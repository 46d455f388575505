// A button bound to operations by name (see UiActions): `onPress` when the pointer goes
// down on it, `onRelease` when that pointer comes up (wherever it is then), `onClick`
// when it comes up over the same button. Held steering buttons use press and release.
#pragma once
#include <string>
#include <vector>

#include "engine/ui/Selectable.h"

namespace dl {

class Button : public Selectable {
public:
    std::vector<std::string> onClick;
    std::vector<std::string> onPress;
    std::vector<std::string> onRelease;

    void HandlePress() override;
    void HandleRelease() override;
    void HandleClick() override;
};

}  // namespace dl
