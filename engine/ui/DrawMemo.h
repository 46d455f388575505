// The quads a graphic emitted on its last draw and everything they were made from:
// its screen matrix, box, colour, canvas scale, its effects and its own content (text
// layout, texture, fill, slicing). A graphic drawn again from the same inputs appends
// the remembered quads instead of laying them out again, which is what a screen that
// does not change costs from frame to frame. Inputs compare bit for bit, so any change
// at all (a moved transform, a new colour, one more character) draws afresh.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/ScreenDraw.h"

namespace dl {

struct UiDrawContext;
class UiEffect;

// A graphic's own content, written by the graphic (see Graphic::Stamp).
struct GraphicStamp {
    std::uint64_t words[6];
};

struct DrawInputs {
    static constexpr int kEffects = 4;
    struct Effect {
        float color[4];
        float distance[2];
        std::uint32_t kind;   // the number of copies it draws
        std::uint32_t flags;  // enabled, fades with the graphic
    };

    float matrix[6];  // the 2D part of the local-to-screen matrix
    float box[4];
    float color[4];
    float pixelsPerUnit;
    std::uint32_t effects;
    GraphicStamp content;
    Effect effect[kEffects];

    void Set(const UiDrawContext& ctx, Color drawColor);
    void AddEffect(const UiEffect& e);  // at most kEffects
    // The bytes that take part: everything up to the effects in use.
    std::size_t Bytes() const;
};

class DrawMemo {
public:
    // Appends the remembered quads when `inputs` equal the last recorded ones (where
    // they still lie at the end of the list from the last frame, they stay).
    bool Replay(const DrawInputs& inputs, ScreenQuads& out);
    // Remembers the quads `out` received from index `from` on for these inputs.
    void Record(const DrawInputs& inputs, const ScreenQuads& out, std::size_t from);
    void Forget() { valid_ = false; }

private:
    DrawInputs inputs_{};
    std::vector<ScreenQuad> quads_;
    ScreenQuads::Place place_;  // where they were last put
    bool valid_ = false;
};

}  // namespace dl
