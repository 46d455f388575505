/*
 * Hands three component types to the component registry, each as a type name followed by a chain
 * of field names paired with member pointers. Only references and tuning values are listed; state
 * the components work out while running is left off. The name strings are plain text the compiler
 * cannot check against the members, so renaming a member does not change its string.
 */
#include "game/tutorial/TutorialRegistration.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/tutorial/TutorialHints.h"
#include "game/tutorial/TutorialPulse.h"
#include "game/tutorial/TutorialScript.h"

void RegisterTutorialComponents() {
    // Player, ground, TutorialStatus, tutorialStateTimer, carScript and everythingSet are public
    // too but not registered: SetUp and the frame step fill them.
    dl::ComponentRegistry::Register<TutorialScript>("TutorialScript")
        .Field("TutorialDoneTextTEMPPI", &TutorialScript::TutorialDoneTextTEMPPI)
        .Field("ProgressBarFillImage", &TutorialScript::ProgressBarFillImage)
        .Field("RepeatableGroundTemplate", &TutorialScript::RepeatableGroundTemplate)
        .Field("TileWidth", &TutorialScript::TileWidth)
        .Field("NumberOfTileElementsInOneDirection", &TutorialScript::NumberOfTileElementsInOneDirection)
        .Field("MinTimeRequiredToDrift", &TutorialScript::MinTimeRequiredToDrift)
        .Field("TimeBeforeShowStartDrifting", &TutorialScript::TimeBeforeShowStartDrifting)
        .Field("TurningLeftImage", &TutorialScript::TurningLeftImage)
        .Field("TurningRightImage", &TutorialScript::TurningRightImage)
        .Field("ProgressBar", &TutorialScript::ProgressBar)
        .Field("TutorialInfoTextObject1", &TutorialScript::TutorialInfoTextObject1)
        .Field("TutorialInfoTextObject2", &TutorialScript::TutorialInfoTextObject2)
        .Field("OKButton", &TutorialScript::OKButton)
        .Field("gamepadThreshold", &TutorialScript::gamepadThreshold)
        .Field("CameraDistanceScale", &TutorialScript::CameraDistanceScale);
    // Eight of these names repeat those above, because TutorialScript copies the overlay's
    // references into its own unset ones; PauseButton is used by the overlay alone.
    dl::ComponentRegistry::Register<TutorialHints>("TutorialHints")
        .Field("TutorialDoneTextTEMPPI", &TutorialHints::TutorialDoneTextTEMPPI)
        .Field("ProgressBarFillImage", &TutorialHints::ProgressBarFillImage)
        .Field("TurningLeftImage", &TutorialHints::TurningLeftImage)
        .Field("TurningRightImage", &TutorialHints::TurningRightImage)
        .Field("ProgressBar", &TutorialHints::ProgressBar)
        .Field("TutorialInfoTextObject1", &TutorialHints::TutorialInfoTextObject1)
        .Field("TutorialInfoTextObject2", &TutorialHints::TutorialInfoTextObject2)
        .Field("OKButton", &TutorialHints::OKButton)
        .Field("PauseButton", &TutorialHints::PauseButton);
    // A period of zero or less leaves the object's scale untouched.
    dl::ComponentRegistry::Register<TutorialPulse>("TutorialPulse")
        .Field("period", &TutorialPulse::period)
        .Field("minScale", &TutorialPulse::minScale)
        .Field("maxScale", &TutorialPulse::maxScale);
}
