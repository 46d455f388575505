/*
 * Turns a source text into glyph quads through two caches. Translated keeps the string in the
 * player's language, and Relayout keeps the glyphs placed for it under a key of everything they
 * depend on. Prepare must run before Emit, which only draws the stored glyphs and lays nothing
 * out. Stamp sums up the layout and atlas state in a few words, with layoutRevision_ standing for
 * the whole key.
 */
#include "engine/ui/Text.h"

#include <algorithm>

#include "engine/i18n/Translate.h"
#include "engine/render/Texture.h"
#include "engine/ui/Font.h"

namespace dl {

void Text::SetText(std::string_view text) {
    if (!format_.empty()) {
        format_.clear();
        shownGeneration_ = 0;  // looked up again as a plain text, even if it reads the same
        NoteChange();
    }
    if (text_ != text) {
        text_.assign(text.data(), text.size());
        NoteChange();
    }
}

void Text::SetTextFormat(std::string_view pattern, std::initializer_list<std::string_view> args) {
    const bool same = format_ == pattern && arguments_.size() == args.size() &&
                      std::equal(arguments_.begin(), arguments_.end(), args.begin());
    if (same) return;
    NoteChange();
    format_.assign(pattern.data(), pattern.size());
    arguments_.assign(args.begin(), args.end());
    // Filled from the untranslated pattern; this is what GetText returns and what Translated
    // compares to notice new arguments.
    text_ = i18n::Fill(pattern, args);
    shownGeneration_ = 0;  // the same filled text may come from another pattern
}

// Looks the text up again only when the source text or the catalogue generation differs from the
// cached one. Setters store 0 as the generation to force a lookup where the text alone would look
// unchanged.
const std::string& Text::Translated() const {
    const std::uint32_t generation = i18n::Generation();
    if (shownGeneration_ != generation || shownFrom_ != text_) {
        // assign keeps the buffers: a counter that changes every frame allocates nothing.
        shownFrom_.assign(text_);
        if (!format_.empty()) {
            // The pattern is translated before the arguments go in, so one catalogue entry serves
            // every number shown.
            const std::string_view pattern = i18n::Tr(format_);
            switch (arguments_.size()) {  // the game's texts have at most three numbers
                case 0: shown_ = i18n::Fill(pattern, {}); break;
                case 1: shown_ = i18n::Fill(pattern, {arguments_[0]}); break;
                case 2: shown_ = i18n::Fill(pattern, {arguments_[0], arguments_[1]}); break;
                default: shown_ = i18n::Fill(pattern, {arguments_[0], arguments_[1], arguments_[2]}); break;
            }
        } else {
            const std::string_view t = i18n::Tr(text_);
            shown_.assign(t.data(), t.size());
        }
        shownGeneration_ = generation;
    }
    return shown_;
}

bool Text::Relayout(const UiDrawContext& ctx) {
    // fontTried_ makes a failed load count as done: a font that can't be had is asked for again
    // only when the name changes.
    if (!fontTried_ || font != fontLoaded_) {
        fontLoaded_ = font;
        fontTried_ = true;
        font_ = Font::Get(font);
    }
    Font* f = font_.get();
    if (!f) return false;
    // Taken before the key is compared, so a change of language shows up as a different string and
    // causes a new layout.
    const std::string& shown = Translated();
    Key& k = key_;
    bool same = k.valid && k.text == shown && k.fontSize == fontSize && k.minSize == minSize &&
                k.maxSize == maxSize && k.alignment == alignment && k.bestFit == bestFit && k.wrap == wrap &&
                k.overflow == overflowVertically && k.lineSpacing == lineSpacing &&
                k.pixelsPerUnit == ctx.pixelsPerUnit && k.boxMin == ctx.box.min && k.boxMax == ctx.box.max &&
                k.font == f && k.generation == f->Generation();
    if (same) return true;

    TextStyle style;
    style.alignment = alignment;
    style.wrap = wrap;
    style.overflowVertically = overflowVertically;
    style.lineSpacing = lineSpacing;
    shownSize_ = bestFit ? layout_.BestFitSize(*f, shown, style, ctx.box.Size(), minSize, maxSize)
                         : std::max(fontSize, 1);
    style.size = static_cast<float>(shownSize_);
    // Build rasterises glyphs and can restart the atlas, which moves the generation on. Glyphs
    // placed before the restart would then point at places no longer theirs, hence the second
    // pass.
    std::uint32_t before = f->Generation();
    layout_.Build(*f, shown, style, ctx.box, ctx.pixelsPerUnit);
    if (f->Generation() != before) layout_.Build(*f, shown, style, ctx.box, ctx.pixelsPerUnit);  // atlas restarted midway

    if (k.text != shown) k.text = shown;
    k.fontSize = fontSize;
    k.minSize = minSize;
    k.maxSize = maxSize;
    k.alignment = alignment;
    k.bestFit = bestFit;
    k.wrap = wrap;
    k.overflow = overflowVertically;
    k.lineSpacing = lineSpacing;
    k.pixelsPerUnit = ctx.pixelsPerUnit;
    k.boxMin = ctx.box.min;
    k.boxMax = ctx.box.max;
    k.font = f;
    // Read after the builds, so the key names the atlas state the glyphs were placed in; the
    // earlier value would force a new layout next time.
    k.generation = f->Generation();
    k.valid = true;
    ++layoutRevision_;
    return true;
}

void Text::Prepare(const UiDrawContext& ctx) { Relayout(ctx); }

bool Text::Stamp(const UiDrawContext&, GraphicStamp& stamp) const {
    const Texture* atlas = font_ ? font_->Atlas() : nullptr;
    stamp.words[0] = layoutRevision_;
    stamp.words[1] = reinterpret_cast<std::uintptr_t>(font_.get());
    stamp.words[2] = reinterpret_cast<std::uintptr_t>(atlas);
    // Both sizes share one word: a 1024 x 512 atlas puts 1024 in the upper 32 bits and 512 in the
    // lower.
    stamp.words[3] = atlas ? (static_cast<std::uint64_t>(atlas->Width()) << 32 | static_cast<std::uint32_t>(atlas->Height())) : 0;
    stamp.words[4] = font_ ? font_->Generation() : 0;
    stamp.words[5] = key_.valid;
    return true;
}

void Text::Emit(const UiDrawContext& ctx, ScreenQuads& out, Color drawColor, Vec2 offset) {
    if (drawColor.a <= 0 || !font_ || !key_.valid) return;
    const Texture* atlas = font_->Atlas();
    // Another text using this font may have restarted the atlas since Prepare. Nothing is drawn
    // then, rather than wrong letters, and the next Relayout sees the key mismatch and rebuilds.
    if (!atlas || key_.generation != font_->Generation()) return;
    const float iw = 1.0f / atlas->Width(), ih = 1.0f / atlas->Height();
    for (const LaidGlyph& g : layout_.Glyphs()) {
        // Atlas pixels become 0..1 coordinates: x 128 in an atlas 512 wide gives 0.25.
        UvRect uv{g.atlasX * iw, g.atlasY * ih, (g.atlasX + g.atlasWidth) * iw, (g.atlasY + g.atlasHeight) * ih};
        // The offset is added here, in local units before toScreen, so shifting the drawn text
        // needs no new layout.
        AddBox(out, ctx.toScreen, UiBox{g.box.min + offset, g.box.max + offset}, atlas, drawColor, uv);
    }
}

}  // namespace dl
