// What the level code expects of the level templates: a root tagged "level"; named
// levels with stages "stage1".."stageN" in order, endless templates with two or more
// variants per stage tag; every stage (or variant) with exactly one start marker and
// at least one pickup, no marker or pickup outside the stages, no stage name used
// twice, and nothing deadly near a start.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "game/core/GameData.h"
#include "tests/content/ContentFixture.h"

namespace contenttest {
namespace {

constexpr float kDeadlyFromStart = 8.0f;

void Walk(dl::SceneObject* o, const std::function<void(dl::SceneObject*)>& visit) {
    visit(o);
    for (dl::SceneObject* c : o->Children()) Walk(c, visit);
}

std::vector<dl::SceneObject*> WithTag(dl::SceneObject* root, const std::string& tag) {
    std::vector<dl::SceneObject*> out;
    Walk(root, [&](dl::SceneObject* o) {
        if (o->CompareTag(tag)) out.push_back(o);
    });
    return out;
}

bool IsStageName(const std::string& name) {
    return name == "stage1" || name == "stage2" || name == "stage3" || name == "stage4";
}

// Least ground distance from a point to the box colliders of a deadly object.
float DistanceToColliders(dl::SceneObject* object, dl::Vec3 point) {
    float best = 1e9f;
    std::vector<dl::BoxCollider*> boxes;
    object->GetComponentsInChildren(boxes, true);
    for (dl::BoxCollider* b : boxes) {
        dl::Transform& t = b->GetTransform();
        dl::Vec3 local = t.InverseTransformPoint(point) - b->Center();
        const dl::Vec3 half = b->Size() * 0.5f;
        dl::Vec3 clamped{std::clamp(local.x, -half.x, half.x), std::clamp(local.y, -half.y, half.y),
                         std::clamp(local.z, -half.z, half.z)};
        dl::Vec3 nearest = t.TransformPoint(clamped + b->Center());
        best = std::min(best, std::hypot(nearest.x - point.x, nearest.z - point.z));
    }
    return best;
}

class LevelContentTest : public ContentFixture {
protected:
    dl::SceneObject* Build(const std::string& name) {
        NewWorld();
        dl::SceneObject* root = world->Instantiate(name, {0, 0, 0}, dl::Quat::Identity());
        EXPECT_NE(root, nullptr) << name;
        return root;
    }
    // One stage or variant: one start, some pickups, deadly things away from the start.
    void CheckStage(dl::SceneObject* level, dl::SceneObject* stage, const std::string& where) {
        EXPECT_TRUE(stage->ActiveSelf()) << where << " must be active in the template";
        std::vector<dl::SceneObject*> starts = WithTag(stage, "carmain");
        ASSERT_EQ(starts.size(), 1u) << where << ": start markers";
        EXPECT_FALSE(WithTag(stage, "coin").empty()) << where << ": no pickup";
        const dl::Vec3 start = starts[0]->transform.Position();
        for (dl::SceneObject* deadly : WithTag(stage, "deadly")) {
            std::vector<dl::BoxCollider*> boxes;
            deadly->GetComponentsInChildren(boxes, true);
            EXPECT_FALSE(boxes.empty()) << where << ": deadly \"" << deadly->Name() << "\" has no collider";
            EXPECT_GE(DistanceToColliders(deadly, start), kDeadlyFromStart)
                << where << ": deadly \"" << deadly->Name() << "\" next to the start";
        }
        // The start faces +z, level with the ground.
        const dl::Vec3 forward = starts[0]->transform.Forward();
        EXPECT_NEAR(forward.z, 1.0f, 1e-4) << where;
        EXPECT_NEAR(start.y, level->transform.Position().y, 1e-4) << where;
    }
    // Markers and pickups belong to a stage, or every stage would count them.
    static void CheckNothingOutside(dl::SceneObject* level, const std::function<bool(dl::SceneObject*)>& isStage,
                                    const std::string& name) {
        for (const char* tag : {"carmain", "coin"}) {
            for (dl::SceneObject* o : WithTag(level, tag)) {
                bool inStage = false;
                for (dl::SceneObject* p = o; p; p = p->Parent()) inStage = inStage || isStage(p);
                EXPECT_TRUE(inStage) << name << ": \"" << o->Name() << "\" tagged " << tag << " is outside every stage";
            }
        }
    }
};

TEST_F(LevelContentTest, NamedLevelsHaveTheirStagesInOrderEachWithOneStartAndPickups) {
    const std::vector<std::string> names = GameData::DefaultLevelNames();
    ASSERT_EQ(names.size(), 80u);
    for (size_t index = 0; index < names.size(); ++index) {
        const std::string& name = names[index];
        ASSERT_TRUE(world->Templates().Exists(name)) << "no template for level " << index << " " << name;
        dl::SceneObject* level = Build(name);
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->Tag(), "level") << name;
        std::vector<dl::SceneObject*> stages;
        Walk(level, [&](dl::SceneObject* o) {
            if (IsStageName(o->Name())) stages.push_back(o);
        });
        ASSERT_GE(stages.size(), 1u) << name;
        ASSERT_LE(stages.size(), 4u) << name;
        for (size_t i = 0; i < stages.size(); ++i) {
            const std::string expected = "stage" + std::to_string(i + 1);
            // Stages are found by name among all objects: each name once, in order.
            EXPECT_EQ(stages[i]->Name(), expected) << name;
            CheckStage(level, stages[i], name + " " + expected);
        }
        CheckNothingOutside(level, [](dl::SceneObject* o) { return IsStageName(o->Name()); }, name);
        EXPECT_EQ(TakeErrors(), "") << name;
    }
}

// The first ten levels are fenced by a plain kerb the car may cross and come back
// over; from the eleventh on, the fence round every stage wrecks the car.
TEST_F(LevelContentTest, OnlyTheFirstTenLevelsHavePlainFences) {
    const std::vector<std::string> names = GameData::DefaultLevelNames();
    for (size_t index = 0; index < names.size(); ++index) {
        dl::SceneObject* level = Build(names[index]);
        ASSERT_NE(level, nullptr);
        int sides = 0, deadly = 0;
        Walk(level, [&](dl::SceneObject* o) {
            if (o->Name() != "Fence") return;
            for (dl::SceneObject* side : o->Children()) {
                ++sides;
                deadly += side->Tag() == "deadly" ? 1 : 0;
            }
        });
        EXPECT_GT(sides, 0) << names[index];
        EXPECT_EQ(deadly, index < 10 ? 0 : sides) << names[index];
    }
}

// The game builds the template of the level's own name, never the fallback.
TEST_F(LevelContentTest, EveryNamedLevelLoadsInTheGameWithoutFallingBack) {
    world->LoadScene(1);
    for (int i = 0; i < 300 && !GameData::data; ++i) Step();
    GameData* game = GameData::data;
    ASSERT_NE(game, nullptr);
    game->SetEnabled(false);  // no loading sequence: the levels are built here
    for (size_t index = 0; index < game->levelNames.size(); ++index) {
        game->currentLevel = static_cast<int>(index);
        game->CreateTheLevel();
        Step();
        std::vector<dl::SceneObject*> levels;
        world->FindAllWithTag("level", levels);
        ASSERT_EQ(levels.size(), 1u) << game->levelNames[index];
        EXPECT_EQ(levels[0]->Name(), game->levelNames[index]);
        EXPECT_GE(game->currentStages.size(), 1u) << game->levelNames[index];
        EXPECT_GT(game->currentStageCoinTarget, 0) << game->levelNames[index];
        EXPECT_TRUE(game->currentCar) << game->levelNames[index];
        // Playing on keeps the level being played read, not every level before it.
        EXPECT_TRUE(world->Templates().Holds(game->levelNames[index]));
        if (index > 0) {
            EXPECT_FALSE(world->Templates().Holds(game->levelNames[index - 1]));
        }
    }
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(LevelContentTest, EndlessTemplatesHaveTwoOrMoreVariantsOfEachStage) {
    const std::vector<std::string> names = TemplateNamesIn("endless");
    ASSERT_GE(names.size(), 1u);
    for (const std::string& name : names) {
        dl::SceneObject* level = Build(name);
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->Tag(), "level") << name;
        for (int k = 1; k <= 4; ++k) {
            const std::string tag = "stage" + std::to_string(k);
            std::vector<dl::SceneObject*> variants = WithTag(level, tag);
            EXPECT_GE(variants.size(), 2u) << name << " " << tag;
            for (dl::SceneObject* v : variants) {
                for (dl::SceneObject* p = v->Parent(); p; p = p->Parent())
                    EXPECT_FALSE(p->Tag().rfind("stage", 0) == 0) << name << ": a variant inside a variant";
                CheckStage(level, v, name + " " + tag + " " + v->Name());
            }
        }
        Walk(level, [&](dl::SceneObject* o) {
            EXPECT_FALSE(IsStageName(o->Name())) << name << ": \"" << o->Name() << "\" would be taken for a named stage";
        });
        CheckNothingOutside(level, [](dl::SceneObject* o) { return o->Tag().rfind("stage", 0) == 0; }, name);
        EXPECT_EQ(TakeErrors(), "") << name;
    }
}

// A level places its repeated props as templates: no list of components is written
// out in full twice in one level file, and every placed template loads.
TEST_F(LevelContentTest, LevelsWriteEveryRepeatedPropOnceAsATemplate) {
    std::vector<std::string> names = GameData::DefaultLevelNames();
    for (const std::string& e : TemplateNamesIn("endless")) names.push_back(e);
    const std::filesystem::path folder = std::filesystem::path(DRIFTLINE_TEST_CONTENT_DIR) / "templates";
    std::set<std::string> placed;
    for (const std::string& name : names) {
        std::ifstream in(folder / (name + ".json"));
        const nlohmann::json root = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(root.is_discarded()) << folder / (name + ".json");
        std::map<std::string, std::string> seen;  // components -> the first node with them
        std::vector<const nlohmann::json*> stack{&root};
        while (!stack.empty()) {
            const nlohmann::json& n = *stack.back();
            stack.pop_back();
            if (n.contains("template")) placed.insert(n["template"].get<std::string>());
            if (n.contains("components")) {
                const std::string nodeName = n.value("name", "?");
                auto [it, fresh] = seen.emplace(n["components"].dump(), nodeName);
                EXPECT_TRUE(fresh) << name << ": \"" << nodeName << "\" repeats the components of \"" << it->second
                                   << "\" instead of placing a prop";
            }
            if (n.contains("children"))
                for (const auto& c : n["children"]) stack.push_back(&c);
        }
    }
    EXPECT_GT(std::count_if(placed.begin(), placed.end(), [](const std::string& t) { return t.rfind("props/", 0) == 0; }),
              20);
    for (const std::string& t : placed) EXPECT_NE(world->Templates().Load(t), nullptr) << t;
    EXPECT_EQ(TakeErrors(), "");
}

// Each place brings its own light and sky to the scene; the desert's sun stands low.
TEST_F(LevelContentTest, EachPlaceSetsTheScenesLightAndSky) {
    world->LoadScene(1);
    for (int i = 0; i < 300 && !GameData::data; ++i) Step();
    GameData* game = GameData::data;
    ASSERT_NE(game, nullptr);
    game->SetEnabled(false);
    struct Seen {
        dl::Color sky, light;
        float sunHeight;  // how steeply the light comes down, 0..1
    };
    std::vector<std::pair<std::string, Seen>> seen;
    for (const char* name : {"LevelCity_001", "LevelPort_001", "LevelDesert_001", "LevelGoldenGate_001"}) {
        const auto& names = game->levelNames;
        game->currentLevel = static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin());
        game->CreateTheLevel();
        Step(2);
        ASSERT_NE(dl::Light::Main(), nullptr);
        ASSERT_NE(dl::Camera::Main(), nullptr);
        seen.push_back({name, {dl::Camera::Main()->backgroundColor, dl::Light::Main()->color,
                               -dl::Light::Main()->Direction().y}});
    }
    for (size_t a = 0; a < seen.size(); ++a)
        for (size_t b = a + 1; b < seen.size(); ++b) {
            const dl::Color x = seen[a].second.sky, y = seen[b].second.sky;
            EXPECT_GT(std::fabs(x.r - y.r) + std::fabs(x.g - y.g) + std::fabs(x.b - y.b), 0.05f)
                << seen[a].first << " and " << seen[b].first << " share a sky";
        }
    for (size_t a = 0; a < seen.size(); ++a)
        if (a != 2) EXPECT_LT(seen[2].second.sunHeight, seen[a].second.sunHeight) << "the desert sun is the lowest";
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(LevelContentTest, TutorialHasOneStartAndDoesNotPassForALevel) {
    dl::SceneObject* tutorial = Build("LevelTutorial");
    ASSERT_NE(tutorial, nullptr);
    EXPECT_NE(tutorial->Tag(), "level");
    EXPECT_EQ(WithTag(tutorial, "carmain").size(), 1u);
    EXPECT_TRUE(WithTag(tutorial, "coin").empty());
    Walk(tutorial, [&](dl::SceneObject* o) { EXPECT_FALSE(IsStageName(o->Name())); });
}

}  // namespace
}  // namespace contenttest
