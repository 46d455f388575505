// The analytics service as the game uses it: an asynchronous dependency check
// and events with no parameter or one text parameter. The service records what
// it is given; holding events back until the check has passed is the caller's rule.
// Callers reach it through Services::Analytics().
#pragma once
#include <functional>
#include <string_view>

namespace dl {

class AnalyticsService {
public:
    // Status 0: the service can be used. The callback may run on another thread.
    using CheckCallback = std::function<void(int status)>;

    virtual ~AnalyticsService() = default;
    virtual void CheckDependencies(CheckCallback onComplete) = 0;
    virtual void LogEvent(std::string_view name) = 0;
    virtual void LogEvent(std::string_view name, std::string_view param, std::string_view value) = 0;
};

}  // namespace dl
