// Development-view line drawing: anyone records lines during a frame; the GL
// renderer draws the live ones when the development view is on (F3 in the
// window). A line lasts `duration` seconds of World time, and at least the frame
// it was drawn in. Expired lines are dropped as new ones come, so the list stays
// bounded even headless, where nothing draws them.
#pragma once
#include <cstddef>
#include <vector>

#include "engine/core/Math.h"

namespace dl {

struct DebugLine {
    Vec3 start, end;
    Color color;
    double until = 0;      // World time it lasts to
    long long frame = 0;   // World frame it was drawn in
};

class DebugLines {
public:
    static void DrawLine(Vec3 start, Vec3 end, Color color = {1, 1, 1, 1}, float duration = 0);
    static void DrawRay(Vec3 start, Vec3 direction, Color color = {1, 1, 1, 1}, float duration = 0);

    // Lines live at the current World time and frame.
    static void Live(std::vector<DebugLine>& out);
    static std::size_t Count();  // recorded, live or not yet dropped
    static void Clear();
    // A cap on stored lines: beyond it the oldest go first.
    static constexpr std::size_t kMaxLines = 65536;
};

}  // namespace dl
