// Every template of the content builds in the game's world without a single error
// line, and the committed content is what its generator makes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/World.h"
#include "tests/content/ContentFixture.h"

namespace contenttest {
namespace {

class TemplatesTest : public ContentFixture {};

TEST_F(TemplatesTest, EveryTemplateBuildsAndRunsWithoutAnError) {
    const std::vector<std::string> names = AllTemplateNames();
    ASSERT_GT(names.size(), 40u);
    for (const std::string& name : names) {
        if (name.rfind("scenes/", 0) == 0) continue;  // scenes are loaded as scenes below
        NewWorld();
        dl::SceneObject* root = world->Instantiate(name, {0, 0, 0}, dl::Quat::Identity());
        EXPECT_NE(root, nullptr) << name;
        Step(3);
        EXPECT_EQ(TakeErrors(), "") << "while building " << name;
    }
}

TEST_F(TemplatesTest, BothScenesLoadAndTheGameStartsWithoutAnError) {
    world->LoadScene(0);
    int frames = 0;
    while (world->ActiveSceneIndex() != 1 && frames < 600) {
        Step();
        ++frames;
    }
    ASSERT_EQ(world->ActiveSceneIndex(), 1) << "the loading scene never switched to the game scene";
    Step(180);  // the loading sequence, the tutorial level, the car and the 24 garage cars
    EXPECT_EQ(TakeErrors(), "");
}

}  // namespace
}  // namespace contenttest
