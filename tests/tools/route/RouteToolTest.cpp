// The route program the content generator asks where the car goes: it drives the
// game's car from a standing start (the first press starts play), the A/D keys put the
// car at half speed at once while the buttons let it accelerate, a drift bends the
// path, near-miss queries measure against the driven path, and bad requests get an
// error line instead of ending the program.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "game/core/GameData.h"
#include "tools/route/RouteRequest.h"

namespace {

using nlohmann::json;

class RouteToolTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { driver = new RouteDriver(DRIFTLINE_TEST_CONTENT_DIR); }
    static void TearDownTestSuite() {
        delete driver;
        driver = nullptr;
    }
    static json Ask(const std::string& line) { return json::parse(AnswerRouteRequest(*driver, line)); }
    static RouteDriver* driver;
};
RouteDriver* RouteToolTest::driver = nullptr;

TEST_F(RouteToolTest, DrivesTheCarFrameByFrameFromAStandingStart) {
    const json buttons = Ask(R"({"script": [[3, "L"], [60, "-"]]})");
    ASSERT_TRUE(buttons.contains("path")) << buttons.dump();
    const json& p = buttons["path"];
    ASSERT_EQ(p.size(), 63u);
    // Straight along +z; the buttons' car starts slow and speeds up by 0.5 units/s a frame.
    EXPECT_NEAR(p[0][0].get<double>(), 0, 1e-4);
    EXPECT_NEAR(p[0][1].get<double>(), 1.0 / 60, 1e-3);
    EXPECT_GT(p[62][1].get<double>(), p[61][1].get<double>());
    EXPECT_NEAR(p[62][1].get<double>() - p[61][1].get<double>(), 15.0 / 60, 1e-3) << "full speed after half a second";

    // Held keys set half speed at once: the keyboard's car is ahead after the tap.
    const json keys = Ask(R"({"script": [[3, "L"], [60, "-"]], "keys": true})");
    ASSERT_TRUE(keys.contains("path"));
    EXPECT_NEAR(keys["path"][0][1].get<double>(), 7.5 / 60, 1e-3);
    EXPECT_GT(keys["path"][62][1].get<double>(), p[62][1].get<double>() + 1.0);
}

TEST_F(RouteToolTest, ADriftBendsThePathToItsSideAndEachRunStartsAfresh) {
    const json left = Ask(R"({"script": [[3, "L"], [60, "-"], [120, "L"]]})");
    const json right = Ask(R"({"script": [[3, "L"], [60, "-"], [120, "R"]]})");
    ASSERT_TRUE(left.contains("path") && right.contains("path"));
    const json& l = left["path"].back();
    const json& r = right["path"].back();
    EXPECT_LT(l[0].get<double>(), -0.3) << "a left drift goes to -x";
    EXPECT_LT(l[2].get<double>(), -0.3) << "and turns the heading that way";
    EXPECT_GT(r[0].get<double>(), 0.3);
    EXPECT_NEAR(l[0].get<double>(), -r[0].get<double>(), 1e-3) << "mirror images";
    EXPECT_GT(l[4].get<double>(), 19.0) << "the drift angle reached its limit";
    // The same script again gives the same path: nothing carries over between runs.
    EXPECT_EQ(Ask(R"({"script": [[3, "L"], [60, "-"], [120, "L"]]})"), left);
}

TEST_F(RouteToolTest, MeasuresHowFarThePathPassesFromTargets) {
    const json path = Ask(R"({"script": [[3, "L"], [60, "-"]]})")["path"];
    const double z = path[40][1].get<double>();
    const json onPath = Ask(R"({"script": [[3, "L"], [60, "-"]], "targets": [[0, )" + std::to_string(z) +
                            R"(, 40]], "window": 5})");
    EXPECT_NEAR(onPath["miss"].get<double>(), 0, 1e-3) << onPath.dump();
    const json aside = Ask(R"({"script": [[3, "L"], [60, "-"]], "targets": [[2, )" + std::to_string(z) +
                           R"(, 40], [0, 1, 5]], "window": 5})");
    EXPECT_NEAR(aside["miss"].get<double>(), 2, 1e-3);
}

TEST_F(RouteToolTest, NamesTheGamesLevelsInPlayOrder) {
    const json reply = Ask(R"({"levelNames": true})");
    ASSERT_TRUE(reply.contains("levelNames")) << reply.dump();
    EXPECT_EQ(reply["levelNames"].get<std::vector<std::string>>(), GameData::DefaultLevelNames());
}

TEST_F(RouteToolTest, BadRequestsGetAnErrorLine) {
    const char* bad[] = {
        "not json",
        R"({"script": 3})",
        R"({"nothing": []})",
        R"({"script": [[3, "X"]]})",
        R"({"script": [[-1, "L"]]})",
        R"({"script": [["3", "L"]]})",
        R"({"script": [[60000, "L"], [60000, "-"]]})",
        R"({"script": [[3, "L"]], "keys": "yes"})",
        R"({"script": [[3, "L"]], "targets": [[0, 1]], "window": 5})",
        R"({"script": [[3, "L"]], "targets": [[0, 1, 2]], "window": "5"})",
        R"({"script": [[3, "L"]], "targets": [[0, 1, 2]]})",
    };
    for (const char* line : bad) {
        const json reply = Ask(line);
        EXPECT_TRUE(reply.contains("error") && reply["error"].is_string()) << line << " -> " << reply.dump();
    }
    EXPECT_TRUE(Ask(R"({"script": [[3, "L"]]})").contains("path")) << "still answers after bad lines";
}

}  // namespace
