// The component that makes its object the ear of the scene (the main camera
// carries it): after every frame it hands its world position and rotation to the
// current AudioSystem. With more than one active listener the last one stepped wins.
#pragma once
#include "engine/core/Component.h"

namespace dl {

class AudioListener : public Component {
public:
    void Wake() override { Publish(); }
    void AfterFrameStep() override { Publish(); }

private:
    void Publish();
};

// Registers "AudioSource" and "AudioListener" with their template fields.
void RegisterAudioComponents();

}  // namespace dl
