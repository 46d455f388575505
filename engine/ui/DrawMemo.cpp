/*
 * Lets a graphic skip its layout by comparing this frame's inputs with those of its last recorded
 * draw. Set must come first, as it clears the content and the effect count; the graphic's stamp
 * and AddEffect follow. Replay then either appends the stored quads or returns false, after which
 * the caller draws and calls Record.
 */
#include "engine/ui/DrawMemo.h"

#include <cstddef>
#include <cstring>

#include "engine/ui/UiDraw.h"
#include "engine/ui/UiEffects.h"

namespace dl {

// Compared as bytes: no padding may hide between the fields.
static_assert(sizeof(DrawInputs::Effect) == 8 * 4);
// 6 matrix, 4 box and 4 colour words, plus the scale and the effect count, make 16.
static_assert(offsetof(DrawInputs, content) == 16 * 4);
static_assert(offsetof(DrawInputs, effect) == offsetof(DrawInputs, content) + sizeof(GraphicStamp));
static_assert(sizeof(DrawInputs) == offsetof(DrawInputs, effect) + DrawInputs::kEffects * sizeof(DrawInputs::Effect));

void DrawInputs::Set(const UiDrawContext& ctx, Color drawColor) {
    const Mat4& m = ctx.toScreen;
    matrix[0] = m.m[0];
    matrix[1] = m.m[1];
    matrix[2] = m.m[4];
    matrix[3] = m.m[5];
    matrix[4] = m.m[12];
    matrix[5] = m.m[13];
    box[0] = ctx.box.min.x;
    box[1] = ctx.box.min.y;
    box[2] = ctx.box.max.x;
    box[3] = ctx.box.max.y;
    color[0] = drawColor.r;
    color[1] = drawColor.g;
    color[2] = drawColor.b;
    color[3] = drawColor.a;
    pixelsPerUnit = ctx.pixelsPerUnit;
    effects = 0;
    // Stamp words that a graphic leaves unwritten must still compare equal.
    std::memset(&content, 0, sizeof content);
}

void DrawInputs::AddEffect(const UiEffect& e) {
    if (effects >= kEffects) return;
    Effect& d = effect[effects++];
    d.color[0] = e.effectColor.r;
    d.color[1] = e.effectColor.g;
    d.color[2] = e.effectColor.b;
    d.color[3] = e.effectColor.a;
    d.distance[0] = e.effectDistance.x;
    d.distance[1] = e.effectDistance.y;
    Vec2 offsets[4];
    // The copy count is kept, not the offsets themselves; the distance above stands for those.
    d.kind = static_cast<std::uint32_t>(e.Offsets(offsets));
    d.flags = (e.Enabled() ? 1u : 0u) | (e.useGraphicAlpha ? 2u : 0u);
}

// Two effects give 64 + 48 + 2 * 32 = 176 bytes. Unused slots may hold old data and must stay out.
std::size_t DrawInputs::Bytes() const { return offsetof(DrawInputs, effect) + effects * sizeof(Effect); }

namespace {
// Word by word: the inputs are a few dozen aligned words, where a call to memcmp
// costs more than the comparison.
bool SameWords(const void* a, const void* b, std::size_t bytes) {
    static_assert(alignof(DrawInputs) >= alignof(std::uint32_t) && sizeof(DrawInputs) % 4 == 0);
    const auto* x = static_cast<const std::uint32_t*>(a);
    const auto* y = static_cast<const std::uint32_t*>(b);
    std::uint32_t differ = 0;
    for (std::size_t i = 0, n = bytes / 4; i < n; ++i) differ |= x[i] ^ y[i];
    return differ == 0;
}
}  // namespace

bool DrawMemo::Replay(const DrawInputs& inputs, ScreenQuads& out) {
    // Equal effect counts are checked first, so that one byte length is right for both sides.
    if (!valid_ || inputs.effects != inputs_.effects || !SameWords(&inputs, &inputs_, inputs.Bytes())) return false;
    place_ = out.Reuse(quads_.data(), quads_.size(), place_);
    return true;
}

void DrawMemo::Record(const DrawInputs& inputs, const ScreenQuads& out, std::size_t from) {
    std::memcpy(&inputs_, &inputs, inputs.Bytes());
    const auto& all = out.Quads();
    // A start index past the end records an empty list instead of forming an invalid range.
    if (from > all.size()) from = all.size();
    quads_.assign(all.begin() + static_cast<std::ptrdiff_t>(from), all.end());
    place_ = out.PlaceOf(from);
    valid_ = true;
}

}  // namespace dl
