// The local ad network: availability after its delay, the events of a shown
// video in both orders, show failures, bad keys, pause, and the trace.
#include <gtest/gtest.h>

#include "engine/services/LocalAdNetwork.h"
#include "tests/engine/services/ServiceTestSupport.h"

using namespace dl;

namespace {
// Drives a LocalAdNetwork by hand: a test builds it from Options, hooks a Recorder to its events,
// calls Init and then moves time on with Advance. ShowRewardedVideo raises nothing inside its own
// call, so a test has to advance before it looks for the result. Take empties the record, so each
// check sees just the events since the last one. The trace is a second view of the same run,
// compared by its "op" values.
const std::vector<AdUnit> kUnits{AdUnit::RewardedVideo, AdUnit::Interstitial, AdUnit::Banner};
// One frame at 60 per second, so the 0.5 s delay takes 30 frames and a one-second video takes 60.
constexpr float kFrame = 1.0f / 60.0f;

// Subscribes to all seven events and writes down what arrives, in order.
struct Recorder {
    // Arrival order is kept, and "rewarded" and "failed" entries carry their payload in the same
    // text, so one vector comparison covers order and content.
    std::vector<std::string> seen;
    // Each handler captures this and nothing here unsubscribes, so a Recorder must stay at its
    // address, neither moved nor destroyed, while the network can still raise events.
    explicit Recorder(AdNetwork& ads) {
        auto& e = ads.events;
        e.opened.Subscribe([this] { seen.push_back("opened"); });
        e.closed.Subscribe([this] { seen.push_back("closed"); });
        e.availabilityChanged.Subscribe(
            [this](bool available) { seen.push_back(available ? "available" : "unavailable"); });
        e.started.Subscribe([this] { seen.push_back("started"); });
        e.ended.Subscribe([this] { seen.push_back("ended"); });
        e.rewarded.Subscribe([this](const AdPlacementInfo& p) {
            // With the values from Options this gives, for example, "rewarded CoinReward coins
            // 100".
            seen.push_back("rewarded " + p.placementName + " " + p.rewardName + " " + std::to_string(p.rewardAmount));
        });
        e.showFailed.Subscribe([this](const AdError& err) { seen.push_back("failed " + std::to_string(err.code)); });
    }
    // The exchange hands out the old list and leaves an empty one, so the next Take starts from
    // zero.
    std::vector<std::string> Take() { return std::exchange(seen, {}); }
};

// Advances whole frames; returns how many passed before `done` held (or -1).
template <class Done>
int FramesUntil(LocalAdNetwork& ads, int maxFrames, Done done) {
    // The condition is tested after each Advance and not before the first one, so the smallest
    // result is 1 even if it already held on entry.
    for (int i = 1; i <= maxFrames; ++i) {
        ads.Advance(kFrame);
        if (done()) return i;
    }
    return -1;
}

// Both times are whole numbers of frames, which lets the tests state exact frame counts. Only the
// order of "rewarded" and "closed" varies by argument; other variations are set on the returned
// copy.
LocalAdNetworkOptions Options(bool rewardedFirst = true) {
    LocalAdNetworkOptions o;
    o.availabilityDelaySeconds = 0.5f;
    o.videoSeconds = 1.0f;
    o.rewardedBeforeClosed = rewardedFirst;
    o.rewardName = "coins";
    o.rewardAmount = 100;
    return o;
}
}  // namespace

TEST(LocalAdNetwork, ReportsAvailabilityOnceAfterTheDelayOfWorldTime) {
    LocalAdNetwork ads(Options());
    Recorder rec(ads);
    // Ten seconds would cover the 0.5 s delay many times over, so the full 30 frames expected
    // below prove that the clock starts at Init.
    ads.Advance(10);  // time before init does not count
    ads.Init("4c7e19ab", kUnits);
    EXPECT_FALSE(ads.IsRewardedVideoAvailable());
    EXPECT_EQ(FramesUntil(ads, 120, [&] { return ads.IsRewardedVideoAvailable(); }), 30) << "0.5 s at 60 fps";
    // Five more seconds give a repeated availability event the chance to show up; the record must
    // still hold a single "available".
    ads.Advance(5);
    EXPECT_EQ(rec.Take(), std::vector<std::string>{"available"});
}

// The parameter goes into rewardedBeforeClosed: true expects the reward before the close, false
// after it.
class AdVideoOrder : public ::testing::TestWithParam<bool> {};

