// What differs by the system the program is built for is asked in one place:
// engine/platform's Host files (and the browser's own loop, which only the web
// build compiles). A platform test anywhere else splits a behaviour by build
// and lets one build drift from the other unseen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
namespace fs = std::filesystem;

TEST(HostSeam, NoSourceOutsideThePlatformLayerAsksWhichSystemItIsBuiltFor) {
    const fs::path root = fs::path(DRIFTLINE_TEST_CONTENT_DIR).parent_path();
    const fs::path allowed[] = {root / "engine/platform", root / "app/web", root / "app/BrowserLoop.cpp"};
    std::vector<std::string> found;
    int scanned = 0;
    for (const char* top : {"app", "engine", "game", "tools", "bench", "tests"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            bool inside = false;
            for (const fs::path& a : allowed) {
                const std::string p = entry.path().string(), base = a.string();
                inside = inside || p.compare(0, base.size(), base) == 0;
            }
            if (inside || entry.path().filename() == "HostSeamTest.cpp") continue;  // this file names it
            ++scanned;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            if (text.str().find("__EMSCRIPTEN__") != std::string::npos) found.push_back(entry.path().string());
        }
    }
    EXPECT_GT(scanned, 100) << "the source tree was not found from " << root;
    EXPECT_TRUE(found.empty()) << "ask engine/platform/Host.h instead in: " << ::testing::PrintToString(found);
}

}  // namespace
