/*
 * Appends game events as JSON lines to a size-capped file and answers dependency checks a set
 * number of frames after they begin. An event goes through Record into pending_, and WritePending
 * then tries to push out the whole buffer, so lines left by a failed write go ahead of newer ones.
 * Checks wait in checks_ until AdvanceFrame counts them down and releases their worker, or calls
 * them itself where threads cannot start.
 */
#include "engine/services/LocalAnalytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/platform/Host.h"
#include "engine/platform/Platform.h"

namespace dl {
namespace {
// Lines kept while the file cannot be written; beyond this the oldest go.
constexpr std::size_t kMaxPendingBytes = 256 * 1024;

std::string UtcNow() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

// analytics.jsonl.<kept-1> → .<kept>, ..., analytics.jsonl → .1; the oldest goes.
void RotateFiles(const std::string& path, int kept) {
    // Failures land in ec and are passed over, since a missing .1 or .2 is normal until enough
    // rotations have happened.
    std::error_code ec;
    if (kept < 1) {
        std::filesystem::remove(path, ec);
        return;
    }
    std::filesystem::remove(path + "." + std::to_string(kept), ec);
    // Counting down frees each target name before it is needed: with kept = 3, .3 is removed, .2
    // becomes .3, .1 becomes .2. Counting up would overwrite files still to be kept.
    for (int i = kept - 1; i >= 1; --i)
        std::filesystem::rename(path + "." + std::to_string(i), path + "." + std::to_string(i + 1), ec);
    std::filesystem::rename(path, path + ".1", ec);
}
}  // namespace

LocalAnalytics::LocalAnalytics(LocalAnalyticsOptions options) : options_(options) {}

LocalAnalytics::~LocalAnalytics() {
    for (auto& check : checks_) {
        // False wakes the worker without running its callback. The join must follow, because
        // destroying a thread that is still joinable ends the program.
        check->release.set_value(false);
        if (check->worker.joinable()) check->worker.join();
    }
}

std::string LocalAnalytics::FilePath() { return Platform::StateFolder() + "/analytics.jsonl"; }

std::size_t LocalAnalytics::UnwrittenLines() const {
    return static_cast<std::size_t>(std::count(pending_.begin(), pending_.end(), '\n'));
}

void LocalAnalytics::CheckDependencies(CheckCallback onComplete) {
    auto check = std::make_unique<Check>();
    check->ticksLeft = std::max(1, options_.checkFrames);
    std::future<bool> released = check->release.get_future();
    // Copied now, so a later SetOptions does not alter a check already under way.
    const int status = options_.dependencyStatus;
    if (!host::CanStartThreads()) {
        // Completed on the main thread, at the same frame a worker's would be.
        check->inline_ = std::move(onComplete);
        check->status = status;
        checks_.push_back(std::move(check));
        return;
    }
    try {
        // The worker sleeps in get() until the promise is set. onComplete is copied, not moved,
        // into the lambda, so the catch below can still call it.
        check->worker = std::thread([released = std::move(released), onComplete, status]() mutable {
            if (released.get() && onComplete) onComplete(status);
        });
    } catch (const std::system_error& e) {
        Log::Error(std::string("analytics: the dependency check cannot start a thread: ") + e.what());
        // Here the callback runs at once on the caller's thread, and the check never enters
        // checks_.
        if (onComplete) onComplete(-1);
        return;
    }
    checks_.push_back(std::move(check));
}

void LocalAnalytics::AdvanceFrame() {
    // Take the due checks out first: a callback may start another check from its thread.
    std::vector<std::unique_ptr<Check>> due;
    for (auto it = checks_.begin(); it != checks_.end();) {
        // With checkFrames = 3 the counter goes 2, 1, 0 and the check falls due on the third call.
        if (--(*it)->ticksLeft <= 0) {
            due.push_back(std::move(*it));
            it = checks_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& check : due) {
        check->release.set_value(true);
        if (check->worker.joinable()) check->worker.join();  // the callback ran on the worker while this thread waited
        else if (check->inline_) check->inline_(check->status);
    }
}

void LocalAnalytics::LogEvent(std::string_view name) { Record(name, false, {}, {}); }

void LocalAnalytics::LogEvent(std::string_view name, std::string_view param, std::string_view value) {
    Record(name, true, param, value);
}

// hasParam decides whether the two extra fields appear, so an event logged with an empty param
// still shows them.
void LocalAnalytics::Record(std::string_view name, bool hasParam, std::string_view param, std::string_view value) {
    if (name.empty()) {
        Log::Error("analytics: an event without a name was not recorded");
        return;
    }
    nlohmann::ordered_json fields = {{"name", std::string(name)}};
    if (hasParam) {
        fields["param"] = std::string(param);
        fields["value"] = std::string(value);
    }
    // Traced before the time is added, which keeps the wall clock out of the trace.
    if (Trace::Enabled()) Trace::Emit("analytics", fields);

    fields["time"] = UtcNow();
    // Indent -1 keeps the event on one line, and replace substitutes invalid UTF-8 where dump
    // would otherwise throw.
    pending_ += fields.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    pending_ += '\n';
    WritePending();
}

void LocalAnalytics::WritePending() {
    const std::string path = FilePath();
    std::error_code ec;
    std::filesystem::create_directories(Platform::StateFolder(), ec);
    int error = 0;
    // One append of everything pending: a line is never split between two writers,
    // and after a short write only the unwritten rest is kept, so nothing doubles.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    struct stat st {};
    // Rotation looks at the size after the append: 1048500 bytes plus 100 pending passes a cap of
    // 1048576. An empty file is left alone, so a buffer larger than the cap still gets written.
    if (fd >= 0 && ::fstat(fd, &st) == 0 && st.st_size > 0 &&
        static_cast<std::size_t>(st.st_size) + pending_.size() > options_.maxFileBytes) {
        ::close(fd);
        RotateFiles(path, options_.keptFiles);
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    }
    if (fd < 0) {
        error = errno;
    } else {
        std::size_t done = 0;
        while (done < pending_.size()) {
            const ssize_t n = ::write(fd, pending_.data() + done, pending_.size() - done);
            if (n < 0 && errno == EINTR) continue;
            // Zero bytes written sets no errno, so it counts as EIO; retrying it could loop
            // forever.
            if (n <= 0) {
                error = n < 0 ? errno : EIO;
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        pending_.erase(0, done);
        if (::close(fd) != 0 && error == 0) error = errno;
    }

    if (error == 0 && pending_.empty()) {
        failing_ = false;
        return;
    }
    if (!failing_) {
        failing_ = true;
        Log::Error("analytics: cannot write " + path + ": " + std::strerror(error ? error : EIO) +
                   "; events are kept and written once the file can be written");
    }
    if (pending_.size() > kMaxPendingBytes) {
        std::size_t cut = 0, dropped = 0;
        // Cuts whole lines from the front. The buffer ends in a newline, so find succeeds while
        // anything is left: at 262200 bytes with an oldest line of 100, one event goes and 262100
        // bytes stay.
        while (pending_.size() - cut > kMaxPendingBytes) {
            cut = pending_.find('\n', cut) + 1;
            ++dropped;
        }
        pending_.erase(0, cut);
        Log::Error("analytics: dropped the " + std::to_string(dropped) + " oldest unwritten events");
    }
}

}  // namespace dl
