// CarPreviewBtn: taking, keeping and drawing one garage button's car picture.
#include "game/ui/garage/CarPreviewBtn.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/ObjectSnapshot.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Gui.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GameData.h"
#include "game/save/LocalDataManager.h"

namespace {
// The snapshot camera's widest view: a car at the default scale then spans most of
// the picture.
constexpr float kWideFieldOfView = 26.0f;

// Pictures taken in the current frame, shared by every button.
struct FrameBudget {
    long long frame = -1;
    int taken = 0;
};
// The static local gives all buttons the same budget, so together they share one frame's
// allowance.
FrameBudget& Budget() {
    static FrameBudget budget;
    return budget;
}

// Climbs from the object itself to the nearest root canvas, passing over nested ones. Without a
// root canvas a unit counts as one pixel.
float PixelsPerUnitAbove(const dl::SceneObject& object) {
    for (const dl::SceneObject* o = &object; o; o = o->Parent())
        if (auto* canvas = o->GetComponent<dl::Canvas>(); canvas && canvas->IsRoot()) return canvas->PixelsPerUnit();
    return 1;
}
}  // namespace

// Defined here, where ObjectSnapshot is a complete type, as destroying the owned photo booth
// requires.
CarPreviewBtn::CarPreviewBtn() = default;
CarPreviewBtn::~CarPreviewBtn() = default;

int CarPreviewBtn::PictureSize(int screenWidth) {
    return static_cast<int>(static_cast<float>(screenWidth) * kPictureShare);
}

// The booth has to exist before the first request, since TakePicture gives up without one.
void CarPreviewBtn::Start() {
    photoBooth = std::make_unique<dl::ObjectSnapshot>("Default", "CarPreviewCamera");
    UpdatePreview();
}

void CarPreviewBtn::FrameStep() {
    // Asks again each frame until the preview car exists, then requests its picture.
    if (!objectToSnapshot && GameData::data) {
        objectToSnapshot = GameData::data->GetPreviewCar(carIndex);
        UpdatePreview();
    }
    // A resized window asks for pictures of the new size.
    if (!pending_ && texture && pictureScreenWidth_ != dl::Input::Get().ScreenWidth()) UpdatePreview();
    // Picks up requests that an earlier frame had no time left for.
    if (pending_) TakeIfBudgetAllows();
}

void CarPreviewBtn::UpdatePreview() {
    if (!objectToSnapshot) return;
    // Set before the attempt: if the budget is used up, the flag remains and FrameStep tries
    // again.
    pending_ = true;
    TakeIfBudgetAllows();
}

void CarPreviewBtn::TakeIfBudgetAllows() {
    // Headless pictures cost nothing: they are taken at once, so the flow is the same
    // frame by frame wherever it runs.
    if (!dl::ObjectSnapshot::Backend()) {
        TakePicture();
        return;
    }
    FrameBudget& budget = Budget();
    const long long frame = GetWorld().FrameCount();
    if (budget.frame != frame) budget = {frame, 0};
    if (budget.taken >= kPicturesPerFrame) return;  // next frame
    ++budget.taken;
    TakePicture();
}

// The button's shorter side in screen pixels, or 0 without a rect, which TakePicture takes as no
// zoom.
float CarPreviewBtn::ButtonPixels() const {
    auto* rect = Object().GetComponent<dl::UiRect>();
    if (!rect) return 0;
    const dl::Vec2 size = rect->SizeIn(dl::UiRect::ParentFrameOf(Object()));
    return std::min(size.x, size.y) * PixelsPerUnitAbove(Object());
}

