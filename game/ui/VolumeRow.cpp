/*
 * Reads and writes one volume of the shared player settings. A button press goes through Change,
 * which fetches the settings, alters its own volume, stores the whole set and redraws the row.
 * Nothing is cached here, so Refresh shows what the store holds.
 */
#include "game/ui/VolumeRow.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/Math.h"
#include "engine/platform/PlayerSettings.h"
#include "engine/ui/UiActions.h"

namespace {
// Returns a reference into the struct passed in, so that struct must outlive it; writing through
// it changes the settings copy directly.
float& Field(dl::PlayerSettings& s, VolumeKind which) {
    switch (which) {
        case VolumeKind::Music: return s.musicVolume;
        case VolumeKind::Effects: return s.effectsVolume;
        default: return s.masterVolume;
    }
}
const char* Name(VolumeKind which) {
    switch (which) {
        case VolumeKind::Music: return "Music";
        case VolumeKind::Effects: return "Effects";
        default: return "Master";
    }
}
}  // namespace

void VolumeRow::Wake() {
    // Built once, so the kind has to be set before Wake runs.
    const std::string prefix = std::string("VolumeRow.") + Name(which);
    dl::UiActions::Register(prefix + ".Down", [this] { Change(-1); }, this);
    dl::UiActions::Register(prefix + ".Up", [this] { Change(1); }, this);
}

float VolumeRow::Value() const {
    dl::PlayerSettings s = dl::PlayerSettingsStore::Get();
    return Field(s, which);
}

void VolumeRow::Change(int direction) {
    dl::PlayerSettings s = dl::PlayerSettingsStore::Get();
    float& v = Field(s, which);
    // Whole tenths, so ten presses always reach the end exactly.
    v = dl::Clamp01(std::round(v * 10 + static_cast<float>(direction)) / 10);
    dl::PlayerSettingsStore::Set(s);
    Refresh();
}

void VolumeRow::Refresh() {
    const float v = Value();
    if (dl::Slider* s = bar.Get()) s->SetValue(v);
    if (dl::Text* t = valueText.Get()) {
        char text[8];
        // "100%" takes five of the eight bytes with its terminator, and snprintf cuts off longer
        // text.
        std::snprintf(text, sizeof text, "%d%%", static_cast<int>(std::lround(v * 100)));
        t->SetText(text);
    }
}
