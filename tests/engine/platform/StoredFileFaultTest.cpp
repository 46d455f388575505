// The writer's other stored files under the same fault injection as the save
// file: for each N, the player settings' write and the device id's first write
// with call N failing, and with calls stopping dead at N (a kill). Afterwards a
// normal start must read the old or the new file whole (never a mix, never a good
// file taken for a broken one and moved aside) and leave no temporary file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PlayerSettings.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/TestFolder.h"

namespace fs = std::filesystem;
using dltest::FaultyFileSystem;

namespace {

// Binary, so the bytes are compared as stored. A missing file gives an empty string, which matches
// neither the old nor the new settings, so a lost file is caught as well.
std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    return names;
}

// Keeps the log off stderr while faults are provoked, and resets the store afterwards so that no
// settings pass to the next test.
class StoredFileFaultTest : public ::testing::Test {
protected:
    void SetUp() override { dl::Log::SetEchoToStderr(false); }
    void TearDown() override {
        dl::PlayerSettingsStore::Reset();
        dl::Log::SetEchoToStderr(true);
    }

    // One settings change through `files`; true when Set said it was written.
    static bool ChangeSettings(const fs::path& file, dl::FileSystem& files) {
        // Each call is a run of its own: reset, read, change, write. Set takes no file system, so
        // the write goes through the one given to Open, and `files` has to live until Set returns.
        dl::PlayerSettingsStore::Reset();
        dl::PlayerSettingsStore::Open(file.string(), files);
        dl::PlayerSettings changed = dl::PlayerSettingsStore::Get();
        changed.masterVolume = 0.7f;
        return dl::PlayerSettingsStore::Set(changed);
    }
};

// A first run without faults counts the file system calls; then each call from 1 to that count is
// hit once in both modes, in a new folder holding the old file.
TEST_F(StoredFileFaultTest, ASettingsWriteThatFailsOrStopsDeadLeavesTheOldOrTheNewFileWhole) {
    dl::PlayerSettings old;
    old.masterVolume = 0.3f;
    int total = 0;
    {
        dltest::TestFolder dry("dl_settings_faults");
        std::ofstream(dry / "settings.json") << old.ToJson();
        FaultyFileSystem counting(FaultyFileSystem::Mode::Off, 0);
        ASSERT_TRUE(ChangeSettings(dry / "settings.json", counting));
        total = counting.Calls();
        // With a count of zero the loops below would run no step and the test would pass having
        // checked nothing.
        ASSERT_GE(total, 8) << "the settings' read and write go through the seam";
    }
    for (const auto mode : {FaultyFileSystem::Mode::FailOne, FaultyFileSystem::Mode::StopDead}) {
        for (int at = 1; at <= total; ++at) {
            SCOPED_TRACE((mode == FaultyFileSystem::Mode::FailOne ? "failing call " : "stopping at call ") +
                         std::to_string(at) + " of " + std::to_string(total));
            dltest::TestFolder folder("dl_settings_faults");
            const fs::path file = folder / "settings.json";
            std::ofstream(file) << old.ToJson();
            FaultyFileSystem faulty(mode, at);
            const bool written = ChangeSettings(file, faulty);

            // Read straight from disk before the next start, which may tidy the folder.
            const std::string text = ReadText(file);
            // Also right when the faulty run could not read the old file: `old` differs from the
            // defaults only in its master volume, so the defaults with 0.7 give the same text.
            dl::PlayerSettings changed = old;
            changed.masterVolume = 0.7f;
            EXPECT_TRUE(text == old.ToJson() || text == changed.ToJson()) << "a mix on disk: " << text;
            // Success is held to its word only when a single call failed. A run stopped dead
            // stands for a killed process, whose answer nobody would get.
            if (written && mode == FaultyFileSystem::Mode::FailOne) EXPECT_EQ(text, changed.ToJson());

            dl::PlayerSettingsStore::Reset();
            dl::PlayerSettingsStore::Open(file.string());  // the next start
            // Either file is accepted, but the store must then hold just what that file says.
            EXPECT_EQ(dl::PlayerSettingsStore::Get(), text == old.ToJson() ? old : changed);
            // Looked for only after the next start, as a killed run cannot remove its own
            // temporary file.
            for (const std::string& name : Names(folder.Path())) {
                EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name << " left after the next start";
                EXPECT_EQ(name.find(".bad-"), std::string::npos) << "a good file was moved aside as " << name;
            }
            // Ends at the first bad step, whose trace names the mode and the call, instead of
            // repeating the failure for the rest.
            if (HasFailure()) return;
        }
    }
}

TEST_F(StoredFileFaultTest, ADeviceIdWriteThatFailsOrStopsDeadLeavesNoFileOrTheWholeId) {
    int total = 0;
    {
        dltest::TestFolder dry("dl_device_faults");
        dl::Platform::SetDataFolder(dry.Path().string());
        FaultyFileSystem counting(FaultyFileSystem::Mode::Off, 0);
        // Only the number of calls matters here, so the id is dropped.
        dl::Platform::DeviceId(counting);
        total = counting.Calls();
        ASSERT_GE(total, 6) << "the id's write goes through the seam";
    }
    for (const auto mode : {FaultyFileSystem::Mode::FailOne, FaultyFileSystem::Mode::StopDead}) {
        for (int at = 1; at <= total; ++at) {
            SCOPED_TRACE((mode == FaultyFileSystem::Mode::FailOne ? "failing call " : "stopping at call ") +
                         std::to_string(at) + " of " + std::to_string(total));
            dltest::TestFolder folder("dl_device_faults");
            dl::Platform::SetDataFolder(folder.Path().string());
            FaultyFileSystem faulty(mode, at);
            const std::string given = dl::Platform::DeviceId(faulty);
            // The caller gets a full id even when it could not be stored.
            EXPECT_EQ(given.size(), 32u);

            const fs::path file = folder / "device_id";
            // Noted before the next start, because that start writes a file where none was kept.
            const bool kept = fs::exists(file);
            if (kept) EXPECT_EQ(ReadText(file), given + "\n") << "a part of an id on disk";
            const std::string next = dl::Platform::DeviceId();  // the next start
            if (kept) EXPECT_EQ(next, given) << "an id once kept stays";
            // Holds in both cases: a kept id is still there, and where none was kept the new start
            // has stored its own, which may differ from `given`.
            EXPECT_EQ(ReadText(file), next + "\n");
            for (const std::string& name : Names(folder.Path()))
                EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name << " left after the next start";
            if (HasFailure()) return;
        }
    }
    dl::Platform::SetDataFolder("");
}

}  // namespace
