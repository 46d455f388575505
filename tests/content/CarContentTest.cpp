// The 24 car models carry the parts the car code looks up (its body with the
// collision forwarder, four wheels, fire, tyre smoke and five upgrade variants),
// model i says it is model i, models 12 to 23 have a monster wheel on every wheel
// that rolls forward about its axle, no two models look the same or wear the
// hazards' red, and each upgrade level adds parts to the one before.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <set>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/car/CarCollider.h"
#include "game/car/CarController3.h"
#include "game/core/GameData.h"
#include "tests/content/ContentFixture.h"

namespace contenttest {
namespace {

// Car indices run from 0 to 23, while the template names count from 1, so the last index, 23, is
// cars/Car24.
constexpr int kCars = 24;
// A zero-based index: the first model with monster wheels is cars/Car13, not Car12.
constexpr int kFirstMonster = 12;

// Turns a zero-based index into a template name, padded to two digits: 0 gives "cars/Car01" and 12
// gives "cars/Car13".
std::string CarName(int index) {
    char name[32];
    std::snprintf(name, sizeof name, "cars/Car%02d", index + 1);
    return name;
}

// Counts the object itself as well as everything below it, by recursion, so a tagged root adds one
// to the result.
int CountTagged(dl::SceneObject* o, const std::string& tag) {
    int n = o->CompareTag(tag) ? 1 : 0;
    for (dl::SceneObject* c : o->Children()) n += CountTagged(c, tag);
    return n;
}

class CarContentTest : public ContentFixture {};

// ASSERT guards what later lines dereference or index, and its failure ends the test at that
// model; EXPECT lets the remaining checks go on, so one run can list several missing parts.
TEST_F(CarContentTest, EveryModelHasThePartsTheCarCodeUses) {
    for (int i = 0; i < kCars; ++i) {
        const std::string name = CarName(i);
        // Each model gets a world to itself, so no object of the previous model is left to affect
        // its checks.
        NewWorld();
        dl::SceneObject* root = world->Instantiate(name, {0, 0, 0}, dl::Quat::Identity());
        ASSERT_NE(root, nullptr) << name;
        EXPECT_EQ(root->Tag(), "carmain") << name;
        CarController3* car = root->GetComponent<CarController3>();
        ASSERT_NE(car, nullptr) << name;
        // The model holds its zero-based index, not the number in its name: cars/Car13 must say
        // 12.
        EXPECT_EQ(car->myCarIndex, i) << name;

        ASSERT_TRUE(car->CarBody) << name;
        dl::SceneObject& body = *car->CarBody;
        EXPECT_EQ(body.Tag(), "car") << name;
        EXPECT_NE(body.GetComponent<CarCollider>(), nullptr) << name;
        EXPECT_NE(body.GetComponent<dl::Rigidbody>(), nullptr) << name;
        EXPECT_NE(body.GetComponent<dl::BoxCollider>(), nullptr) << name;
        EXPECT_NE(body.FindChild("Smoke_FX"), nullptr) << name;
        ASSERT_TRUE(car->carFire) << name;
        // The fire has to be there but switched off in a newly built car.
        EXPECT_FALSE(car->carFire->ActiveSelf()) << name;

        ASSERT_EQ(car->Wheels.size(), 4u) << name;
        ASSERT_EQ(car->FrontWheels.size(), 2u) << name;
        // The front wheels must be the very objects at the head of Wheels, in the same order;
        // equal copies would fail, as the pointers are compared.
        EXPECT_EQ(car->FrontWheels[0].Get(), car->Wheels[0].Get()) << name;
        EXPECT_EQ(car->FrontWheels[1].Get(), car->Wheels[1].Get()) << name;
        EXPECT_LT(car->FrontWheels[0]->transform.LocalPosition().x, 0) << name << ": element 0 is the left front wheel";
        for (const auto& wheel : car->Wheels) {
            ASSERT_TRUE(wheel) << name;
            EXPECT_NE(wheel->FindChild("WheelExplosion"), nullptr) << name;
            // Checked both ways: models 0 to 11 must have no MonsterWheel, and models 12 to 23
            // must have one on each of the four wheels.
            EXPECT_EQ(wheel->FindChild("MonsterWheel") != nullptr, i >= kFirstMonster)
                << name << " " << wheel->Name();
        }
        // Counted from the root, so an extra tagged object anywhere in the car fails this as
        // surely as a missing one.
        EXPECT_EQ(CountTagged(root, "tiresmoke"), 2) << name;

        ASSERT_EQ(car->upgradeLevels.size(), 5u) << name;
        // A new car shows none of its five variants; each must start inactive.
        for (const auto& variant : car->upgradeLevels) {
            ASSERT_TRUE(variant) << name;
            EXPECT_FALSE(variant->ActiveSelf()) << name;
            EXPECT_NE(variant->FindChild("CarFramePosition"), nullptr) << name << " " << variant->Name();
        }
        EXPECT_NE(car->upgradeFocusEffectTemplate.Get(), nullptr) << name;
        EXPECT_NE(car->upgradedDoneEffectTemplate.Get(), nullptr) << name;
        EXPECT_NE(car->upgradedSmokeEffectTemplate.Get(), nullptr) << name;
        // Taking the errors also empties the list, so an error is reported under the model that
        // caused it and not again under the next.
        EXPECT_EQ(TakeErrors(), "") << name;
    }
}

// Builds a text key for each model from its body and keeps the keys in a set; a key that is
// already there means two models look alike.
TEST_F(CarContentTest, NoTwoModelsShareTheirLooks) {
    std::set<std::string> looks;
    for (int i = 0; i < kCars; ++i) {
        // Reads the template's data directly, without building a car in the world.
        const dl::Template* t = world->Templates().Load(CarName(i));
        ASSERT_NE(t, nullptr);
        // The body's mesh and material, and what sits on it.
        std::string look;
        // Only the subtree under "Body" enters the key, so models that differ just in their wheels
        // or other parts outside the body still count as the same.
        for (const dl::TemplateNode& child : t->root.children) {
            if (child.name != "Body") continue;
            // A std::function because the lambda calls itself for the children, which it could not
            // do through an auto variable still being initialised.
            std::function<void(const dl::TemplateNode&)> add = [&](const dl::TemplateNode& n) {
                look += n.name + ";";
                // Equal meshes and materials are one asset, so the assets tell the looks apart.
                for (const auto& c : n.components) {
                    // The asset's address stands for the mesh. Addresses mean nothing between
                    // runs, but the keys are compared only within this test.
                    if (const auto* mesh = c.fields.Get<std::shared_ptr<dl::Mesh>>("mesh"))
                        look += std::to_string(reinterpret_cast<std::uintptr_t>(mesh->get())) + ",";
                    if (const auto* list = c.fields.Get<std::vector<std::shared_ptr<dl::Material>>>("material"))
                        for (const auto& m : *list) look += std::to_string(reinterpret_cast<std::uintptr_t>(m.get())) + ",";
                }
                for (const auto& k : n.children) add(k);
            };
            add(child);
        }
        // An empty key means the model has no child named "Body"; without this check, the first
        // such model would pass as a look of its own.
        ASSERT_FALSE(look.empty()) << CarName(i);
        EXPECT_TRUE(looks.insert(look).second) << CarName(i) << " looks like an earlier model";
    }
}

// The body's own colour, as the template gives it.
dl::Vec3 BodyColour(const dl::Template& t) {
    // Takes the first material of the first component on the body that has a non-empty material
    // list; components without one are passed over.
    for (const dl::TemplateNode& child : t.root.children)
        if (child.name == "Body")
            for (const auto& c : child.components)
                if (const auto* list = c.fields.Get<std::vector<std::shared_ptr<dl::Material>>>("material");
                    list && !list->empty()) {
                    const dl::Color col = list->front()->GetMainColor();
                    return {col.r, col.g, col.b};
                }
    // No colour was found. The caller recognises this by the negative x.
    return {-1, -1, -1};
}

TEST_F(CarContentTest, BodyColoursAreTheirOwnAndNeverTheHazardsRed) {
    // Colours are compared by straight-line distance in RGB. An orange of (0.85, 0.42, 0.15) is
    // only 0.20 from this red and fails the 0.25 limit; (0.85, 0.52, 0.15) is 0.30 away and
    // passes.
    const dl::Vec3 hazard{0.85f, 0.22f, 0.15f};
    std::vector<dl::Vec3> colours;
    for (int i = 0; i < kCars; ++i) {
        const dl::Template* t = world->Templates().Load(CarName(i));
        ASSERT_NE(t, nullptr);
        const dl::Vec3 c = BodyColour(*t);
        ASSERT_GE(c.x, 0) << CarName(i) << " has no body colour";
        EXPECT_GT((c - hazard).Magnitude(), 0.25f) << CarName(i) << " would read as a hazard";
        // Comparing with the earlier models only covers each pair once. One colour is stored per
        // model, so k is also the model's index. A difference of 0.1 in one channel is too close,
        // but 0.1 in two channels gives about 0.14 and passes.
        for (size_t k = 0; k < colours.size(); ++k)
            EXPECT_GT((c - colours[k]).Magnitude(), 0.12f) << CarName(i) << " has the colour of " << CarName(int(k));
        colours.push_back(c);
    }
}

TEST_F(CarContentTest, EveryUpgradeLevelShowsMoreOnTheCarThanTheOneBefore) {
    for (int i = 0; i < kCars; ++i) {
        NewWorld();
        dl::SceneObject* root = world->Instantiate(CarName(i), {0, 0, 0}, dl::Quat::Identity());
        ASSERT_NE(root, nullptr);
        CarController3* car = root->GetComponent<CarController3>();
        int before = 0;
        // The count of mesh renderers must rise strictly. Starting from 0, level 1 needs at least
        // one part, and counts of 2, 4, 4 would fail at level 3.
        for (int level = 1; level <= 5; ++level) {
            std::vector<dl::MeshRenderer*> parts;
            // The parts are counted without switching the variant on.
            car->upgradeLevels[level - 1]->GetComponentsInChildren(parts, true);
            EXPECT_GT(static_cast<int>(parts.size()), before) << CarName(i) << " level " << level;
            before = static_cast<int>(parts.size());
        }
    }
}

TEST_F(CarContentTest, MonsterWheelsRollForwardAboutTheirAxles) {
    dl::SceneObject* holder = world->CreateObject("GameData");
    GameData* game = holder->AddComponent<GameData>();
    game->SetEnabled(false);  // no loading sequence: only the state the car reads
    Step();
    for (int i = kFirstMonster; i < kCars; ++i) {
        dl::SceneObject* root = world->Instantiate(CarName(i), {40.0f * i, 0, 0}, dl::Quat::Identity());
        ASSERT_NE(root, nullptr);
        CarController3* car = root->GetComponent<CarController3>();
        // The car, its health and the playing state must be in place before the Step below, the
        // one frame in which the wheels are expected to roll.
        game->currentCar = root;
        game->carHealth = 1;
        game->gameState = GameState::Playing;
        // The wheels' up directions before the frame, in the order of Wheels, so that ups[w]
        // belongs to wheel w in the checks below.
        std::vector<dl::Vec3> ups;
        for (const auto& wheel : car->Wheels) ups.push_back(wheel->FindChild("MonsterWheel")->transform.Up());
        Step();  // one frame of straight driving at low speed: a few degrees of roll
        // Read after the frame, so the wheels are judged against the car's heading at that moment.
        const dl::Vec3 forward = root->transform.Forward();
        const dl::Vec3 right = root->transform.Right();
        // The absolute value lets the spin axis point to either side of the car; 0.999 allows
        // about 2.5 degrees of tilt. For a wheel whose up direction starts vertical, a roll of 3
        // degrees moves it forward by about 0.05, well over the 0.001 asked for, while a still or
        // backward-rolling wheel fails.
        for (size_t w = 0; w < car->Wheels.size(); ++w) {
            dl::Transform& mw = car->Wheels[w]->FindChild("MonsterWheel")->transform;
            const std::string where = CarName(i) + " " + car->Wheels[w]->Name();
            // Its spin axis (local z) stays on the axle...
            EXPECT_GT(std::fabs(dl::Vec3::Dot(mw.Forward(), right)), 0.999f) << where;
            // ...and the top of the wheel has moved forward.
            EXPECT_GT(dl::Vec3::Dot(mw.Up(), forward), dl::Vec3::Dot(ups[w], forward) + 1e-3f) << where;
        }
        // Play is ended before the car goes, so the frame that follows does not run in the playing
        // state without it.
        game->gameState = GameState::MainMenu;
        world->Destroy(root);
        Step();
    }
    // Errors are not taken inside the loop, so this covers all twelve models at once.
    EXPECT_EQ(TakeErrors(), "");
}

}  // namespace
}  // namespace contenttest
