// One of the player's volumes (master, music or effects) as a settings row: a bar
// and a percentage showing it, and two buttons ("VolumeRow.Music.Down" / ".Up")
// that lower or raise it by a tenth. Kept in the player's settings file, whose
// listeners set the mixer at once.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

enum class VolumeKind { Master = 0, Music = 1, Effects = 2 };

class VolumeRow : public dl::Component {
public:
    static constexpr float kStep = 0.1f;

    VolumeKind which = VolumeKind::Master;
    dl::Ref<dl::Slider> bar;
    dl::Ref<dl::Text> valueText;

    // -1 lowers, +1 raises; stays within 0..1.
    void Change(int direction);
    float Value() const;
    void Refresh();

    void Wake() override;
    void OnEnabled() override { Refresh(); }
};
