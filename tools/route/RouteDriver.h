// Drives the game's real car (a car template with its CarController3, in a world
// of its own with a GameData holding the state the car reads) through an input
// script and records where it goes, frame by frame. The content generator lays
// coins and hazards along these paths, so they must come from the game's own
// frame (RunFrame) at the game's fixed 1/60 s, never from a copy of its rules.
#pragma once
#include <memory>
#include <string>
#include <vector>

// One held input for a number of frames: 'L', 'R' or '-' (nothing held).
struct Hold {
    int frames = 0;
    char key = '-';
};

// How the player steers: the on-screen buttons (pointer, touch, gamepad) set
// GameData's flags; the keyboard's A and D are keys, which also slow the car's
// straight speed while held.
enum class Steering { Buttons, Keys };

// The car after one frame: position and travel direction on the ground, drift angle.
struct RouteSample {
    float x = 0, z = 0;
    float fx = 0, fz = 1;
    float angle = 0;
};

class RouteDriver {
public:
    // contentFolder: the game's content (templates); car: the car template to drive.
    RouteDriver(const std::string& contentFolder, std::string car = "cars/Car01");
    ~RouteDriver();
    RouteDriver(const RouteDriver&) = delete;
    RouteDriver& operator=(const RouteDriver&) = delete;

    // A fresh car on a start marker at the origin facing +z, in ReadyToPlay;
    // the script's first held input starts play as it does in the game.
    // Empty when the car template cannot be built (the error is in `error`).
    std::vector<RouteSample> Drive(const std::vector<Hold>& script, Steering steering, std::string& error);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
