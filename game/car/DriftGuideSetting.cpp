#include "game/car/DriftGuideSetting.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/UiActions.h"
#include "game/save/LocalDataManager.h"

void DriftGuideSetting::Wake() {
    // Bound to this object: once the row is gone the name refuses instead of calling into it.
    dl::UiActions::Register("DriftGuideSetting.Toggle", [this] { Toggle(); }, this);
}

void DriftGuideSetting::OnEnabled() {
    if (dl::Toggle* t = toggle.Get()) t->SetIsOnWithoutNotify(LocalDataManager::Instance().DriftGuideOn());
}

void DriftGuideSetting::Toggle() {
    LocalDataManager& store = LocalDataManager::Instance();
    const bool on = !store.DriftGuideOn();
    store.SetDriftGuideOn(on);
    if (dl::Toggle* t = toggle.Get()) t->SetIsOnWithoutNotify(on);
}

void DriftGuideSetting::Register() {
    dl::ComponentRegistry::Register<DriftGuideSetting>("DriftGuideSetting").Field("toggle", &DriftGuideSetting::toggle);
}
