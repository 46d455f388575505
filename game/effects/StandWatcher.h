// Who is told that a stand has risen half way: the game's central object, found
// through `find`, which it sets when it wakes.
#pragma once

class StandWatcher {
public:
    static StandWatcher* (*find)();
    static StandWatcher* Current() { return find ? find() : nullptr; }

    virtual void StandRisenHalfWay() = 0;

protected:
    ~StandWatcher() = default;
};
