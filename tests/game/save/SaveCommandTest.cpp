// `driftline save dump|set|clear`: output, exit codes, and that a file it cannot
// read, or a command it cannot parse, leaves everything as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "game/save/DataFolderLock.h"
#include "game/save/SaveCommand.h"
#include "game/save/SaveFile.h"
#include "tests/game/save/GraphBuilder.h"

using savetest::LogRecorder;
using savetest::ReadBytes;
using savetest::ScratchFolder;
using savetest::StandardGraph;
using savetest::WriteBytes;

namespace fs = std::filesystem;

namespace {

// Runs the save commands in-process through RunSaveCommand, with string streams in place of the
// terminal, on files in a scratch folder. A test lays out the folder, runs a command, then checks
// the exit code, the text and what is on disk, often by running dump on the result. Exit code 0
// means done, 1 means the file or folder could not be used, and 2 means the arguments were not
// understood. The output streams are shared by all runs within a test, so text must be checked
// before the next run.
class SaveCommandTest : public ::testing::Test {
protected:
    // Empties both streams first, so the text seen afterwards belongs to this call alone. The lock
    // wait is left at its default; a test that needs another wait calls RunSaveCommand directly.
    int Run(std::vector<std::string> args) {
        out.str("");
        err.str("");
        return RunSaveCommand(args, out, err);
    }
    std::string File() const { return folder.File("data.dat"); }

