// The garage's component types and the fields templates may set.
#include "game/ui/garage/GarageRegistration.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderFields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/car/CameraControl.h"
#include "game/ui/garage/CarPreviewBtn.h"
#include "game/ui/garage/GarageLabels.h"
#include "game/ui/garage/GarageLayout.h"
#include "game/ui/garage/GarageNavigation.h"
#include "game/ui/garage/GarageUI.h"

// Ties each garage component to the name templates use for it, and each field name to the member
// it fills. The compiler checks the member pointers but not the strings, so renaming a string
// breaks the templates that use it, while renaming a member only needs a change here. A member
// without a Field line cannot be set by name and keeps its default from the class.
void RegisterGarageComponents() {
    // cameraposition and carStandingBase may stay unset, since GarageUI then looks for them by
    // name in the scene. The button and preview script lists are not fields; GarageUI fills them
    // on its first visit.
    dl::ComponentRegistry::Register<GarageUI>("GarageUI")
        .Field("cameraposition", &GarageUI::cameraposition)
        .Field("carStandingBase", &GarageUI::carStandingBase)
        .Field("monsterCarsLockedText", &GarageUI::monsterCarsLockedText)
        .Field("previewCarIndex", &GarageUI::previewCarIndex)
        .Field("camScript", &GarageUI::camScript)
        .Field("camMain", &GarageUI::camMain)
        .Field("randomBtnIndex", &GarageUI::randomBtnIndex)
        .Field("standTurnSpeed", &GarageUI::standTurnSpeed)
        .Field("newCarReveal", &GarageUI::newCarReveal)
        .Field("revealSeconds", &GarageUI::revealSeconds);
    // carIndex links a button to its car. GarageLayout leaves out buttons whose index is outside
    // 0..63, and of two buttons with the same index it keeps the later child.
    dl::ComponentRegistry::Register<CarPreviewBtn>("CarPreviewBtn")
        .Field("objectToSnapshot", &CarPreviewBtn::objectToSnapshot)
        .Field("backgroundColor", &CarPreviewBtn::backgroundColor)
        .Field("position", &CarPreviewBtn::position)
        .Field("rotation", &CarPreviewBtn::rotation)
        .Field("scale", &CarPreviewBtn::scale)
        .Field("carIndex", &CarPreviewBtn::carIndex)
        .Field("waittexture", &CarPreviewBtn::waittexture)
        .Field("fillOfButton", &CarPreviewBtn::fillOfButton);
    dl::ComponentRegistry::Register<UpdateCarLocked>("UpdateCarLocked").Field("carLockImg", &UpdateCarLocked::carLockImg);
    dl::ComponentRegistry::Register<UpdateCarPurchaseCost>("UpdateCarPurchaseCost")
        .Field("carCostText", &UpdateCarPurchaseCost::carCostText);
    dl::ComponentRegistry::Register<UpdateLevelText>("UpdateLevelText")
        .Field("upgradeLevelText", &UpdateLevelText::upgradeLevelText)
        .Field("lockedView", &UpdateLevelText::lockedView)
        .Field("levelStars", &UpdateLevelText::levelStars);
    dl::ComponentRegistry::Register<GarageCoinsText>("GarageCoinsText").Field("coinsText", &GarageCoinsText::coinsText);
    dl::ComponentRegistry::Register<GarageActionButtons>("GarageActionButtons")
        .Field("buyButton", &GarageActionButtons::buyButton)
        .Field("videoButton", &GarageActionButtons::videoButton)
        .Field("garage", &GarageActionButtons::garage);
    // standRoot may stay unset, as the layout then finds it by name. Sizes are in canvas units,
    // except standShareWide, which is a fraction of the width: 0.42 gives the stand 420 of 1000
    // units. tabHeight and minCell have no entry and keep their values from the class.
    dl::ComponentRegistry::Register<GarageLayout>("GarageLayout")
        .Field("topBar", &GarageLayout::topBar)
        .Field("standArea", &GarageLayout::standArea)
        .Field("actionRow", &GarageLayout::actionRow)
        .Field("grid", &GarageLayout::grid)
        .Field("scrollUpButton", &GarageLayout::scrollUpButton)
        .Field("scrollDownButton", &GarageLayout::scrollDownButton)
        .Field("standRoot", &GarageLayout::standRoot)
        .Field("topBarHeight", &GarageLayout::topBarHeight)
        .Field("actionRowHeight", &GarageLayout::actionRowHeight)
        .Field("standHeightUpright", &GarageLayout::standHeightUpright)
        .Field("standShareWide", &GarageLayout::standShareWide)
        .Field("cellUpright", &GarageLayout::cellUpright)
        .Field("cellWide", &GarageLayout::cellWide)
        .Field("spacing", &GarageLayout::spacing)
        .Field("margin", &GarageLayout::margin)
        .Field("buttonColor", &GarageLayout::buttonColor)
        .Field("selectedColor", &GarageLayout::selectedColor);
    // The order in otherButtons counts: its first entry takes the focus when no car button can,
    // and earlier entries win ties in the search for the nearest button.
    dl::ComponentRegistry::Register<GarageNavigation>("GarageNavigation")
        .Field("garage", &GarageNavigation::garage)
        .Field("layout", &GarageNavigation::layout)
        .Field("otherButtons", &GarageNavigation::otherButtons)
        .Field("backButton", &GarageNavigation::backButton)
        .Field("focusFrame", &GarageNavigation::focusFrame)
        .Field("focusMargin", &GarageNavigation::focusMargin);
}
