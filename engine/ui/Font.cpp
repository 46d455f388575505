/*
 * Finds and loads fonts by name and rasterises their glyphs on demand into one atlas texture per
 * font. Get looks in a shared registry first, then tries the files in the search folders, and
 * falls back to the default font. GetGlyph serves a glyph from the cache or has Reserve find room
 * for it, which may Grow the atlas; when that fails, ResetAtlas empties it and all earlier glyph
 * positions become invalid. Callers can notice this through the generation and AtlasChanges.
 */
#include "engine/ui/Font.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>

#include "engine/core/Log.h"
#include "engine/platform/FileRead.h"
#include "engine/platform/Platform.h"
#include "engine/ui/FontCheck.h"
#include "engine/render/Texture.h"

// The implementation comes from Debian's libstb.
#include <stb_truetype.h>

namespace dl {

struct Font::Info {
    stbtt_fontinfo font;
};

namespace {
constexpr int kAtlasWidth = 512;
// The atlas starts 512 high and doubles, so it can grow three times: 1024, 2048, 4096.
constexpr int kAtlasMaxHeight = 4096;
constexpr int kPad = 1;  // keeps bilinear sampling from bleeding between glyphs
constexpr const char* kDefaultFont = "DejaVuSans";

struct Registry {
    std::vector<std::string> extraFolders;
    // Holds the result for each name asked for: the font itself, the default font standing in for
    // it, or null when neither could be loaded.
    std::unordered_map<std::string, std::shared_ptr<Font>> loaded;
    std::set<std::string, std::less<>> reported;
};
Registry& R() {
    static Registry r;
    return r;
}

std::vector<std::string> SearchFolders() {
    std::vector<std::string> folders = R().extraFolders;
    folders.push_back("/usr/share/fonts/truetype/dejavu");
    // The content's own fonts (the folder the program found or was given), never a
    // folder relative to wherever the game was started.
    const std::string content = Platform::ContentFolder();
    if (!content.empty()) folders.push_back((std::filesystem::path(content) / "fonts").string());
    return folders;
}

// Every file that carries the name, in search order.
std::vector<std::string> FindFiles(std::string_view name) {
    std::vector<std::string> found;
    std::error_code ec;
    for (const std::string& folder : SearchFolders()) {
        for (const char* ext : {".ttf", ".otf"}) {
            std::filesystem::path p = std::filesystem::path(folder) / (std::string(name) + ext);
            if (std::filesystem::is_regular_file(p, ec)) found.push_back(p.string());
        }
    }
    return found;
}

// Without a slash or "..", the file name built from it stays directly inside a search folder.
bool ValidName(std::string_view name) {
    return !name.empty() && name.find('/') == std::string_view::npos && name.find("..") == std::string_view::npos;
}
}  // namespace

Font::~Font() = default;

std::shared_ptr<Font> Font::FromFile(const std::string& path) {
    std::string bytes, error;
    std::shared_ptr<Font> f;
    if (ReadRegularFile(path, kMaxFileBytes, bytes, error)) f = FromBytes(std::move(bytes), path, error);
    if (!f) Log::Error("font " + path + ": " + error);
    return f;
}

std::shared_ptr<Font> Font::FromBytes(std::string bytes, const std::string& path, std::string& error) {
    std::vector<unsigned char> data(bytes.begin(), bytes.end());
    font_check::Facts facts;
    // stb_truetype trusts every offset in the file: it only ever sees fonts that passed.
    error = font_check::Check(data.data(), data.size(), facts);
    if (!error.empty()) return nullptr;
    std::shared_ptr<Font> f(new Font());
    f->info_ = std::make_unique<Info>();
    // stb_truetype keeps a pointer into these bytes instead of copying them, so they move to their
    // final place before stbtt_InitFont and must stay unchanged as long as the font lives.
    f->data_ = std::move(data);
    if (!stbtt_InitFont(&f->info_->font, f->data_.data(), 0)) {
        error = "is not a readable TrueType font";
        return nullptr;
    }
    f->numGlyphs_ = facts.numGlyphs;
    f->path_ = path;
    stbtt_GetFontVMetrics(&f->info_->font, &f->ascent_, &f->descent_, &f->lineGap_);
    f->ResetAtlas(kAtlasWidth, kAtlasWidth);
    return f;
}

// Affects only names not yet asked for, since Get answers the others from the registry without
// searching again.
void Font::AddSearchFolder(std::string folder) { R().extraFolders.push_back(std::move(folder)); }

std::shared_ptr<Font> Font::Get(std::string_view name) {
    Registry& r = R();
    if (auto it = r.loaded.find(std::string(name)); it != r.loaded.end()) return it->second;
    std::shared_ptr<Font> font;
    std::string problem;
    if (ValidName(name)) {
        // A damaged copy early in the search gives way to a sound one further on.
        for (const std::string& path : FindFiles(name)) {
            std::string bytes, error;
            if (ReadRegularFile(path, kMaxFileBytes, bytes, error)) font = FromBytes(std::move(bytes), path, error);
            if (font) break;
            // Keeps the first failure, which is the file that would have been used had it been
            // sound.
            if (problem.empty()) problem = "(" + path + ") " + error;
        }
        if (font && !problem.empty() && r.reported.insert(std::string(name)).second)
            Log::Error("font \"" + std::string(name) + "\" " + problem + "; using " + font->Path());
        if (problem.empty()) problem = "not found";
    } else {
        problem = "is not a plain font name";
    }
    if (!font) {
        if (r.reported.insert(std::string(name)).second)
            Log::Error("font \"" + std::string(name) + "\" " + problem +
                       (name == kDefaultFont ? std::string("; texts are not drawn")
                                             : std::string("; using ") + kDefaultFont));
        // Recurses at most once, because the default font's own name does not come here again. The
        // result may still be null, so callers have to check.
        if (name != kDefaultFont) font = Get(kDefaultFont);
    }
    r.loaded[std::string(name)] = font;  // remembered either way: no search per frame
    return font;
}

float Font::Scale(float size) const { return stbtt_ScaleForMappingEmToPixels(&info_->font, size); }

// Index 0 is the font's missing glyph, which also stands for code points outside the Unicode
// range.
int Font::GlyphIndex(int codepoint) const {
    if (codepoint < 0 || codepoint > 0x10FFFF) return 0;
    // A character map may name glyphs the font does not have; those show as the missing glyph.
    const int glyph = stbtt_FindGlyphIndex(&info_->font, codepoint);
    return glyph >= 0 && glyph < numGlyphs_ ? glyph : 0;
}

float Font::Advance(int codepoint, float size) const {
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&info_->font, GlyphIndex(codepoint), &advance, &bearing);
    return advance * Scale(size);
}

