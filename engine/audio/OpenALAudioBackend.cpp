/*
 * Plays the frame's voices through a limited pool of AL sources. OpenDevice fills pool_ and free_;
 * Render then ranks the voices, moves sources between free_ and active_, and starts or updates
 * them, with BufferFor supplying the uploaded clips. AL is never asked whether a source has
 * finished: a voice missing from the span loses its source. Release drops the AL objects and the
 * tables that name them, so Reopen and the destructor both go through it.
 */
#include "engine/audio/OpenALAudioBackend.h"

#if __has_include(<AL/alext.h>)
#include <AL/alext.h>
#endif
#ifndef ALC_CONNECTED
#define ALC_CONNECTED 0x313  // ALC_EXT_disconnect's query; asked only where the extension is present
#endif

#include <algorithm>

#include "engine/core/Log.h"

namespace dl {
namespace {
// OpenAL is right-handed with the listener facing -z; our frame faces +z.
void ToAl(Vec3 v, ALfloat out[3]) {
    // Flipping one axis changes the handedness: (1, 2, 3), ahead in our frame, becomes (1, 2, -3),
    // ahead in OpenAL.
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

// Relies on clips being mono or stereo with 8 or 16 bits; other values would fall into the stereo
// or 16-bit case.
ALenum FormatOf(const AudioClip& clip) {
    if (clip.Channels() == 1) return clip.BitsPerSample() == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
    return clip.BitsPerSample() == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

constexpr int kMaxChannels = 256;
}  // namespace

std::unique_ptr<OpenALAudioBackend> OpenALAudioBackend::Open(std::string& error) {
    std::unique_ptr<OpenALAudioBackend> backend(new OpenALAudioBackend());
    if (!backend->OpenDevice(error)) return nullptr;
    return backend;
}

OpenALAudioBackend::~OpenALAudioBackend() { Release(); }

bool OpenALAudioBackend::OpenDevice(std::string& error) {
    device_ = alcOpenDevice(nullptr);
    if (!device_) {
        error = "no output device";
        return false;
    }
    context_ = alcCreateContext(device_, nullptr);
    if (!context_ || !alcMakeContextCurrent(context_)) {
        error = "the output device gives no context";
        // The context may be null here; Release copes with a partly opened state.
        Release();
        return false;
    }
    canDetectLoss_ = alcIsExtensionPresent(device_, "ALC_EXT_disconnect") == ALC_TRUE;
    alDistanceModel(AL_NONE);

    // The device splits its sources into mono and stereo counts; any source plays either.
    ALCint monoSources = 0, stereoSources = 0;
    alcGetIntegerv(device_, ALC_MONO_SOURCES, 1, &monoSources);
    alcGetIntegerv(device_, ALC_STEREO_SOURCES, 1, &stereoSources);
    const int offered = std::max(0, monoSources) + std::max(0, stereoSources);
    // 255 mono and 1 stereo give 256, and larger offers are capped there; a device that reports
    // none is still tried for 32.
    const int wanted = offered > 0 ? std::min(offered, kMaxChannels) : 32;
    alGetError();
    for (int i = 0; i < wanted; ++i) {
        ALuint source = 0;
        alGenSources(1, &source);
        // Running out of sources is no failure by itself: the pool keeps those made so far, and
        // only an empty pool fails.
        if (alGetError() != AL_NO_ERROR) break;
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
        pool_.push_back(source);
    }
    if (pool_.empty()) {
        error = "the output device gives no sources";
        Release();
        return false;
    }
    free_ = pool_;
    return true;
}

void OpenALAudioBackend::Release() {
    if (context_) {
        // Deleting AL objects needs their context current. Sources go before buffers because AL
        // refuses to delete a buffer still attached to one, and the context is made non-current
        // before it is destroyed.
        alcMakeContextCurrent(context_);
        for (ALuint source : pool_) {
            alSourceStop(source);
            alSourcei(source, AL_BUFFER, 0);
        }
        if (!pool_.empty()) alDeleteSources(ALsizei(pool_.size()), pool_.data());
        for (auto& [key, entry] : buffers_) alDeleteBuffers(1, &entry.buffer);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
    }
    if (device_) alcCloseDevice(device_);
    context_ = nullptr;
    device_ = nullptr;
    pool_.clear();
    free_.clear();
    active_.clear();
    buffers_.clear();
}

bool OpenALAudioBackend::Reopen() {
    Release();
    std::string error;
    return OpenDevice(error);
}

bool OpenALAudioBackend::Connected() {
    if (!device_) return false;
    // Without the extension a loss can't be seen, so an open device counts as connected.
    if (!canDetectLoss_) return true;
    ALCint connected = ALC_TRUE;
    alcGetIntegerv(device_, ALC_CONNECTED, 1, &connected);
    return connected != ALC_FALSE;
}

ALuint OpenALAudioBackend::BufferFor(const std::shared_ptr<const AudioClip>& clip) {
    // The raw pointer is a valid key because the entry also holds the shared_ptr, so no other clip
    // can take that address while it is listed.
    if (auto it = buffers_.find(clip.get()); it != buffers_.end()) return it->second.buffer;
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, FormatOf(*clip), clip->Bytes().data(), ALsizei(clip->Bytes().size()), clip->SampleRate());
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        Log::Error("Audio clip '" + clip->Name() + "' could not be given to the device; it plays silently");
        buffer = 0;
    }
    // A failed upload is remembered too, so it is reported once.
    buffers_.emplace(clip.get(), Buffer{clip, buffer});
    return buffer;
}

void OpenALAudioBackend::StartAt(ALuint source, ALuint buffer, double offset) {
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, ALint(buffer));
    // An offset set on a stopped source is where the next play begins.
    alSourcef(source, AL_SEC_OFFSET, ALfloat(offset));
    alSourcePlay(source);
}

