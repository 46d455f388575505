/*
 * Passes its two fields to the main camera's shake at start.
 */
#include "game/effects/CameraShakeOnStart.h"

#include "game/effects/CameraShake.h"

void CameraShakeOnStart::Start() {
    if (CameraShake* shake = CameraShake::OnMainCamera()) shake->Shake(magnitude, duration);
}
