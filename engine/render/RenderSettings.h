// The current engine context's render settings: graphics quality level (0 no shadows, 1 shadows
// within the shadow distance), shadow distance and target frame rate. The GL
// renderer reads them each frame; headless runs keep and trace them ("render"
// events). Bad values are refused with an error and the setting is kept.
#pragma once

namespace dl {

class RenderSettings {
public:
    static constexpr int kQualityLevels = 2;

    static int QualityLevel();
    static void SetQualityLevel(int level);  // 0 .. kQualityLevels-1
    // World units from the camera within which shadows are drawn; 0 draws none.
    static float ShadowDistance();
    static void SetShadowDistance(float distance);
    // Frames per second the window holds when vsync is off.
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);  // 1 .. 1000

    // Shadows drawn at all: quality above 0 and a positive distance.
    static bool ShadowsEnabled() { return QualityLevel() > 0 && ShadowDistance() > 0; }
};

}  // namespace dl