TEST_P(AdVideoOrder, AShownVideoPlaysItsLengthThenRaisesItsEventsInTheSetOrder) {
    const bool rewardedFirst = GetParam();
    dltest::TraceCapture trace;
    LocalAdNetwork ads(Options(rewardedFirst));
    Recorder rec(ads);
    // Upper-case hexadecimal digits are accepted as well; the other tests use a lower-case key.
    ads.Init("ABCDEF01", kUnits);
    // A single step as long as the delay is enough to become available. The Take below drops that
    // event so the record starts empty for the show.
    ads.Advance(0.5f);
    rec.Take();

    ads.ShowRewardedVideo("CoinReward");
    EXPECT_TRUE(rec.seen.empty()) << "nothing is raised inside the caller's own call";
    // One frame delivers the whole opening group. "unavailable" sits between "opened" and
    // "started" because showing a video uses up the one that was ready.
    ads.Advance(kFrame);
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"opened", "unavailable", "started"}));
    EXPECT_TRUE(ads.Overlay().showing);
    EXPECT_EQ(ads.Overlay().placement, "CoinReward");

    // The frame that opened the video does not count towards its length: 1.0 - 0.5 leaves 0.5. Had
    // it counted, about 0.483 would be left, far outside the tolerance of 1e-4.
    ads.Advance(0.5f);
    EXPECT_NEAR(ads.Overlay().secondsLeft, 0.5f, 1e-4);
    EXPECT_TRUE(rec.seen.empty());
    // The remaining 0.5 s is 30 frames, and the closing events must all arrive in that same last
    // frame, since Take is compared with the full list right after.
    EXPECT_EQ(FramesUntil(ads, 60, [&] { return !rec.seen.empty(); }), 30) << "ends after the full second";
    const std::string rewarded = "rewarded CoinReward coins 100";
    const std::vector<std::string> expected = rewardedFirst
        ? std::vector<std::string>{"ended", rewarded, "closed"}
        : std::vector<std::string>{"ended", "closed", rewarded};
    EXPECT_EQ(rec.Take(), expected);
    EXPECT_FALSE(ads.Overlay().showing);

    ads.Advance(0.5f);
    EXPECT_EQ(rec.Take(), std::vector<std::string>{"available"}) << "the next video is ready after the delay";

    std::vector<std::string> ops;
    // Each "ad" line needs a "placement" key, even where no placement is involved. It is asserted
    // first so that a line without it stops the test.
    for (const auto& line : trace.Events("ad")) {
        ASSERT_TRUE(line.contains("placement"));
        ops.push_back(line["op"].get<std::string>());
        // Starting up and changes of availability belong to no single placement, so for these two
        // just the presence of the key is checked.
        if (ops.back() != "init" && ops.back() != "availability") {
            EXPECT_EQ(line["placement"], "CoinReward") << ops.back();
        }
    }
    const std::vector<std::string> last2 = rewardedFirst ? std::vector<std::string>{"rewarded", "closed"}
                                                         : std::vector<std::string>{"closed", "rewarded"};
    // "availability" comes three times in the full list: ready after Init, gone once the video
    // opens, and ready again after the delay that follows the close.
    std::vector<std::string> expectedOps{"init", "availability", "show", "opened", "availability", "started", "ended"};
    expectedOps.insert(expectedOps.end(), last2.begin(), last2.end());
    expectedOps.push_back("availability");
    EXPECT_EQ(ops, expectedOps);
}

// Bool() supplies false and true, and the lambda turns them into readable test names in place of
// plain indexes.
INSTANTIATE_TEST_SUITE_P(BothOrders, AdVideoOrder, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "RewardedFirst" : "ClosedFirst"; });

TEST(LocalAdNetwork, AShowThatCannotPlayReportsShowFailedAndGrantsNothing) {
    struct Case {
        const char* name;
        bool failShow;
        bool waitForAvailability;
        const char* placement;
        int code;
    };
    // Each row spoils one condition and keeps the others good, so the code that comes back can be
    // tied to that cause.
    const Case cases[] = {
        {"failure requested", true, true, "ContinueLevel", kAdErrorShowFailureRequested},
        {"not available yet", false, false, "ContinueLevel", kAdErrorNoVideoAvailable},
        {"empty placement", false, true, "", kAdErrorEmptyPlacement},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocalAdNetworkOptions o = Options();
        o.failShow = c.failShow;
        LocalAdNetwork ads(o);
        Recorder rec(ads);
        ads.Init("4c7e19ab", kUnits);
        // Without this step the show comes at time zero after Init, before the 0.5 s delay has
        // passed.
        if (c.waitForAvailability) ads.Advance(0.5f);
        rec.Take();
        ads.ShowRewardedVideo(c.placement);
        // Five seconds cover the delay and a whole video, so a wrongly started one would have time
        // to grant its reward. In the "not available yet" case the delay also runs out here, which
        // is why only the first event is compared exactly.
        ads.Advance(5);
        std::vector<std::string> seen = rec.Take();
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen[0], "failed " + std::to_string(c.code));
        for (const std::string& s : seen) EXPECT_EQ(s.find("rewarded"), std::string::npos) << s;
        EXPECT_FALSE(ads.Overlay().showing);
    }
}