    ScratchFolder folder;
    LogRecorder log;
    std::ostringstream out, err;
};

TEST_F(SaveCommandTest, DumpPrintsTheTableInFileOrder) {
    // The keys are deliberately out of alphabetical order, so a dump that sorted them would put
    // alpha first.
    WriteBytes(File(), StandardGraph({{"zeta", "1"}, {"alpha", "True"}, {"cars", "{\"array\":[0,-1]}"}}));
    ASSERT_EQ(Run({"dump", File()}), 0) << err.str();
    // ordered_json keeps the order of the text. Plain nlohmann::json sorts its keys and would hide
    // a wrong order.
    auto json = nlohmann::ordered_json::parse(out.str());
    EXPECT_EQ(json, nlohmann::ordered_json::parse(R"({"zeta":"1","alpha":"True","cars":"{\"array\":[0,-1]}"})"));
    EXPECT_EQ(json.begin().key(), "zeta");
    // The word "save" in front is accepted too.
    ASSERT_EQ(Run({"save", "dump", File()}), 0);
}

// The second coins store replaces the value but keeps the key's place, so -4 is printed first.
// TRUE is accepted in capitals and stored as True, and an empty list after the equals sign is a
// valid empty array.
TEST_F(SaveCommandTest, SetAppliesEachStoreInOrderThroughTheTypedSetters) {
    ASSERT_EQ(Run({"set", File(), "--int", "coins=300", "--bool", "sound_on=false", "--int-array", "cars=0,-1,2",
                   "--bool", "music_on=TRUE", "--int", "coins=-4", "--int-array", "empty=", "--bool", "haptic_on=false"}),
              0)
        << err.str();
    ASSERT_EQ(Run({"dump", File()}), 0);
    EXPECT_EQ(nlohmann::ordered_json::parse(out.str()),
              nlohmann::ordered_json::parse(R"({"coins":"-4","sound_on":"False","cars":"{\"array\":[0,-1,2]}",
                                                "music_on":"True","empty":"{\"array\":[]}","haptic_on":"False"})"));
    // Two false booleans are one shared record, as in the game.
    std::string bytes = ReadBytes(File());
    // First and last match coincide only when there is at most one; the dump above has already
    // shown that False is stored.
    EXPECT_EQ(bytes.find("False"), bytes.rfind("False"));
    // Each store saved: the backup holds the state before the last one.
    SaveFileRead backup = ReadSaveFile(File() + ".bak");
    ASSERT_EQ(backup.status, SaveFileRead::Status::Loaded);
    // Seven stores were given. The backup has the sixth, empty, but not the seventh, haptic_on,
    // which a single save at the end could not produce.
    EXPECT_FALSE(backup.table.Contains("haptic_on"));
    EXPECT_TRUE(backup.table.Contains("empty"));
}

// Clearing leaves a readable save with no keys rather than removing the file, so the dump that
// follows succeeds and prints an empty object.
TEST_F(SaveCommandTest, ClearLeavesAnEmptyTable) {
    WriteBytes(File(), StandardGraph({{"coins", "5"}}));
    ASSERT_EQ(Run({"clear", File()}), 0) << err.str();
    ASSERT_EQ(Run({"dump", File()}), 0);
    EXPECT_EQ(nlohmann::json::parse(out.str()), nlohmann::json::object());
}

// The rows cover a missing or unknown command, surplus arguments and malformed stores. 2147483648
// is one more than a 32-bit int can hold and must be rejected, not wrapped.
TEST_F(SaveCommandTest, BadArgumentsPrintUsageAndTouchNothing) {
    WriteBytes(File(), StandardGraph({{"coins", "5"}}));
    const std::string before = ReadBytes(File());
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"dump"},
        {"frobnicate", File()},
        {"dump", File(), "extra"},
        {"clear", File(), "--int", "a=1"},
        {"set", File(), "--int"},
        {"set", File(), "--int", "coins"},
        {"set", File(), "--int", "=5"},
        {"set", File(), "--int", "coins=five"},
        {"set", File(), "--int", "coins=2147483648"},
        {"set", File(), "--bool", "sound_on=yes"},
        {"set", File(), "--int-array", "cars=1,,2"},
        {"set", File(), "--int-array", "cars=1,x"},
        {"set", File(), "--int", "coins=9", "--float", "x=1.5"},  // the good store before is not applied either
        {"set", File(), "coins=9"},
    };
    for (const auto& args : cases) {
        std::string joined;
        for (const auto& a : args) joined += a + " ";
        SCOPED_TRACE(joined);
        EXPECT_EQ(Run(args), 2);
        EXPECT_NE(err.str().find("usage:"), std::string::npos);
        EXPECT_EQ(ReadBytes(File()), before);
    }
    // Also rules out side files: a save made before the bad argument was noticed would have left a
    // backup or a checksum list here.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"data.dat"});
}

TEST_F(SaveCommandTest, AFileThatCannotBeReadIsReportedAndLeftAlone) {
    // The cut falls inside the library name: its length field announces 64 bytes, more than the
    // whole 40-byte file, which is the reason expected below.
    const std::string broken = StandardGraph({{"coins", "5"}}).substr(0, 40);
    WriteBytes(File(), broken);
    for (const auto& command : {"dump", "set"}) {
        SCOPED_TRACE(command);
        std::vector<std::string> args = {command, File()};
        // Without a store, set would stop at its arguments with exit code 2 and never reach the
        // broken file.
        if (std::string(command) == "set") args.insert(args.end(), {"--int", "coins=1"});
        EXPECT_EQ(Run(args), 1);
        EXPECT_NE(err.str().find("cannot read " + File()), std::string::npos) << err.str();
        EXPECT_NE(err.str().find("a library name claims 64 bytes"), std::string::npos) << "the reason is given: " << err.str();
        EXPECT_EQ(ReadBytes(File()), broken);
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"data.dat"}) << "nothing moved aside, nothing written";
    }
    EXPECT_EQ(Run({"dump", folder.File("missing.dat")}), 1);
    EXPECT_NE(err.str().find("no such file"), std::string::npos);
}

