// The audio layer's front: owns the backend, mixer groups, listener and sources, and
// moves them on once a frame (Update, after the frame steps). Create picks OpenAL
// Soft, or headless-silent when no device opens; components reach it via Current().
// A lost device leaves every source running silently; it is retried every
// kReopenInterval seconds and playing sources resume where their clocks are.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioMix.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioVoice.h"

namespace dl {

class AudioSystem {
public:
    enum class Mode { Device, Headless };
    static constexpr double kReopenInterval = 3.0;

    // Device: OpenAL Soft on the default output; when none opens, one log line and
    // headless. Headless: never touches a device.
    static std::unique_ptr<AudioSystem> Create(Mode mode);
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The system the components use; null until the application sets one.
    static AudioSystem* Current();
    static void SetCurrent(AudioSystem* system);

    // The caller holds the source; once it lets go, the next Update silences and forgets it.
    std::shared_ptr<AudioVoice> CreateVoice();
    // The group of that name, created with gain 1 on first use.
    std::shared_ptr<AudioMixerGroup> Group(std::string_view name);

    // Clips by name for the components; the folder is content/sounds unless set.
    AudioClipLibrary& Clips() { return clips_; }
    void SetClipFolder(std::string folder) { clips_ = AudioClipLibrary(std::move(folder)); }

    const ListenerPose& Listener() const { return listener_; }
    void SetListener(Vec3 position, Quat rotation);

    // dt: seconds since the previous frame.
    void Update(double dt);

    AudioBackend& Backend() { return *backend_; }
    // Sound reaches a device right now (false headless and while the device is lost).
    bool Audible() const { return !deviceLost_ && backend_->Audible(); }
    bool DeviceLost() const { return deviceLost_; }
    std::size_t VoiceCount() const { return voices_.size(); }

private:
    void WatchDevice(double dt);

    std::unique_ptr<AudioBackend> backend_;
    std::vector<std::shared_ptr<AudioVoice>> voices_;
    std::map<std::string, std::shared_ptr<AudioMixerGroup>, std::less<>> groups_;
    AudioClipLibrary clips_{"content/sounds"};
    ListenerPose listener_;
    std::vector<VoiceFrame> frame_;  // reused every Update
    std::uint32_t nextId_ = 1;
    bool deviceLost_ = false;
    double sinceReopenTry_ = 0;
};

}  // namespace dl