TEST(LocalAdNetwork, ASecondShowWhileAVideoPlaysFailsAndLeavesTheFirstAlone) {
    LocalAdNetwork ads(Options());
    Recorder rec(ads);
    ads.Init("4c7e19ab", kUnits);
    ads.Advance(0.5f);
    ads.ShowRewardedVideo("CoinReward");
    // This comes before any Advance, so the first video counts as showing from its request, not
    // from its "opened" event.
    ads.ShowRewardedVideo("ContinueLevel");
    rec.Take();
    // The first step opens the video and the second runs past its one second, so both are needed
    // to reach the reward.
    ads.Advance(2);
    ads.Advance(2);
    const auto seen = rec.Take();
    EXPECT_EQ(seen.front(), "failed " + std::to_string(kAdErrorAlreadyShowing));
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "rewarded CoinReward coins 100"), 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "opened"), 1);
}

TEST(LocalAdNetwork, ABadKeyLogsAnErrorAndTheNetworkStaysUnavailable) {
    // The keys are wrong either in length, such as seven or nine characters, or in one character
    // of eight: a letter past f, a blank or a hyphen. A check of length alone would let the last
    // three through.
    for (const char* key : {"", "4c7e19a", "4c7e19ab0", "4c7e19ag", " c7e19ab", "4c7e-9ab"}) {
        SCOPED_TRACE(key);
        dltest::LogCapture log;
        LocalAdNetwork ads(Options());
        Recorder rec(ads);
        ads.Init(key, kUnits);
        ads.Advance(60);
        EXPECT_TRUE(log.HasErrorContaining("not 8 hexadecimal digits"));
        EXPECT_FALSE(ads.IsRewardedVideoAvailable());
        ads.ShowRewardedVideo("CoinReward");
        ads.Advance(60);
        // The exact list also shows that no availability event was raised in either wait; the
        // failed show is all that is heard.
        EXPECT_EQ(rec.Take(), std::vector<std::string>{"failed " + std::to_string(kAdErrorNoVideoAvailable)});
    }
}

TEST(LocalAdNetwork, StaysUnavailableWhenSetSoOrWithoutTheRewardedUnit) {
    LocalAdNetworkOptions off = Options();
    off.available = false;
    LocalAdNetwork switchedOff(off);
    switchedOff.Init("4c7e19ab", kUnits);
    switchedOff.Advance(60);
    EXPECT_FALSE(switchedOff.IsRewardedVideoAvailable());

    // Capture starts after the first network has run, so the error found below comes from the
    // missing rewarded unit.
    dltest::LogCapture log;
    LocalAdNetwork noUnit(Options());
    noUnit.Init("4c7e19ab", {AdUnit::Interstitial, AdUnit::Banner});
    noUnit.Advance(60);
    EXPECT_FALSE(noUnit.IsRewardedVideoAvailable());
    EXPECT_TRUE(log.HasErrorContaining("rewarded-video ad unit"));
}

TEST(LocalAdNetwork, PauseStopsTheClockAndClosingEarlyGrantsNoReward) {
    LocalAdNetwork ads(Options());
    Recorder rec(ads);
    ads.Init("4c7e19ab", kUnits);
    ads.Advance(0.5f);
    ads.ShowRewardedVideo("ContinueLevel");
    // This frame opens the video; its events are then dropped so that the pause starts with an
    // empty record.
    ads.Advance(kFrame);
    rec.Take();

    ads.OnApplicationPause(true);
    // Thirty seconds would finish the one-second video many times, yet it must still be showing
    // with nothing raised.
    ads.Advance(30);
    EXPECT_TRUE(rec.seen.empty());
    EXPECT_TRUE(ads.Overlay().showing);
    ads.OnApplicationPause(false);

    ads.CloseVideoEarly();
    ads.Advance(kFrame);
    // Closing early leaves out both "ended" and "rewarded", so a game that waits for the reward
    // has to treat "closed" alone as no reward.
    EXPECT_EQ(rec.Take(), std::vector<std::string>{"closed"});
    EXPECT_FALSE(ads.Overlay().showing);
}

TEST(LocalAdNetwork, CallsAreRecordedAndTraced) {
    dltest::TraceCapture trace;
    LocalAdNetwork ads(Options());
    // These three calls work without Init, and each one writes exactly one trace line.
    ads.SetUserId("device-1");
    ads.SetConsent(true);
    ads.OnApplicationPause(true);
    EXPECT_EQ(ads.UserId(), "device-1");
    EXPECT_TRUE(ads.Consent());
    EXPECT_TRUE(ads.Paused());
    const auto lines = trace.Events("ad");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["op"], "set_user_id");
    EXPECT_EQ(lines[1]["op"], "set_consent");
    EXPECT_EQ(lines[1]["consent"], true);
    EXPECT_EQ(lines[2]["op"], "pause");
    EXPECT_EQ(lines[2]["paused"], true);
}
