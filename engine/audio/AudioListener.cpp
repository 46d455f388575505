/*
 * Passes the listener's pose to the current AudioSystem and registers the audio components. The
 * system is looked up on each publish, and without one nothing happens.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"

namespace dl {

void AudioListener::Publish() {
    if (AudioSystem* system = AudioSystem::Current())
        system->SetListener(GetTransform().Position(), GetTransform().Rotation());
}

void RegisterAudioComponents() {
    // The quoted names are the keys for template fields, so renaming one also means changing the
    // templates that use it.
    ComponentRegistry::Register<AudioSource>("AudioSource")
        .Field("clip", &AudioSource::clip)
        .Field("outputGroup", &AudioSource::outputGroup)
        .Field("loop", &AudioSource::loop)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("priority", &AudioSource::priority)
        .Field("minDistance", &AudioSource::minDistance)
        .Field("maxDistance", &AudioSource::maxDistance)
        .Field("spatialBlend", &AudioSource::spatialBlend)
        .Field("playOnStart", &AudioSource::playOnStart);
    // It has no fields: its pose comes from the object's transform.
    ComponentRegistry::Register<AudioListener>("AudioListener");
}

}  // namespace dl
