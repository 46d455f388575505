// A UI text: content, colour, font by name, size, alignment, wrapping and best fit
// (the largest size between minSize and maxSize at which the text fits its box).
// The layout is kept and redone only when something it depends on changed (the
// text, a style field, the box, the canvas scale, the font atlas), so a text that
// stays the same costs no allocation from frame to frame. The text is a source text
// (English, as content and code write it): what shows is its translation in the
// player's language, looked up again when the text or the language changes.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace dl {

class Font;

class Text : public Graphic {
public:
    std::string font = "DejaVuSans";
    int fontSize = 14;
    TextAlignment alignment = TextAlignment::UpperLeft;
    bool bestFit = false;
    int minSize = 10;
    int maxSize = 40;
    float lineSpacing = 1;
    bool wrap = true;
    bool overflowVertically = false;

    // Style on a live text: the setters tell its canvas to draw again.
    void SetFont(const std::string& name) {
        if (font == name) return;
        font = name;
        NoteChange();
    }
    void SetFontSize(int size) { WriteShown(*this, fontSize, size); }
    void SetAlignment(TextAlignment a) { WriteShown(*this, alignment, a); }
    void SetBestFit(bool on, int min, int max) {
        WriteShown(*this, bestFit, on);
        WriteShown(*this, minSize, min);
        WriteShown(*this, maxSize, max);
    }
    void SetLineSpacing(float s) { WriteShown(*this, lineSpacing, s); }
    void SetWrap(bool on) { WriteShown(*this, wrap, on); }
    void SetOverflowVertically(bool on) { WriteShown(*this, overflowVertically, on); }

    const std::string& GetText() const { return text_; }
    void SetText(std::string_view text);  // no work when the text is the same
    // A text with numbers: `pattern` is a source text with {0}-style placeholders,
    // shown looked up in the player's language and filled with `args` (again at once
    // when the language changes). GetText() is the pattern filled in as it stands.
    // A copy of this Text (World::Copy) keeps only that filled text.
    void SetTextFormat(std::string_view pattern, std::initializer_list<std::string_view> args);
    // What shows: the text in the player's language, looked up again when the text
    // or the language changed since.
    const std::string& ShownText() const { return Translated(); }

    // From the last layout: the size used (after best fit), the lines shown and the
    // extent of the laid-out lines in local units.
    int ShownFontSize() const { return shownSize_; }
    int LineCount() const { return layout_.LineCount(); }
    UiBox TextBounds() const { return layout_.Bounds(); }
    const TextLayout& Layout() const { return layout_; }

    void Prepare(const UiDrawContext& ctx) override;
    void Emit(const UiDrawContext& ctx, ScreenQuads& out, Color drawColor, Vec2 offset) override;
    bool Stamp(const UiDrawContext& ctx, GraphicStamp& stamp) const override;

private:
    friend void RegisterUiComponents();
    bool Relayout(const UiDrawContext& ctx);

    const std::string& Translated() const;

    std::string text_;
    std::string format_;  // the pattern of a text set with SetTextFormat, else empty
    std::vector<std::string> arguments_;
    // A cache of the lookup, so mutable: text_ in the player's language, the text_
    // it was looked up for and the catalogue it came from.
    mutable std::string shown_;
    mutable std::string shownFrom_;
    mutable std::uint32_t shownGeneration_ = 0;
    std::shared_ptr<Font> font_;
    std::string fontLoaded_;
    bool fontTried_ = false;
    TextLayout layout_;
    int shownSize_ = 0;
    std::uint64_t layoutRevision_ = 0;  // moves on with every new layout

    struct Key {
        std::string text;
        int fontSize = 0, minSize = 0, maxSize = 0;
        TextAlignment alignment = TextAlignment::UpperLeft;
        bool bestFit = false, wrap = true, overflow = false;
        float lineSpacing = 0, pixelsPerUnit = 0;
        Vec2 boxMin, boxMax;
        const Font* font = nullptr;
        std::uint32_t generation = 0;
        bool valid = false;
    } key_;
};

}  // namespace dl
