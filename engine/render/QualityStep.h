// The automatic quality step: fed the interval of every frame, it lowers the
// drawing quality one step at a time while the recent frames are slow, and raises
// it back one step at a time once they have been quick for a while. Steps, best
// first: the 3D scene drawn at full scale, then at fewer pixels (0.85, 0.7, 0.6,
// 0.5 of each side, never below the floor the owner sets), then the shadow map at
// half its texels, then no shadows. Raising retraces them in reverse.
//
// Slow: the 90th percentile of the last second of frames is above the budget by a
// quarter. Quick: it is within a tenth of the budget — a frame paced by the display
// is never under it, so that is as quick as frames get. Between the two the step
// holds. After a change the next second is measured afresh. A step up comes after
// `raiseAfterSeconds` of quick frames; one that is taken back within a few
// seconds doubles the wait before the next try (up to a minute), so a scene that
// sits on the edge does not flap between two steps. Intervals longer than a
// quarter of a second (a tab in the background, a level loading) are not frames
// of play and are left out.
//
// Pure logic, no clock of its own and no GL: the window feeds it and applies the
// level it names.
#pragma once
#include <deque>
#include <string>
#include <vector>

namespace dl {

struct QualityLevel {
    float sceneScale = 1;  // of each side of the scene's drawing size
    float shadowScale = 1;  // of each side of the shadow map; 0: no shadows

    bool operator==(const QualityLevel&) const = default;
};

class QualityStep {
public:
    struct Options {
        double budgetMs = 1000.0 / 60.0;
        double slowFactor = 1.25;
        double quickFactor = 1.1;
        double windowSeconds = 1.0;
        double raiseAfterSeconds = 3.0;
        double maxRaiseAfterSeconds = 60.0;
        // A step up taken back within this long of quick-or-held frames was too much.
        double probeSeconds = 4.0;
        double stallMs = 250.0;
    };

    QualityStep() : QualityStep(Options{}) {}
    explicit QualityStep(Options options);

    // The lowest scene scale the owner allows (the window's readable floor), in
    // (0, 1]; steps under it are left out. Keeps the current step's place in the
    // ladder where it can.
    void SetSceneScaleFloor(float floor);
    void SetBudgetMs(double ms);

    // One frame's interval in ms. True when this frame changed the level.
    bool AddFrame(double ms);

    const QualityLevel& Level() const { return ladder_[step_]; }
    int Step() const { return step_; }  // 0: the best
    int Steps() const { return static_cast<int>(ladder_.size()); }
    // What the last change did and why, as one plain line ("quality: scene scale
    // 0.85 (frames slow: p90 33.4 ms, budget 16.7 ms)").
    const std::string& LastChange() const { return lastChange_; }
    double RaiseAfterSeconds() const { return raiseAfter_; }

private:
    void BuildLadder();
    void Change(int to, double p90);
    double WindowP90() const;

    Options o_;
    float floor_ = 0.5f;
    std::vector<QualityLevel> ladder_;
    int step_ = 0;
    std::deque<double> window_;
    double windowMs_ = 0;
    double quickMs_ = 0;        // quick frames in a row since the last change
    double sinceRaiseMs_ = -1;  // frames since the last step up, while it is on probation
    double raiseAfter_ = 0;
    std::string lastChange_;
};

}  // namespace dl
