// The command line: options reach Options, anything else is a usage error (2).
#include <gtest/gtest.h>

#include "app/CommandLine.h"

// Hands argument lists, without the program's own name, to ParseCommandLine and checks the
// ParseResult that comes back. A result either holds options for a run, or holds none and carries
// a message with an exit code: 0 after --help and --version, 2 after a usage error. Tests that
// read fields through options assert first that it is there, because reading through an empty one
// is undefined. The help tests also walk the DescribeOptions table and hold it against both the
// printed help and the parser, so the three must change together.
TEST(CommandLine, ReadsTheOptions) {
    ParseResult r = ParseCommandLine({"--headless", "--frames", "120", "--dt", "0.02", "--data-dir", "/tmp/x",
                                      "--platform", "Android", "--seed", "42", "--vsync", "off", "--windowed", "--level", "3",
                                      "--ads-order", "closed-first", "--ads-available", "off", "--ads-fail"});
    ASSERT_TRUE(r.options) << r.message;
    const Options& o = *r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 120);
    EXPECT_FLOAT_EQ(o.dt, 0.02f);
    // dtGiven tells a step asked for on the command line from the default of 1/60, which the value
    // alone could not do if someone passed the same number.
    EXPECT_TRUE(o.dtGiven);
    EXPECT_EQ(o.dataDir, "/tmp/x");
    EXPECT_EQ(o.platform, dl::PlatformKind::Android);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.startLevel, 3);
    // EXPECT_EQ asks for the value false itself; EXPECT_FALSE would also accept an optional that
    // was never set.
    EXPECT_EQ(o.vsync, false);
    EXPECT_EQ(o.fullscreen, false);
    // closed-first puts the ad's closing ahead of its reward, so the flag, which is named for the
    // opposite order, comes out false.
    EXPECT_FALSE(o.adsRewardBeforeClose);
    EXPECT_FALSE(o.adsAvailable);
    EXPECT_TRUE(o.adsFailShow);
}

// The value of --autopilot is optional, so the parser must decide whether the next word belongs to
// it: 'human' does, while '--headless' stays an option of its own. The form with '=' gives the
// same result, and --autopilot-levels turns the autopilot on without --autopilot.
TEST(CommandLine, TheAutopilotPlaysAsTheMachineOrAsASimulatedPerson) {
    struct Case {
        std::vector<std::string> args;
        bool autopilot, human;
    } cases[] = {
        {{"--headless"}, false, false},
        {{"--autopilot", "--headless"}, true, false},
        {{"--headless", "--autopilot"}, true, false},
        {{"--autopilot", "human", "--seed", "7"}, true, true},
        {{"--autopilot=human"}, true, true},
        {{"--autopilot-levels", "2"}, true, false},
    };
    for (const Case& c : cases) {
        ParseResult r = ParseCommandLine(c.args);
        ASSERT_TRUE(r.options) << r.message;
        EXPECT_EQ(r.options->autopilot, c.autopilot) << c.args[0];
        EXPECT_EQ(r.options->autopilotHuman, c.human) << c.args[0];
    }
    // A plain word after --autopilot is taken as its value and refused as such, not reported as a
    // stray argument.
    ParseResult bad = ParseCommandLine({"--autopilot", "robot"});
    EXPECT_FALSE(bad.options);
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.message.find("--autopilot takes nothing or 'human', not 'robot'"), std::string::npos) << bad.message;
}

TEST(CommandLine, DefaultsAndScreenshotFrames) {
    ParseResult r = ParseCommandLine({"--screenshot", "shot.png"});
    ASSERT_TRUE(r.options);
    EXPECT_FALSE(r.options->headless);
    EXPECT_FLOAT_EQ(r.options->dt, 1.0f / 60.0f);
    EXPECT_FALSE(r.options->seed);
    // With --screenshot and no --frames the run is 60 frames long, which at the default step of
    // 1/60 is one second.
    EXPECT_EQ(r.options->frames, 60);
    EXPECT_FALSE(r.options->vsync);
}

// The seed is 2 to the power 64 minus 1, the largest 64-bit value, which a detour through a signed
// integer or a double would spoil. "010" read as octal would give 8, a leading plus is allowed,
// and a delay of 0 is the valid lower end of its range.
TEST(CommandLine, NumbersAreReadAsTheUserMeansThem) {
    ParseResult r = ParseCommandLine({"--frames", "010", "--seed", "18446744073709551615", "--dt", "+0.5", "--ads-delay", "0"});
    ASSERT_TRUE(r.options) << r.message;
    EXPECT_EQ(r.options->frames, 10) << "decimal, not octal";
    EXPECT_EQ(r.options->seed, 18446744073709551615u);
    EXPECT_FLOAT_EQ(r.options->dt, 0.5f);
    EXPECT_FLOAT_EQ(r.options->adsDelay, 0.0f);
}

