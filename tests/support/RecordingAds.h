// An ad network for tests that records which rewarded videos the game asked for and
// otherwise does nothing: a video is always available, and the test raises the
// network's events itself.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/AdNetwork.h"

namespace dltest {

class RecordingAds : public dl::AdNetwork {
public:
    std::vector<std::string> shown;
    void SetUserId(std::string_view) override {}
    void Init(std::string_view, const std::vector<dl::AdUnit>&) override {}
    void SetConsent(bool) override {}
    bool IsRewardedVideoAvailable() const override { return true; }
    void ShowRewardedVideo(std::string_view placement) override { shown.emplace_back(placement); }
    void OnApplicationPause(bool) override {}
};

}  // namespace dltest
