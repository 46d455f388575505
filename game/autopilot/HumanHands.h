// The hands of a simulated person: what the planner decides to hold reaches the
// controls a reaction time later, and every start and end of a hold is off by a
// random error (normal, seeded, so the N-th player is the same every run). The
// Autopilot calls Decide at its look rate with the side it wants held from the
// moment it can act, and Held every frame; Intended tells the planner what it has
// already set in motion, so it plans from where the car will be by then.
#pragma once
#include <cstdint>
#include <deque>
#include <random>

#include "game/autopilot/DriftPredictor.h"

class HumanHands {
public:
    using Steer = DriftPredictor::Steer;

    float reaction = 0.2f;      // seconds from seeing to acting
    float timingSigma = 0.06f;  // seconds, standard deviation of each hold's start and end

    explicit HumanHands(std::uint64_t seed = 0) : rng_(seed) {}

    // At `now` (seconds), the side to hold from now + reaction on.
    void Decide(float now, Steer steer);
    // What the hands hold on the frame [now, now + frame): left, right or both. A hold
    // whose end fell before its start is a tap and still holds for that one frame.
    void Held(float now, float frame, bool& left, bool& right);
    // The side decided for time t (what the hands are about to do), before the errors.
    Steer Intended(float t) const;
    // Lets go of everything and forgets what was decided (a new stage, a wreck).
    void Reset();

private:
    struct Hold {
        Steer side;
        float start, end;  // end is infinite while the hold is still wanted
        bool seen = false;
    };
    struct Decision {
        float at;
        Steer steer;
    };
    float Jitter();

    std::mt19937_64 rng_;
    std::normal_distribution<float> error_{0.0f, 1.0f};
    std::deque<Hold> holds_;
    std::deque<Decision> decisions_;
    Steer decided_ = Steer::None;
};