TEST(CommandLine, BadArgumentsAreOneLineNamingTheOptionThenAPointerToHelp) {
    // Several rows sit just outside a limit: 2147483648 is one above the largest int, and the seed
    // ending in 616 is one above the largest 64-bit value. "1e3" must be refused whole, not read
    // as 1. "nan" needs its own row because it compares false with both ends of a range, so a
    // check for too small or too large lets it through.
    struct Case {
        std::vector<std::string> args;
        const char* says;  // the first line holds this
    } cases[] = {
        {{"--bogus"}, "not an option of driftline: --bogus"},
        {{"stray"}, "not an option of driftline: stray"},
        {{"--frames", "0"}, "--frames takes a whole number of frames from 1 to 2147483647, not '0'"},
        {{"--frames", "abc"}, "--frames takes a whole number of frames"},
        {{"--frames", "2147483648"}, "--frames takes a whole number of frames from 1 to 2147483647"},
        {{"--frames", "1e3"}, "--frames takes a whole number"},
        {{"--frames"}, "--frames"},
        {{"--seed", "18446744073709551616"}, "--seed takes a whole number from 0 to 18446744073709551615"},
        {{"--seed", "-1"}, "--seed takes a whole number"},
        {{"--level", "0"}, "--level takes a whole number from 1 to 1000000, not '0'"},
        {{"--dt", "5"}, "--dt takes a number of seconds from 0.0001 to 1, not '5'"},
        {{"--dt", "nan"}, "--dt takes a number of seconds"},
        {{"--dt", "inf"}, "--dt takes a number of seconds"},
        {{"--ads-delay", "nan"}, "--ads-delay takes a number of seconds from 0 to 600"},
        {{"--width", "abc"}, "--width takes a whole number of points from 160 to 16384, not 'abc'"},
        {{"--width", "10"}, "--width takes a whole number of points from 160 to 16384, not '10'"},
        {{"--platform", "amiga"}, "--platform takes desktop, android or ios"},
        {{"--vsync", "maybe"}, "--vsync takes on or off"},
        {{"--input", "/no/such/script"}, "--input takes an existing input script"},
        {{"--fullscreen", "--windowed"}, "--fullscreen and --windowed exclude each other"},
    };
    for (const Case& c : cases) {
        ParseResult r = ParseCommandLine(c.args);
        EXPECT_FALSE(r.options) << c.args[0];
        EXPECT_EQ(r.exitCode, 2) << c.args[0];
        const size_t firstLineEnd = r.message.find('\n');
        // Without a newline, firstLineEnd + 1 would wrap round to 0 and the comparison below would
        // see the whole message.
        ASSERT_NE(firstLineEnd, std::string::npos) << r.message;
        EXPECT_NE(r.message.substr(0, firstLineEnd).find(c.says), std::string::npos) << r.message;
        // Comparing all that follows the first newline also rules out a third line.
        EXPECT_EQ(r.message.substr(firstLineEnd + 1), "Run 'driftline --help' to see every option.\n");
        EXPECT_LT(r.message.size(), 200u) << "no range of hundreds of digits, no whole help text";
    }
    ParseResult help = ParseCommandLine({"--help"});
    EXPECT_FALSE(help.options);
    // Help gives no options either, so a caller needs the exit code to tell it from a usage error.
    EXPECT_EQ(help.exitCode, 0);
}

TEST(CommandLine, HelpShowsThePlayersOptionsBeforeTheTestingOnes) {
    const std::string help = ParseCommandLine({"--help"}).message;
    // find gives the offset of the first match, so comparing offsets compares places on the page.
    const size_t play = help.find("--fullscreen"), testing = help.find("Testing"), ads = help.find("--ads-order");
    ASSERT_NE(play, std::string::npos);
    ASSERT_NE(testing, std::string::npos);
    EXPECT_LT(play, testing);
    EXPECT_GT(ads, testing);
    EXPECT_GT(help.find("--seed"), testing);
    EXPECT_GT(help.find("--platform"), testing);
}

// The help says where things go and lists the values an option takes.
TEST(CommandLine, HelpNamesTheFoldersAndTheValuesOfEachChoice) {
    const std::string help = ParseCommandLine({"--help"}).message;
    for (const char* text : {"logs in $XDG_STATE_HOME/driftline", "save in $XDG_DATA_HOME/driftline",
                             "--platform desktop|android|ios", "--ads-order rewarded-first|closed-first", "--verbose",
                             "--free-drive", "--autopilot-levels N", "--level N"})
        EXPECT_NE(help.find(text), std::string::npos) << text;
    EXPECT_EQ(help.find("logs (default $XDG_DATA_HOME"), std::string::npos);
    // Every option of the table is in the help, and the table knows each option the parser takes.
    for (const OptionDoc& d : DescribeOptions()) {
        // The table writes this pair with a space after the comma and the help prints it without
        // one.
        const std::string name = d.name == "-h, --help" ? "-h,--help" : d.name;
        EXPECT_NE(help.find(name), std::string::npos) << name;
        // rfind with position 0 looks only at the start of the name, so it is a prefix test.
        if (d.name.rfind("--", 0) == 0 && d.name != "--help" && d.name != "--version") {
            std::vector<std::string> args{d.name};
            // A choice such as desktop|android|ios is cut to its first value, desktop. A
            // placeholder such as N has no bar, so find returns npos and substr keeps it whole.
            if (!d.value.empty()) args.push_back(d.value.substr(0, d.value.find('|')));
            const ParseResult r = ParseCommandLine(args);
            // Only a message that opens with these words fails. A complaint about the value, as N
            // would bring, still shows that the parser knows the name.
            EXPECT_NE(r.message.find("not an option"), 0u) << d.name;
        }
    }
    ParseResult verbose = ParseCommandLine({"--verbose"});
    ASSERT_TRUE(verbose.options);
    EXPECT_TRUE(verbose.options->verbose);
}

TEST(CommandLine, VersionNamesTheProgramAndItsVersion) {
    ParseResult r = ParseCommandLine({"--version"});
    EXPECT_FALSE(r.options);
    EXPECT_EQ(r.exitCode, 0);
    // Only the start is fixed, so the digits after "0." can change without touching this test.
    EXPECT_EQ(r.message.rfind("driftline 0.", 0), 0u) << r.message;
    EXPECT_EQ(r.message.back(), '\n');
}