float Font::Kerning(int left, int right, float size) const {
    // With neither kerning table there is nothing to look up, which saves two glyph searches per
    // pair.
    if (!info_->font.kern && !info_->font.gpos) return 0;
    return stbtt_GetGlyphKernAdvance(&info_->font, GlyphIndex(left), GlyphIndex(right)) * Scale(size);
}

namespace {
// Shared by all fonts: it rises whenever any font's atlas is reset or grown.
std::uint64_t gAtlasChanges = 0;
}  // namespace

void Font::ResetAtlas(int width, int height) {
    if (atlas_) Retire();
    atlas_ = std::make_shared<Texture>(width, height, Rgba32{255, 255, 255, 0});
    atlas_->SetName("font atlas " + path_);
    atlas_->SetWhiteWithAlpha(true);
    glyphs_.clear();
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    ++generation_;
    ++gAtlasChanges;
}

std::uint64_t Font::AtlasChanges() { return gAtlasChanges; }

// Keeps the last four replaced atlases alive, oldest dropped first, because drawing code such as
// AdVideoOverlay::AddText passes plain texture pointers on. One freed at once could leave quads
// pointing at nothing.
void Font::Retire() {
    if (retired_.size() >= 4) retired_.erase(retired_.begin());
    retired_.push_back(atlas_);
}

// The generation stays as it is, because texel positions remain valid, but normalised coordinates
// do not: a glyph at row 256 moves from 0.5 to 0.25 when the height goes from 512 to 1024.
bool Font::Grow() {
    int w = atlas_->Width(), h = atlas_->Height();
    if (h * 2 > kAtlasMaxHeight) return false;
    // Shelves fill from the bottom row up, so doubling the height keeps every glyph where it is.
    auto bigger = std::make_shared<Texture>(w, h * 2, Rgba32{255, 255, 255, 0});
    std::vector<Rgba32>& to = bigger->MutablePixels();
    const std::vector<Rgba32>& from = atlas_->Pixels();
    std::copy(from.begin(), from.end(), to.begin());
    bigger->SetName(atlas_->Name());
    bigger->SetWhiteWithAlpha(true);
    Retire();
    atlas_ = std::move(bigger);
    ++gAtlasChanges;  // the same glyphs on a new texture, at new texture coordinates
    return true;
}