void CarPreviewBtn::TakePicture() {
    // Cleared before the checks, so a picture that can't be taken isn't tried again each frame but
    // waits for a new request.
    pending_ = false;
    dl::SceneObject* object = objectToSnapshot.Get();
    if (!object || !photoBooth) return;
    texture.reset();
    const int screenWidth = dl::Input::Get().ScreenWidth();
    const int s = PictureSize(screenWidth);
    pictureScreenWidth_ = screenWidth;
    // Narrow the view no further than needed for the car to fill its button.
    const float button = ButtonPixels();
    // With a picture of 300 pixels, a button of 200 and a fill of 1, this gives 1.5: the car
    // appears at two thirds of its size and so fits the 200. A picture no larger than the target
    // keeps 1.
    const float zoomOut = button > 0 ? std::max(1.0f, static_cast<float>(s) / (fillOfButton * button)) : 1.0f;
    // Size on screen goes with the tangent of the half angle, not the angle, so the factor is
    // applied there: tan 13° is 0.231, times 1.5 is 0.346, which makes a view of about 38.2°.
    const float halfTan = std::tan(kWideFieldOfView * 0.5f * dl::kDeg2Rad) * zoomOut;
    photoBooth->fieldOfView = 2.0f * std::atan(halfTan) * dl::kRad2Deg;
    texture = photoBooth->Take(*object, backgroundColor, position, dl::Quat::Euler(rotation), scale, s, s);
    if (texture) ++picturesTaken_;
}

// Builds a black copy at half the picture's opacity, so the car's outline shows without its
// colours. The added 0.5 rounds: alpha 255 becomes 128, and 0 stays 0.
std::shared_ptr<dl::Texture> CarPreviewBtn::MakeBlackShadowTex(const dl::Texture& picture) {
    auto shadow = std::make_shared<dl::Texture>(picture.Width(), picture.Height());
    shadow->SetName("Silhouette of " + picture.Name());
    const std::vector<dl::Rgba32>& from = picture.Pixels();
    std::vector<dl::Rgba32>& to = shadow->MutablePixels();
    for (std::size_t i = 0; i < from.size() && i < to.size(); ++i)
        to[i] = {0, 0, 0, static_cast<std::uint8_t>(from[i].a * 0.5f + 0.5f)};
    shadow->Apply();
    return shadow;
}

void CarPreviewBtn::GuiPass() {
    // A full-screen overlay (the rewarded video) covers the garage: no picture over it.
    if (!inView || dl::UiSystem::Get().OverlayShowing()) return;
    const dl::Vec3 at = GetTransform().Position();
    const float H = static_cast<float>(dl::Input::Get().ScreenHeight());
    if (texture) {
        const float w = static_cast<float>(texture->Width()), h = static_cast<float>(texture->Height());
        // The position counts upwards and the GUI downwards, hence H - at.y. Using 0.4 of the
        // height instead of half sets the picture a tenth lower: with H 1000, y 400 and h 200 the
        // top is at 520, not 500.
        const dl::Gui::Rect rect{at.x - 0.5f * w, H - at.y - 0.4f * h, w, h};
        GameData* game = GameData::data;
        const bool owned = game && LocalDataManager::Instance().IsCarOpen(carIndex);
        if (owned) {
            // The background colour is shared GUI state, so it is put back after the box has been
            // drawn with a transparent one.
            const dl::Color before = dl::Gui::GetBackgroundColor();
            dl::Gui::SetBackgroundColor({0, 0, 0, 0});
            dl::Gui::Box(rect, texture.get());
            dl::Gui::SetBackgroundColor(before);
        } else {
            // Made on first need and kept, because copying all the pixels in each pass would be
            // wasteful.
            if (!black_shadow) black_shadow = MakeBlackShadowTex(*texture);
            dl::Gui::DrawTexture(rect, black_shadow.get());
        }
        return;
    }
    // Reached only while there is no picture; the placeholder is centred on the button and
    // stretched to its size.
    if (!waittexture) return;
    auto* rect = Object().GetComponent<dl::UiRect>();
    if (!rect) return;
    const float ppu = PixelsPerUnitAbove(Object());
    const float rw = rect->Size().x * ppu, rh = rect->Size().y * ppu;
    dl::Gui::DrawTexture({at.x - 0.5f * rw, H - at.y - 0.5f * rh, rw, rh}, waittexture.get());
}
