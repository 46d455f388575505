// The game the sounds play in: the game's central object, found through `find`,
// which it sets when it wakes. Without a host the sounds play ungrouped and no
// music starts by itself.
#pragma once
#include <string>

class SoundHost {
public:
    static SoundHost* (*find)();
    static SoundHost* Current() { return find ? find() : nullptr; }

    // The output group of the effect sounds or of the music ("" for none).
    virtual const std::string& SoundGroupName(bool music) const = 0;
    // The main menu shows: a controller starting then starts the menu music.
    virtual bool ShowsMainMenu() const = 0;

protected:
    ~SoundHost() = default;
};