TEST_F(SaveCommandTest, SetStartsEmptyWhenTheFileIsMissingAndReportsWriteFailures) {
    // The folder new does not exist yet either; set has to create it before it can write.
    ASSERT_EQ(Run({"set", folder.File("new/data.dat"), "--int", "coins=1"}), 0) << err.str();
    ASSERT_EQ(Run({"dump", folder.File("new/data.dat")}), 0);
    EXPECT_EQ(nlohmann::json::parse(out.str()), nlohmann::json::parse(R"({"coins":"1"})"));

    // A regular file used as a folder name makes the write fail for every user, while permission
    // bits would not stop root.
    WriteBytes(folder.File("plain"), "x");
    EXPECT_EQ(Run({"set", folder.File("plain/data.dat"), "--int", "coins=1"}), 1);
    EXPECT_NE(err.str().find("cannot write"), std::string::npos) << err.str();
    EXPECT_EQ(Run({"clear", folder.File("plain/data.dat")}), 1);
}

// A stop while a damaged file is restored leaves only data.dat.bak. The game plays
// that backup; so does `set`, or its second store would make a table without the
// backup's values the new backup.
TEST_F(SaveCommandTest, SetOnAMissingFileStartsFromItsBackupAsTheGameDoes) {
    WriteBytes(File() + ".bak", StandardGraph({{"coins", "500"}, {"currentlevel", "7"}}));
    // Two stores are needed here. The first writes data.dat from the backup's values with coins at
    // 600; the second turns that file into the new backup.
    ASSERT_EQ(Run({"set", File(), "--int", "coins=600", "--bool", "sound_on=false"}), 0) << err.str();
    EXPECT_NE(err.str().find("starting from its backup " + File() + ".bak"), std::string::npos) << err.str();
    ASSERT_EQ(Run({"dump", File()}), 0);
    // coins changes in place and currentlevel comes over untouched, so both keep the backup's
    // order, with sound_on added at the end.
    EXPECT_EQ(nlohmann::ordered_json::parse(out.str()),
              nlohmann::ordered_json::parse(R"({"coins":"600","currentlevel":"7","sound_on":"False"})"));
    SaveFileRead backup = ReadSaveFile(File() + ".bak");
    ASSERT_EQ(backup.status, SaveFileRead::Status::Loaded);
    ASSERT_TRUE(backup.table.Contains("currentlevel")) << "the backup's values survive in the new backup";
    EXPECT_EQ(**backup.table.Find("currentlevel"), "7");
}

// Dump never restores; it names the backup instead of saying only "no such file".
// A backup that cannot be read is refused by both, and nothing is moved or written.
TEST_F(SaveCommandTest, AMissingFileBesideItsBackupIsNamedOrRefused) {
    const std::string good = StandardGraph({{"coins", "500"}});
    const std::string broken = good.substr(0, 40);
    const struct {
        std::string backup;
        std::vector<std::string> args;
        std::string expected;
    } cases[] = {
        {good, {"dump", File()}, "no such file, but its backup " + File() + ".bak holds a save"},
        {broken, {"dump", File()}, "its backup " + File() + ".bak cannot be read either: at byte 23: a library name claims"},
        {broken, {"set", File(), "--int", "coins=1"},
         "cannot read " + File() + ".bak, the backup of the missing " + File() + ": at byte 23: a library name claims"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.expected);
        WriteBytes(File() + ".bak", c.backup);
        EXPECT_EQ(Run(c.args), 1);
        EXPECT_NE(err.str().find(c.expected), std::string::npos) << err.str();
        // Nothing may reach standard output on failure, or a script reading it could take the text
        // for a save.
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(ReadBytes(File() + ".bak"), c.backup);
        // data.dat must still be missing: even a set that refuses may not leave a new file behind.
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"data.dat.bak"});
    }
}

