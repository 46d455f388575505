// The device id kept in the data folder: made once and read back; a stored file
// that is not a short regular file (a FIFO, a folder, a huge file) never stalls or
// floods the start, it only gives a new id.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/Platform.h"
#include "tests/support/TestFolder.h"

namespace fs = std::filesystem;

namespace {

class DeviceIdTest : public ::testing::Test {
protected:
    void SetUp() override { dl::Platform::SetDataFolder(folder.Path().string()); }
    dltest::TestFolder folder{"dl_device"};
    fs::path file = folder / "device_id";
};

TEST_F(DeviceIdTest, IsMadeOnceAndReadBack) {
    const std::string id = dl::Platform::DeviceId();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(dl::Platform::DeviceId(), id);
}

TEST_F(DeviceIdTest, AStoredFileThatIsNotAShortRegularFileGivesANewId) {
    const struct {
        const char* what;
        void (*make)(const fs::path&);
    } cases[] = {
        {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"huge", [](const fs::path& p) {
             std::ofstream(p) << std::string(32, 'a') << "\n";
             fs::resize_file(p, 64 * 1024 * 1024);
         }},
        {"too short", [](const fs::path& p) { std::ofstream(p) << "abc\n"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(file);
        c.make(file);
        const std::string id = dl::Platform::DeviceId();
        EXPECT_EQ(id.size(), 32u);
        EXPECT_NE(id, std::string(32, 'a'));
    }
}

}  // namespace
