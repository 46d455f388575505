// Runs the active canvases' widget trees: layout, drawing into the screen-quad list in
// sort order (within a canvas, later siblings and children on top), and pointer input
// as press, release and click on the topmost widget. Each frame the app calls
// HandlePointer() after reading input and before the world steps, and Draw() before
// the world's GUI pass so that GUI quads land on top. Steady frames allocate nothing.
// One per engine context (made there on first use); Get() is the current context's.
#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/ScreenDraw.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/ScreenOverlay.h"

namespace dl {

class Canvas;
class Graphic;
class Input;
class Selectable;
class SceneObject;

// What one graphic added to a drawn frame: quads [effectsBegin, ownBegin) are its
// shadow and outline copies, [ownBegin, end) the graphic itself. Kept only while a
// recorder is set (checks and tools that read a frame back).
struct UiDrawRecord {
    Graphic* graphic = nullptr;
    std::size_t effectsBegin = 0, ownBegin = 0, end = 0;
};

class UiSystem {
public:
    UiSystem();  // the context makes it: reach it through Get()
    static UiSystem& Get();

    void AddCanvas(Canvas* canvas);
    void RemoveCanvas(Canvas* canvas);

    void HandlePointer(const Input& input);
    void Draw(ScreenQuads& out);
    void Draw() { Draw(ScreenQuads::Frame()); }
    // Layout alone: sizes, positions and the fills of sliders (tests, tools).
    void Layout();

    struct Hit {
        Graphic* graphic = nullptr;     // topmost graphic the pointer can hit
        Selectable* widget = nullptr;   // the button or toggle it belongs to, if any
        bool interactable = false;      // that widget responds (a disabled one still blocks)
    };
    Hit HitTest(Vec2 screenPoint);
    Selectable* Pressed() const;
    // Lets go of the held widget without a click or a release (a drag that became a
    // scroll): the pointer coming up later does nothing.
    void CancelPress();

    // Drawn over every canvas and given the pointer while it shows; by default the
    // built-in ad network's video. Null removes it.
    void SetOverlay(ScreenOverlay* overlay) { overlay_ = overlay; }
    bool OverlayShowing() const { return overlay_ && overlay_->Showing(); }

    // Every graphic drawn from now on is noted in `records` (null stops it); drawing
    // then lays every graphic out afresh, so that its own quads can be told apart.
    void SetDrawRecorder(std::vector<UiDrawRecord>* records) { recorder_ = records; }

    // A canvas that nothing noted a change in since its last draw gives its kept
    // quads again. With checking on, such a canvas is walked all the same and a kept
    // draw that differs from the fresh one is logged as an error and counted: a shown
    // field was written without its setter. On in debug builds.
    void SetCheckKeptDraws(bool on) { checkKept_ = on; }
    int StaleKeptDraws() const { return staleKept_; }
    // Canvases drawn from their kept quads since the start (benchmarks, tests).
    std::uint64_t KeptDrawsUsed() const { return keptUsed_; }

private:
    enum class Mode { Layout, Draw, Hit };
    struct Frame;
    void Walk(Mode mode, ScreenQuads* out, Vec2 point, Hit* hit);
    void Visit(SceneObject& o, const Frame& parent, Mode mode, ScreenQuads* out, Vec2 point, Hit* hit);
    void SortCanvases();
    bool DrawKept(Canvas& canvas, ScreenQuads& out);
    void KeepDraw(Canvas& canvas, const ScreenQuads& out, std::size_t from, const std::uint64_t (&epoch)[4]);
    static void SetPointerState(Selectable& s, bool pressed, bool over);
    void DrawGraphic(SceneObject& o, const UiRoles& roles, Graphic& graphic, const Frame& f, UiBox box,
                     ScreenQuads& out);

    std::vector<Ref<Canvas>> canvases_;
    std::vector<Canvas*> sorted_;
    Ref<Selectable> pressed_;
    ScreenOverlay* overlay_ = nullptr;
    std::vector<UiDrawRecord>* recorder_ = nullptr;
#ifdef NDEBUG
    static constexpr bool kCheckKeptByDefault = false;
#else
    static constexpr bool kCheckKeptByDefault = true;
#endif
    bool checkKept_ = kCheckKeptByDefault;
    bool checking_ = false;  // this canvas's kept draw is being checked
    int staleKept_ = 0;
    std::uint64_t keptUsed_ = 0;
    std::unique_ptr<ScreenOverlay> adVideo_;  // the built-in ad network's video, the default overlay
};

}  // namespace dl
