// Where the game looks for its content: the command line, then the environment,
// then share/driftline beside the program, both installed and in a build tree
// (where that place is a link to the source tree's content), and the names content
// may give.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/ContentLookup.h"
#include "tests/support/TestFolder.h"

namespace fs = std::filesystem;

TEST(ContentLookup, CommandLineThenEnvironmentThenBesideTheProgram) {
    dltest::TestFolder root("dl_content_lookup");
    // An installed tree and a build tree, each with its program.
    fs::create_directories(root / "usr/bin");
    fs::create_directories(root / "usr/share/driftline/templates");
    fs::create_directories(root / "build/app");
    fs::create_directories(root / "build/share");
    fs::create_directories(root / "src/content/templates");
    fs::create_directory_symlink(root / "src/content", root / "build/share/driftline");
    const std::string installed = (root / "usr/bin/driftline").string();
    const std::string built = (root / "build/app/driftline").string();

    struct Case {
        const char* name;
        std::string commandLine;
        const char* environment;
        std::string executable;
        std::string folder;
        const char* from;
        bool exists;
    } cases[] = {
        {"installed", "", nullptr, installed, (root / "usr/share/driftline").string(), "beside the program", true},
        {"build tree", "", "", built, (root / "build/share/driftline").string(), "beside the program", true},
        {"environment", "", "/opt/dl/content", installed, "/opt/dl/content", "given in DRIFTLINE_CONTENT", false},
        {"command line", "/srv/content", "/opt/dl/content", installed, "/srv/content", "given with --content", false},
        {"program moved away from its content", "", nullptr, (root / "elsewhere/driftline").string(),
         (root / "share/driftline").string(), "beside the program", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const dl::ContentPlace place = dl::FindContentFolder(c.commandLine, c.environment, c.executable);
        EXPECT_EQ(place.folder, c.folder);
        EXPECT_EQ(place.from, c.from);
        EXPECT_EQ(fs::is_directory(fs::path(place.folder) / "templates"), c.exists);
    }
}

TEST(ContentLookup, TheRunningProgramKnowsItsOwnPath) {
    const std::string self = dl::ExecutablePath();
    ASSERT_FALSE(self.empty());
    EXPECT_TRUE(fs::is_regular_file(self));
    EXPECT_EQ(fs::path(self).filename(), "engine_platform_tests");
}

// Names that content gives stay inside the folder they are looked up in.
TEST(ContentLookup, AContentNameNeverLeadsOutOfItsFolder) {
    const struct {
        std::string name;
        bool ok;
    } cases[] = {
        {"coin", true},          {"levels/LevelCity_004", true}, {"hint arrow-left.v2", true},
        {"", false},             {"../../../../etc/passwd", false}, {"/etc/passwd", false},
        {"a/../../b", false},    {"a//b", false},                {"a/", false},
        {".hidden", false},      {"a/./b", false},               {"..", false},
        {"back\\slash", false},  {std::string("nul\0byte", 8), false},          {std::string(dl::kMaxContentName + 1, 'a'), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dl::IsContentName(c.name), c.ok);
        EXPECT_EQ(dl::ContentFile("/c/textures", c.name, ".png").empty(), !c.ok);
    }
    EXPECT_EQ(dl::ContentFile("/c/textures", "coin", ".png"), "/c/textures/coin.png");
}
