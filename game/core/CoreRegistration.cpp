/*
 * GameData brings its own field list, while the other two components have their single designer
 * field bound here, by name, to the member it fills.
 */
#include "game/core/CoreRegistration.h"

#include "engine/core/ComponentRegistry.h"
#include "game/core/GameData.h"
#include "game/core/LoadingScreen.h"
#include "game/core/PointerSteering.h"

void RegisterCoreComponents() {
    GameData::Register();
    dl::ComponentRegistry::Register<LoadingScreen>("LoadingScreen").Field("rotatingImage", &LoadingScreen::rotatingImage);
    dl::ComponentRegistry::Register<PointerSteering>("PointerSteering")
        .Field("gamepadThreshold", &PointerSteering::gamepadThreshold);
}