// A name that is no regular file is neither written over nor read through: as
// root, `clear` once replaced a device node, and a link would let the tool read a
// file outside the folder. Each command refuses, and the thing stays as it was.
TEST_F(SaveCommandTest, WhatIsNotARegularFileIsRefusedAndLeftAsItIs) {
    const std::string outside = folder.File("elsewhere.dat");
    // The link's target is a valid save, so a command that followed the link would succeed instead
    // of failing for some other reason.
    const std::string good = StandardGraph({{"coins", "5"}});
    struct Place {
        const char* name;
        const char* which;  // the name beside data.dat that is not a file ("" for data.dat itself)
        std::function<void(const std::string&)> make;
        const char* reason;
        bool dumpRefuses;  // dump reads data.dat only
    };
    // Opening a FIFO for reading normally blocks until a writer appears, so a command has to look
    // at the type first; otherwise this test would hang rather than fail.
    const Place places[] = {
        {"a FIFO", "", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "is a FIFO", true},
        {"a link out of the folder", "",
         [&](const std::string& p) { fs::create_symlink(outside, p); }, "is a symbolic link", true},
        {"a folder", "", [](const std::string& p) { fs::create_directory(p); }, "is a folder", true},
        {"a backup that is a link", ".bak",
         [&](const std::string& p) { fs::create_symlink(outside, p); }, "is a symbolic link", false},
        {"a checksum list that is a FIFO", ".sum",
         [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "is a FIFO", false},
    };
    for (const Place& place : places) {
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"clear", File()}, {"set", File(), "--int", "coins=1"}, {"dump", File()}}) {
            SCOPED_TRACE(std::string(place.name) + ", " + args[0]);
            // Each command gets a freshly built folder, so files written by the one before cannot
            // affect it.
            for (const auto& entry : fs::directory_iterator(folder.Path())) fs::remove_all(entry.path());
            WriteBytes(outside, good);
            // When the odd thing is the backup or the list, data.dat itself is good, so a refusal
            // can only be due to the name beside it.
            if (*place.which) WriteBytes(File(), good);
            const std::string odd = File() + place.which;
            place.make(odd);
            // symlink_status looks at the link itself. Following it would report a regular file
            // both before and after, and a link replaced by a real file would go unnoticed.
            const auto before = fs::symlink_status(odd).type();
            // With a linked backup, for example, clear and set must return 1 while dump returns 0;
            // with a link at data.dat all three return 1.
            const bool refuses = args[0] != "dump" || place.dumpRefuses;
            EXPECT_EQ(Run(args), refuses ? 1 : 0) << err.str();
            if (refuses) {
                EXPECT_NE(err.str().find(odd + " " + place.reason), std::string::npos) << err.str();
            }
            EXPECT_EQ(fs::symlink_status(odd).type(), before) << "still what it was";
            EXPECT_EQ(ReadBytes(outside), good);
            if (*place.which) {
                // The refusal has to come before the first write, since data.dat would otherwise
                // already hold the new value.
                EXPECT_EQ(ReadBytes(File()), good);
            }
        }
    }
}

// The running game holds its folder; `set` and `clear` wait a little for it and
// then refuse, since the game's next save would write over their change. Two
// save commands at once both get through.
TEST_F(SaveCommandTest, SetAndClearWaitForTheFolderOrRefuseWhileTheGameHoldsIt) {
    WriteBytes(File(), StandardGraph({{"coins", "5"}}));
    const std::string before = ReadBytes(File());
    {
        // The inner block ends this hold: the lock goes with the object, and other can then take
        // the same folder without waiting.
        DataFolderLock game;
        std::string detail;
        ASSERT_EQ(game.Lock(folder.Path().string(), std::chrono::milliseconds(0), detail), DataFolderLock::Outcome::Locked);
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"set", File(), "--int", "coins=1"}, {"clear", File()}}) {
            SCOPED_TRACE(args[0]);
            // Calling RunSaveCommand directly skips the reset in Run, and the first command's
            // message would still be there to satisfy the second check.
            out.str("");
            err.str("");
            // A wait of 50 ms is enough to see the refusal, as the lock is held for the whole
            // block.
            EXPECT_EQ(RunSaveCommand(args, out, err, std::chrono::milliseconds(50)), 1);
            EXPECT_NE(err.str().find("Driftline is running with the folder " + folder.Path().string()),
                      std::string::npos)
                << err.str();
            EXPECT_EQ(ReadBytes(File()), before);
        }
        EXPECT_EQ(Run({"dump", File()}), 0) << "reading needs no lock";
    }
    // Held for a moment only (another save command): the wait lets this one through.
    DataFolderLock other;
    std::string detail;
    ASSERT_EQ(other.Lock(folder.Path().string(), std::chrono::milliseconds(0), detail), DataFolderLock::Outcome::Locked);
    // The lock is let go after about 100 ms, well inside the 5 seconds that set may wait, so the
    // command first finds the folder held and then gets it.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        other.Release();
    });
    // EXPECT rather than ASSERT: an early return would destroy a thread that was never joined,
    // which ends the whole test program.
    EXPECT_EQ(RunSaveCommand({"set", File(), "--int", "coins=9"}, out, err, std::chrono::seconds(5)), 0) << err.str();
    release.join();
    EXPECT_EQ(**ReadSaveFile(File()).table.Find("coins"), "9");
}

