// Opening web pages: which addresses are opened, and that a refused one never
// reaches the launcher. No browser is started: a recording launcher stands in.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/platform/Host.h"
#include "engine/services/UrlOpener.h"
#include "tests/engine/services/ServiceTestSupport.h"

using namespace dl;

namespace {
// Follows an address from the decision to the launch. DecideUrl judges it against the Settings
// built here, and OpenUrl judges it against the current Settings and passes an allowed one to the
// launcher in place, a lambda that records it. The last test runs the host's own launcher against
// a script. Current settings and launcher are shared state, so the test that sets them resets both
// at its end.
Settings Listed() {
    Settings s;
    s.adAppKeyAndroid = "0123abcd";
    s.adAppKeyOther = "abcd0123";
    s.termsOfServiceUrl = "https://a.example/terms";
    s.privacyPolicyUrl = "http://a.example/privacy";
    s.androidStoreUrl = "https://a.example/android?id=x&y=1";
    s.iosStoreUrl = "";  // a field the file did not give
    return s;
}
}  // namespace

TEST(UrlOpener, OpensOnlyHttpAddressesThatTheSettingsList) {
    const Settings s = Listed();
    struct Case {
        const char* url;
        UrlDecision decision;
    };
    // The match with the list is exact: an upper-case scheme or an added slash is still a web
    // address, but not a listed one. A space or a newline makes the text no web address at all,
    // even when it begins with a listed one.
    const Case cases[] = {
        {"https://a.example/terms", UrlDecision::Open},
        {"http://a.example/privacy", UrlDecision::Open},
        {"https://a.example/android?id=x&y=1", UrlDecision::Open},
        {"https://a.example/other", UrlDecision::NotInSettings},
        {"HTTPS://a.example/terms", UrlDecision::NotInSettings},
        {"https://a.example/terms/", UrlDecision::NotInSettings},
        {"", UrlDecision::NotWebAddress},
        {"file:///etc/passwd", UrlDecision::NotWebAddress},
        {"javascript:alert(1)", UrlDecision::NotWebAddress},
        {"ftp://a.example/terms", UrlDecision::NotWebAddress},
        {"--help", UrlDecision::NotWebAddress},
        {"https://a.example/terms; rm -rf ~", UrlDecision::NotWebAddress},
        {"https://a.example/terms\n", UrlDecision::NotWebAddress},
        {"https:///terms", UrlDecision::NotWebAddress},
    };
    for (const Case& c : cases) EXPECT_EQ(DecideUrl(c.url, s), c.decision) << c.url;
}

TEST(UrlOpener, OpenUrlLaunchesAllowedAddressesAndRefusesTheRestWithALogLine) {
    Settings::SetCurrent(Listed());
    std::vector<std::string> launched;
    bool launchWorks = true;
    // Captures by reference, so the test can switch launchWorks later and read the recorded
    // addresses.
    SetUrlLauncher([&](const std::string& url) {
        launched.push_back(url);
        return launchWorks;
    });
    dltest::TraceCapture trace;
    dltest::LogCapture log;

    EXPECT_TRUE(OpenUrl("https://a.example/terms"));
    EXPECT_FALSE(OpenUrl("https://elsewhere.example/"));
    EXPECT_FALSE(OpenUrl("file:///etc/passwd"));
    // The next address is allowed and does reach the launcher, but OpenUrl must pass the
    // launcher's failure on to its caller.
    launchWorks = false;
    EXPECT_FALSE(OpenUrl("http://a.example/privacy"));

    EXPECT_EQ(launched, (std::vector<std::string>{"https://a.example/terms", "http://a.example/privacy"}));
    EXPECT_TRUE(log.HasErrorContaining("refused \"https://elsewhere.example/\": not one of the addresses"));
    EXPECT_TRUE(log.HasErrorContaining("refused \"file:///etc/passwd\": not an http(s) address"));
    const auto lines = trace.Events("url");
    // Four calls leave four lines, whether opened, refused or failed, so index 3 is the failed
    // launch.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["opened"], true);
    EXPECT_EQ(lines[1]["opened"], false);
    EXPECT_EQ(lines[3]["reason"], "the browser could not be started");

    // The lambda refers to locals of this test and must not stay in place after they are gone.
    SetUrlLauncher({});
    Settings::SetCurrent(Settings{});
}

TEST(UrlOpener, TheLauncherPassesTheAddressAsOneLiteralArgumentWithoutAShell) {
    // A stand-in xdg-open first on PATH writes down the argument it was given.
    dltest::ScratchFolder scratch;
    const auto record = scratch.root / "argument";
    const auto fake = scratch.root / "xdg-open";
    // The script writes to a temporary name and then renames it. The record thus appears complete,
    // and the wait below cannot read half an argument.
    std::ofstream(fake) << "#!/bin/sh\nprintf '%s' \"$1\" > \"" << record.string() << ".tmp\"\nmv \""
                        << record.string() << ".tmp\" \"" << record.string() << "\"\n";
    std::filesystem::permissions(fake, std::filesystem::perms::owner_all);
    // Copied into a string before setenv, which may invalidate the pointer that getenv returned.
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (scratch.root.string() + ":" + oldPath).c_str(), 1);

    // A shell would run both the $(...) and the backticks, and the first would create the file
    // "ran". ${IFS} gives a shell the gap between touch and its argument without a space in the
    // address.
    const std::string url = "https://a.example/$(touch${IFS}" + (scratch.root / "ran").string() + ")&x=`id`";
    const bool started = dl::host::OpenInSystemBrowser(url);
    // Restored before the ASSERT, which leaves the test at once when it fails.
    setenv("PATH", oldPath.c_str(), 1);
    ASSERT_TRUE(started);
    // The script may still be running when the launch returns, so this waits up to 500 × 10 ms = 5
    // s.
    for (int i = 0; i < 500 && !std::filesystem::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(record);
    const std::string seen((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(seen, url);
    EXPECT_FALSE(std::filesystem::exists(scratch.root / "ran")) << "nothing in the address was run";
}
