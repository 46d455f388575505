// Registers "SoundController" with its designer fields (the clip names and the
// distance sounds fade out at), so templates can build it. Calling again is harmless.
#pragma once

void RegisterSoundComponents();
