// The analytics service on a desktop: events are appended as JSON lines to
// analytics.jsonl in the state folder (Platform::StateFolder), rotated at a size
// cap, and traced as "analytics". The dependency
// check completes on a worker thread, as an SDK's may: Tick releases it a set
// number of frames after it began and waits for the callback, so runs repeat
// exactly. The callback runs on that worker: it may only store its result for the
// main thread (GameData takes it up on its next frame).
#pragma once
#include <cstddef>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/services/AnalyticsService.h"
#include "engine/services/FrameDriven.h"

namespace dl {

struct LocalAnalyticsOptions {
    int dependencyStatus = 0;  // what the check reports
    int checkFrames = 1;       // ticks after the start at which the check completes (at least 1)
    // The file is bounded: one that would pass this is moved to analytics.jsonl.1
    // (the one before that to .2, the oldest goes) and a fresh one begun.
    std::size_t maxFileBytes = 1024 * 1024;
    int keptFiles = 2;
};

class LocalAnalytics : public AnalyticsService, public FrameDriven {
public:
    explicit LocalAnalytics(LocalAnalyticsOptions options = {});
    ~LocalAnalytics() override;  // a check still pending is dropped without its callback

    void SetOptions(const LocalAnalyticsOptions& options) { options_ = options; }
    const LocalAnalyticsOptions& Options() const { return options_; }

    void CheckDependencies(CheckCallback onComplete) override;
    void LogEvent(std::string_view name) override;
    void LogEvent(std::string_view name, std::string_view param, std::string_view value) override;

    void Tick(World& world) override { AdvanceFrame(); }
    void AdvanceFrame();

    int PendingChecks() const { return static_cast<int>(checks_.size()); }
    // Lines that could not be written yet; they go out before the next event's line.
    std::size_t UnwrittenLines() const;
    static std::string FilePath();  // analytics.jsonl in the current state folder

private:
    struct Check {
        std::promise<bool> release;  // true: report, false: dropped
        std::thread worker;
        int ticksLeft = 1;
        // Where threads are not to be had (the browser build), the check reports
        // from the frame loop instead: the same answer, on the main thread.
        CheckCallback inline_;
        int status = 0;
    };
    void Record(std::string_view name, bool hasParam, std::string_view param, std::string_view value);
    void WritePending();

    LocalAnalyticsOptions options_;
    std::vector<std::unique_ptr<Check>> checks_;
    std::string pending_;  // whole lines not yet in the file, oldest first
    bool failing_ = false;  // the last write failed; the error was logged once
};

}  // namespace dl
