/*
 * Steps the stored UI scale down or up on the two button operations, then rewrites the label from
 * the store.
 */
#include "game/ui/UiScaleRow.h"

#include <algorithm>
#include <string>

#include "engine/platform/PlayerSettings.h"
#include "engine/ui/UiActions.h"

void UiScaleRow::Wake() {
    dl::UiActions::Register("UiScaleRow.Down", [this] { Change(-1); }, this);
    dl::UiActions::Register("UiScaleRow.Up", [this] { Change(1); }, this);
}

void UiScaleRow::Change(int direction) {
    using S = dl::PlayerSettings;
    dl::PlayerSettings s = dl::PlayerSettingsStore::Get();
    // At 150 a step up gives 175, which is clamped back to 150, so nothing is stored.
    const int next = std::clamp(s.uiScale + direction * S::kUiScaleStep, S::kUiScaleMin, S::kUiScaleMax);
    if (next != s.uiScale) {
        s.uiScale = next;
        dl::PlayerSettingsStore::Set(s);
    }
    Refresh();
}

void UiScaleRow::Refresh() {
    if (dl::Text* t = valueText.Get()) t->SetText(std::to_string(dl::PlayerSettingsStore::Get().uiScale) + "%");
}
