// The game's fixed settings from content/settings.json: the ad network's two
// application keys (one for Android, one for every other platform) and the four
// web addresses. A missing or broken file, or a bad field, is reported with the
// file and the field, and that value stays empty: no ads start and no page opens.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/Platform.h"

namespace dl {

struct Settings {
    std::string adAppKeyAndroid;
    std::string adAppKeyOther;
    std::string termsOfServiceUrl;
    std::string privacyPolicyUrl;
    std::string androidStoreUrl;
    std::string iosStoreUrl;

    // The Android key on Android, the other key everywhere else.
    const std::string& AdAppKey(PlatformKind kind) const;
    // True for a non-empty address that is one of the four above.
    bool ListsUrl(std::string_view url) const;

    // Reads settings text; each problem is appended to `errors`, naming `source` and the field.
    static Settings Parse(std::string_view text, const std::string& source, std::vector<std::string>& errors);
    // Reads a file and logs each problem as an error. Only a regular file of at
    // most kMaxFileBytes is read; otherwise the settings are empty.
    static Settings Load(const std::string& path);
    static constexpr std::size_t kMaxFileBytes = 1024 * 1024;

    // settings.json in the content folder, loaded on first use.
    static const Settings& Current();
    static void SetCurrent(Settings settings);
};

// "http://" or "https://", a host, and nothing but visible ASCII characters.
bool IsWebAddress(std::string_view url);
// A web address that can lead somewhere: not on a name reserved for examples and
// tests (example, example.com/.net/.org, invalid, test, localhost). Links whose
// setting is a placeholder are not shown to the player.
bool IsRealWebAddress(std::string_view url);

}  // namespace dl
