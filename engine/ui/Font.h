// TrueType fonts for UI text: found by name at run time (the system's DejaVu folder,
// then the content's fonts/ folder; never the working folder), checked whole before
// use (FontCheck), measured and rasterised with stb_truetype into one
// growing glyph atlas per font (an RGBA texture, white with coverage in alpha). Glyphs
// are rasterised once per pixel size and kept; a full atlas grows, and only when it
// cannot grow is it cleared and its generation moved on so texts lay out again.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dl {

class Texture;

class Font {
public:
    struct Glyph {
        int x = 0, y = 0, width = 0, height = 0;  // atlas pixels; row 0 is the bottom row
        float left = 0, top = 0;                   // bitmap corner from the pen, pixels, y up
    };

    // The font by file name without extension ("DejaVuSans"); an unknown name or a
    // file that is not a readable font logs one error line and falls back to DejaVuSans.
    // Null when no font can be found at all.
    static std::shared_ptr<Font> Get(std::string_view name);
    // Searched before the default folders (tests, the app's content folder).
    static void AddSearchFolder(std::string folder);
    // A regular file of at most kMaxFileBytes; null (and an error logged) otherwise.
    static constexpr std::size_t kMaxFileBytes = 32 * 1024 * 1024;
    static std::shared_ptr<Font> FromFile(const std::string& path);
    // A font from the bytes of a file; null with the reason in `error` when the bytes
    // are not a TrueType font that is safe to read. `path` names it in texts.
    static std::shared_ptr<Font> FromBytes(std::string bytes, const std::string& path, std::string& error);

    const std::string& Path() const { return path_; }

    // Metrics in units of `size` (the em size): a font size of 20 gives 20-unit ems.
    float Ascent(float size) const { return ascent_ * Scale(size); }
    float Descent(float size) const { return descent_ * Scale(size); }  // negative
    float LineGap(float size) const { return lineGap_ * Scale(size); }
    float Advance(int codepoint, float size) const;
    float Kerning(int left, int right, float size) const;

    // Whether the font draws `codepoint` (otherwise it shows as the missing-glyph box,
    // and the first time it is drawn a warning names it).
    bool HasGlyph(int codepoint) const { return GlyphIndex(codepoint) != 0; }

    // The glyph at a pixel size, rasterised into the atlas on first use.
    const Glyph& GetGlyph(int codepoint, int pixelSize);
    Texture* Atlas() const { return atlas_.get(); }
    std::uint32_t Generation() const { return generation_; }
    // Moves on whenever any font's atlas restarts or grows into a new texture: the
    // quads of texts everywhere change.
    static std::uint64_t AtlasChanges();

    ~Font();

private:
    Font() = default;
    float Scale(float size) const;
    // The glyph of a code point, always below the font's glyph count.
    int GlyphIndex(int codepoint) const;
    bool Reserve(int w, int h, int& x, int& y);
    bool Grow();
    void Retire();
    void ResetAtlas(int width, int height);

    std::string path_;
    std::vector<unsigned char> data_;
    struct Info;
    std::unique_ptr<Info> info_;
    int ascent_ = 0, descent_ = 0, lineGap_ = 0;
    int numGlyphs_ = 0;
    std::unordered_map<std::uint64_t, Glyph> glyphs_;
    std::shared_ptr<Texture> atlas_;
    // Atlases replaced this frame may still be named by quads already emitted.
    std::vector<std::shared_ptr<Texture>> retired_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    std::uint32_t generation_ = 1;
    std::vector<unsigned char> scratch_;
    std::vector<int> missingTold_;  // code points without a glyph, each warned of once
};

}  // namespace dl
