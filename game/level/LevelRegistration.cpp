/*
 * Binds six level component classes to text names in the component registry, and their public
 * members to field names. Each chain starts with Register for one type and adds a Field call per
 * exposed member; ConeHitHandler exposes none. The two types that carry a coin image get that
 * member through SpriteField, because it belongs to a class they share.
 */
#include "game/level/LevelRegistration.h"

#include <memory>

#include "engine/core/ComponentRegistry.h"
#include "engine/render/RenderFields.h"
#include "game/level/AnimateCoin.h"
#include "game/level/BreakingCrate.h"
#include "game/level/ConeHitHandler.h"
#include "game/level/ExplodingBarrel.h"
#include "game/level/ForkliftMove.h"
#include "game/level/PlaceLighting.h"

namespace {
// The image field lives in the shared flight state; the registry wants a member of T itself.
template <class T>
std::shared_ptr<dl::Texture> T::*SpriteField() {
    // The plain address is typed for the shared class, not for T. The conversion works because T
    // derives from CoinImageFlight, so a new type must do the same to use this helper.
    return static_cast<std::shared_ptr<dl::Texture> T::*>(&CoinImageFlight::coinSpriteTexture);
}
}  // namespace

void RegisterLevelComponents() {
    dl::ComponentRegistry::Register<AnimateCoin>("AnimateCoin").Field("coinSpriteTexture", SpriteField<AnimateCoin>());
    dl::ComponentRegistry::Register<BreakingCrate>("BreakingCrate")
        .Field("breakingEffect", &BreakingCrate::breakingEffect)
        .Field("coinSpriteTexture", SpriteField<BreakingCrate>());
    dl::ComponentRegistry::Register<ExplodingBarrel>("ExplodingBarrel")
        .Field("explodingEffect", &ExplodingBarrel::explodingEffect);
    dl::ComponentRegistry::Register<ConeHitHandler>("ConeHitHandler");
    dl::ComponentRegistry::Register<ForkliftMove>("ForkliftMove")
        .Field("moveForward", &ForkliftMove::moveForward)
        .Field("speedX", &ForkliftMove::speedX)
        .Field("smooth", &ForkliftMove::smooth);
    dl::ComponentRegistry::Register<PlaceLighting>("PlaceLighting")
        .Field("lightColor", &PlaceLighting::lightColor)
        .Field("lightIntensity", &PlaceLighting::lightIntensity)
        .Field("ambientColor", &PlaceLighting::ambientColor)
        .Field("lightRotation", &PlaceLighting::lightRotation)
        .Field("skyColor", &PlaceLighting::skyColor);
}