// Fills the atlas in rows called shelves, left to right. A glyph 30 wide takes 32 with its
// padding, so 16 of them fill a 512 wide shelf and the next one opens a new shelf above. Only the
// topmost shelf is open, so a taller glyph can still raise its height without touching others.
bool Font::Reserve(int w, int h, int& x, int& y) {
    int W = atlas_->Width();
    if (w + 2 * kPad > W) return false;
    if (shelfX_ + w + 2 * kPad > W) {
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    while (shelfY_ + h + 2 * kPad > atlas_->Height())
        if (!Grow()) return false;
    x = shelfX_ + kPad;
    y = shelfY_ + kPad;
    shelfX_ += w + 2 * kPad;
    shelfHeight_ = std::max(shelfHeight_, h + 2 * kPad);
    return true;
}

// The reference points into the cache, and a later call may reset the atlas and clear it, so copy
// what is needed before asking for another glyph.
const Font::Glyph& Font::GetGlyph(int codepoint, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    // The clamped size fits the low 16 bits, with the code point above them: 'A' (65) at size 20
    // becomes 65 * 65536 + 20 = 4259860.
    std::uint64_t key = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(codepoint)) << 16) |
                        static_cast<std::uint64_t>(pixelSize);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

    float scale = Scale(static_cast<float>(pixelSize));
    const int glyph = GlyphIndex(codepoint);
    // Warns once per code point and for at most 64 of them per font; spaces and control characters
    // stay silent.
    if (glyph == 0 && codepoint > ' ' &&
        std::find(missingTold_.begin(), missingTold_.end(), codepoint) == missingTold_.end() && missingTold_.size() < 64) {
        missingTold_.push_back(codepoint);
        char hex[16];
        std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(codepoint));
        Log::Warning("font: " + path_ + " has no glyph for " + hex + "; it shows as a box");
    }
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The box has y pointing down from the baseline: y0 = -14 and y1 = 3 give a height of 17 and a
    // top of 14 above the baseline.
    stbtt_GetGlyphBitmapBox(&info_->font, glyph, scale, scale, &x0, &y0, &x1, &y1);
    Glyph g;
    g.width = std::max(0, x1 - x0);
    g.height = std::max(0, y1 - y0);
    g.left = static_cast<float>(x0);
    g.top = static_cast<float>(-y0);
    // A glyph without ink, such as a space, is cached without taking any atlas room.
    if (g.width > 0 && g.height > 0) {
        int ax = 0, ay = 0;
        if (!Reserve(g.width, g.height, ax, ay)) {
            // Even the largest atlas is full: start afresh; texts notice the new generation.
            ResetAtlas(atlas_->Width(), atlas_->Width());
            // Too large even for an empty atlas: an empty glyph is cached, so the next request
            // returns it without trying again.
            if (!Reserve(g.width, g.height, ax, ay)) return glyphs_[key] = Glyph{};
        }
        g.x = ax;
        g.y = ay;
        scratch_.assign(static_cast<size_t>(g.width) * g.height, 0);
        stbtt_MakeGlyphBitmap(&info_->font, scratch_.data(), g.width, g.height, g.width, scale, scale, glyph);
        std::vector<Rgba32>& px = atlas_->MutablePixels();
        const int W = atlas_->Width();
        for (int r = 0; r < g.height; ++r) {
            // Atlas rows run bottom-up, so the bitmap is flipped: with ay = 1 and a height of 17,
            // bitmap row 0 lands in atlas row 17 and row 16 in row 1.
            Rgba32* row = &px[static_cast<size_t>(ay + g.height - 1 - r) * W + ax];  // bitmap rows run top-down
            for (int c = 0; c < g.width; ++c) row[c] = Rgba32{255, 255, 255, scratch_[static_cast<size_t>(r) * g.width + c]};
        }
    }
    return glyphs_[key] = g;
}

}  // namespace dl