void OpenALAudioBackend::Apply(ALuint source, const VoiceMix& mix) {
    ALfloat position[3];
    ToAl(mix.relative, position);
    alSourcef(source, AL_GAIN, mix.gain);
    alSourcef(source, AL_PITCH, mix.pitch);
    alSourcei(source, AL_LOOPING, mix.loop ? AL_TRUE : AL_FALSE);
    alSourcefv(source, AL_POSITION, position);
}

void OpenALAudioBackend::Render(std::span<const VoiceFrame> voices) {
    if (!context_) return;
    ++frameNumber_;

    order_.resize(voices.size());
    for (std::uint32_t i = 0; i < order_.size(); ++i) order_[i] = i;
    // Equal priorities keep their order in the span. With 2 channels and priorities 128, 128, 0,
    // the third and first voices get them and the second stays silent.
    std::stable_sort(order_.begin(), order_.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return voices[a].priority < voices[b].priority; });
    const std::size_t audible = std::min(order_.size(), pool_.size());

    // Mark what keeps a channel, then free every channel not marked before taking new ones.
    for (std::size_t rank = 0; rank < audible; ++rank) {
        auto it = active_.find(voices[order_[rank]].id);
        if (it != active_.end()) it->second.seen = frameNumber_;
    }
    for (auto it = active_.begin(); it != active_.end();) {
        if (it->second.seen == frameNumber_) {
            ++it;
            continue;
        }
        alSourceStop(it->second.source);
        alSourcei(it->second.source, AL_BUFFER, 0);
        free_.push_back(it->second.source);
        it = active_.erase(it);
    }

    for (std::size_t rank = 0; rank < audible; ++rank) {
        const VoiceFrame& v = voices[order_[rank]];
        auto it = active_.find(v.id);
        if (it == active_.end()) {
            const ALuint buffer = BufferFor(v.clip);
            // A failed upload skips the voice without taking a channel from free_.
            if (buffer == 0 || free_.empty()) continue;
            Active a;
            a.source = free_.back();
            free_.pop_back();
            a.clip = v.clip.get();
            a.seen = frameNumber_;
            Apply(a.source, v.mix);
            // A voice that gets a channel late, or after a reopen, joins at its own clock, say 1.5
            // s in, rather than from the start.
            StartAt(a.source, buffer, v.restart ? 0.0 : v.offset);
            active_.emplace(v.id, a);
            continue;
        }
        Active& a = it->second;
        Apply(a.source, v.mix);
        // A voice already sounding keeps its source; only a restart or another clip interrupts it,
        // otherwise the parameter update above is enough.
        if (v.restart || a.clip != v.clip.get()) {
            const ALuint buffer = BufferFor(v.clip);
            a.clip = v.clip.get();
            if (buffer != 0) StartAt(a.source, buffer, v.restart ? 0.0 : v.offset);
        }
    }
}

}  // namespace dl