// Dump reads as the game does: a file its checksum calls damaged is refused.
TEST_F(SaveCommandTest, DumpRefusesAFileItsChecksumCallsDamaged) {
    ASSERT_EQ(Run({"set", File(), "--int", "coins=300"}), 0) << err.str();
    std::string bytes = ReadBytes(File());
    // Turns 300 into 900. The length and structure stay valid and the value is still a number, so
    // only the checksum can show the change.
    bytes[bytes.find("300")] = '9';
    WriteBytes(File(), bytes);
    EXPECT_EQ(Run({"dump", File()}), 1);
    EXPECT_NE(err.str().find("does not match its checksum in data.dat.sum"), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
}

}  // namespace

// A key the game does not know, or one stored with the wrong type, is a warning and not an error:
// the store is made and the exit code stays 0.
TEST_F(SaveCommandTest, KeysTheGameDoesNotReadAreWrittenWithAWarning) {
    struct Case {
        std::vector<std::string> store;
        const char* warning;  // null: none
    } cases[] = {
        {{"--int", "car=3"}, nullptr},
        {{"--int-array", "cars=0,1"}, nullptr},
        {{"--bool", "music_on=false"}, nullptr},
        {{"--int", "currentcar=3"}, "the game reads no key 'currentcar'"},
        {{"--bool", "coins=true"}, "the game reads 'coins' with --int, not --bool"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"set", File()};
        args.insert(args.end(), c.store.begin(), c.store.end());
        EXPECT_EQ(Run(args), 0) << c.store[1];
        // A proper key must leave the error stream completely empty, so a warning for a key the
        // game does read also fails here.
        if (c.warning)
            EXPECT_NE(err.str().find(c.warning), std::string::npos) << err.str();
        else
            EXPECT_EQ(err.str(), "") << c.store[1];
        ASSERT_EQ(Run({"dump", File()}), 0);
        // Takes the part before the equals sign, so coins=true gives coins. No two rows share a
        // key, so finding it proves that this row's store was written.
        const std::string key = c.store[1].substr(0, c.store[1].find('='));
        EXPECT_TRUE(nlohmann::json::parse(out.str()).contains(key)) << "written all the same: " << key;
    }
}

// Asking for help is a success: the text goes to standard output with exit code 0, whereas bad
// arguments print the usage to the error stream with code 2.
TEST_F(SaveCommandTest, HelpListsEveryKeyTheGameReadsWithItsType) {
    for (const char* help : {"--help", "-h"}) {
        ASSERT_EQ(Run({"save", help}), 0);
        EXPECT_EQ(err.str(), "");
        // The space after each key makes the match exact: without it, the line for carcost would
        // also satisfy the search for car.
        for (const char* line : {"--int car ", "--int coins ", "--int currentlevel ", "--int-array cars ",
                                 "--bool sound_on ", "--bool shadowsandroid_on ", "--int rewardedshown "})
            EXPECT_NE(out.str().find(line), std::string::npos) << line << "\n" << out.str();
    }
}
