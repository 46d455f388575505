// An on/off widget. Only a click changes it on its own: it flips and calls its
// `onValueChanged` operations with the new value. Setting the shown state from code
// (SetIsOn, SetIsOnWithoutNotify) never calls them, so a settings screen can show the
// stored values without flipping them again. The `graphic` (a check mark) and every
// graphic below its object are drawn only while on; `offGraphic` (an "OFF" caption),
// with what lies below it, only while off.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"

namespace dl {

class Graphic;

class Toggle : public Selectable {
public:
    std::vector<std::string> onValueChanged;
    Ref<Graphic> graphic;
    Ref<Graphic> offGraphic;

    bool IsOn() const { return isOn_; }
    void SetIsOn(bool on) { SetIsOnWithoutNotify(on); }
    void SetIsOnWithoutNotify(bool on);

    void HandleClick() override;
    void Wake() override { SetIsOnWithoutNotify(isOn_); }

private:
    friend void RegisterUiComponents();
    bool isOn_ = true;
};

}  // namespace dl
