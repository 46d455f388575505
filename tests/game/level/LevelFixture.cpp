/*
 * Wraps the base game world with what level tests need, then offers helpers that drive it by hand.
 * Tests place templates, park the one shared car, build contact records and pass them straight to
 * component callbacks. The quad list is shared as well, so a GUI pass empties it before drawing.
 */
#include "tests/game/level/LevelFixture.h"

#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/services/Services.h"

namespace leveltest {

void LevelFixture::SetUp() {
    // Registered before the base set-up, so the recorder is already in place while that runs.
    dl::Services::SetHaptics(&haptics);
    GameWorld::SetUp();
    dl::Input::Get().SetScreenSize(kScreenWidth, kScreenHeight);
    dl::Gui::SetTarget(&quads);
    physics->SetGravity({0, 0, 0});
    game->gameState = GameState::Playing;
    game->currentStageCoinTarget = 100;  // no stage ends unless a test asks for it
    bystander = world->CreateObject("Bystander");
}

void LevelFixture::TearDown() {
    GameWorld::TearDown();
    // The list is a member of this fixture, so the pointer to it must not outlive the test.
    dl::Gui::SetTarget(nullptr);
}

std::vector<dl::Gui::Rect> LevelFixture::GuiPass() {
    quads.Clear();
    world->RunGuiPass();
    const float h = static_cast<float>(dl::Input::Get().ScreenHeight());
    std::vector<dl::Gui::Rect> rects;
    // Quads measure y up from the bottom edge and GUI rectangles down from the top: on the 800
    // high screen, y 700 with height 60 becomes 800 - 700 - 60 = 40.
    for (const dl::ScreenQuad& q : quads.Quads()) rects.push_back({q.rect.x, h - q.rect.y - q.rect.height, q.rect.width, q.rect.height});
    return rects;
}

dl::SceneObject* LevelFixture::Place(const std::string& templateName, dl::Vec3 position) {
    const dl::Template* t = world->Templates().Load(templateName);
    if (!t) {
        ADD_FAILURE() << "template " << templateName << " did not load";
        return nullptr;
    }
    return world->Instantiate(*t, position, dl::Quat::Euler(t->root.rotation.value_or(dl::Vec3{})));
}

dl::SceneObject* LevelFixture::CarAt(dl::Vec3 position) {
    if (!car) {
        car = world->CreateObject("CarBody");
        car->SetTag("car");
        car->AddComponent<dl::Rigidbody>()->SetIsKinematic(true);
        car->AddComponent<dl::BoxCollider>()->SetSize({1.6f, 0.9f, 3.2f});
    }
    car->transform.SetPosition(position);
    return car;
}

dl::Contact LevelFixture::ContactWith(dl::SceneObject* other, dl::Vec3 point) {
    dl::Contact c;
    c.other = other;
    c.points[0].point = point;
    c.pointCount = 1;
    return c;
}

}  // namespace leveltest
