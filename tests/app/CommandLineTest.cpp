// The command line: options reach Options, anything else is a usage error (2).
#include <gtest/gtest.h>

#include "app/CommandLine.h"

TEST(CommandLine, ReadsTheOptions) {
    ParseResult r = ParseCommandLine({"--headless", "--frames", "120", "--dt", "0.02", "--data-dir", "/tmp/x",
                                      "--platform", "Android", "--seed", "42", "--vsync", "off", "--windowed",
                                      "--ads-order", "closed-first", "--ads-available", "off", "--ads-fail"});
    ASSERT_TRUE(r.options) << r.message;
    const Options& o = *r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 120);
    EXPECT_FLOAT_EQ(o.dt, 0.02f);
    EXPECT_TRUE(o.dtGiven);
    EXPECT_EQ(o.dataDir, "/tmp/x");
    EXPECT_EQ(o.platform, dl::PlatformKind::Android);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.vsync, false);
    EXPECT_EQ(o.fullscreen, false);
    EXPECT_FALSE(o.adsRewardBeforeClose);
    EXPECT_FALSE(o.adsAvailable);
    EXPECT_TRUE(o.adsFailShow);
}

TEST(CommandLine, DefaultsAndScreenshotFrames) {
    ParseResult r = ParseCommandLine({"--screenshot", "shot.png"});
    ASSERT_TRUE(r.options);
    EXPECT_FALSE(r.options->headless);
    EXPECT_FLOAT_EQ(r.options->dt, 1.0f / 60.0f);
    EXPECT_FALSE(r.options->seed);
    EXPECT_EQ(r.options->frames, 60);
    EXPECT_FALSE(r.options->vsync);
}

TEST(CommandLine, BadArgumentsAreUsageErrors) {
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"--frames", "0"},
        {"--frames", "ten"},
        {"--dt", "5"},
        {"--platform", "amiga"},
        {"--vsync", "maybe"},
        {"--fullscreen", "--windowed"},
        {"--width", "10"},
        {"stray"},
    };
    for (const auto& args : cases) {
        ParseResult r = ParseCommandLine(args);
        EXPECT_FALSE(r.options) << args[0];
        EXPECT_EQ(r.exitCode, 2) << args[0];
        EXPECT_NE(r.message.find("Usage"), std::string::npos);
    }
    ParseResult help = ParseCommandLine({"--help"});
    EXPECT_FALSE(help.options);
    EXPECT_EQ(help.exitCode, 0);
}
