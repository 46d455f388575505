// Textures: PNG loading through the capped file reader (content names confined to
// the content folder's textures/), the placeholder for unreadable ones, copies with
// their own serial, and pixel access.
#include "engine/render/Texture.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/platform/FileRead.h"
#include "engine/platform/Platform.h"
#include "engine/render/ImageCodec.h"


namespace dl {
namespace {
// Counting starts at 1, which leaves 0 free to mean no texture, as HudRun uses it. The counter is
// atomic, so textures made on different threads still get different numbers.
std::uint64_t NextSerial() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}
}  // namespace

Texture::Texture() : serial_(NextSerial()) {}

Texture::Texture(int width, int height, Rgba32 fill) : serial_(NextSerial()) {
    // Zero is a legal side and gives an empty texture. A refused size leaves width, height and
    // pixels at their empty defaults, so the object can still be used; callers can tell by Width()
    // being 0.
    if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide) {
        Log::Error("Texture: size " + std::to_string(width) + "x" + std::to_string(height) +
                   " is outside 0.." + std::to_string(kMaxSide) + "; made empty");
        return;
    }
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), fill);
}

// The copy takes a fresh serial, and its revision starts again at 1 instead of following the
// source's. The gpu fields also keep their defaults.
Texture::Texture(const Texture& o)
    : width_(o.width_), height_(o.height_), name_(o.name_), pixels_(o.pixels_), serial_(NextSerial()),
      whiteWithAlpha_(o.whiteWithAlpha_) {}

// Assignment keeps this object's own serial, so a renderer's entry for it stays valid; moving the
// revision on is what makes the new pixels get uploaded. Self-assignment returns early and leaves
// the revision alone, as nothing changed.
Texture& Texture::operator=(const Texture& o) {
    if (this == &o) return *this;
    width_ = o.width_;
    height_ = o.height_;
    name_ = o.name_;
    pixels_ = o.pixels_;
    whiteWithAlpha_ = o.whiteWithAlpha_;
    ++revision_;
    return *this;
}

std::shared_ptr<Texture> Texture::LoadContent(std::string_view name) {
    // An empty path is how a refused name comes back, and it is checked before anything is opened.
    // The message quotes at most kMaxContentName characters of the name, so an overlong one cannot
    // flood the log.
    const std::string path = ContentFile(Platform::ContentFolder() + "/textures", name, ".png");
    if (path.empty()) {
        Log::Error("Texture '" + std::string(name.substr(0, kMaxContentName)) +
                   "': not a name inside the content folder; not opened");
        return nullptr;
    }
    auto tex = Load(path);
    // Load names the texture after the bare file; the name the content asked for replaces that
    // here.
    if (tex) tex->SetName(std::string(name));
    return tex;
}

std::shared_ptr<Texture> Texture::Load(const std::string& path) {
    std::string file, readError;
    if (!ReadRegularFile(path, kMaxFileBytes, file, readError)) {
        Log::Error("Texture " + path + ": cannot be read: " + readError);
        return nullptr;
    }
    std::vector<unsigned char> bytes(file.begin(), file.end());
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    std::string why;
    // kMaxSide goes to the decoder as its size limit, and `why` carries its reason into the log.
    if (!image_codec::DecodePng(bytes, kMaxSide, w, h, rgba, why)) {
        Log::Error("Texture " + path + ": " + why);
        return nullptr;
    }
    // Rows are copied whole, four bytes a pixel, which relies on Rgba32 being exactly its four
    // channel bytes. In an image 4 rows high, file row 0 lands in texture row 3 and file row 3 in
    // row 0.
    auto tex = std::make_shared<Texture>(w, h);
    // Image files list the top row first; textures keep the bottom row first.
    for (int y = 0; y < h; ++y)
        std::memcpy(&tex->pixels_[static_cast<size_t>(h - 1 - y) * w], rgba.data() + static_cast<size_t>(y) * w * 4,
                    static_cast<size_t>(w) * 4);
    // The name is the last path component without its extension: "art/wood.png" becomes "wood". A
    // file called just ".png" keeps its name, since the size must exceed 4, and the match is case
    // sensitive.
    std::string name = path;
    if (auto slash = name.find_last_of('/'); slash != std::string::npos) name = name.substr(slash + 1);
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) name.resize(name.size() - 4);
    tex->SetName(std::move(name));
    return tex;
}

std::shared_ptr<Texture> Texture::Placeholder(const std::string& name) {
    // Halving the coordinates makes cells of 2x2 pixels, so the 8x8 image holds 4x4 of them. Pixel
    // (0,0) sums to 0 and is magenta, (2,0) sums to 1 and is black, (2,2) sums to 2 and is magenta
    // again.
    auto tex = std::make_shared<Texture>(kPlaceholderSide, kPlaceholderSide);
    for (int y = 0; y < kPlaceholderSide; ++y)
        for (int x = 0; x < kPlaceholderSide; ++x)
            tex->pixels_[static_cast<size_t>(y) * kPlaceholderSide + x] =
                (x / 2 + y / 2) % 2 ? Rgba32{0, 0, 0, 255} : Rgba32{255, 0, 255, 255};
    tex->SetName("missing:" + name);
    return tex;
}

std::shared_ptr<Texture> Texture::Clone() const { return std::make_shared<Texture>(*this); }

bool Texture::SavePng(const std::string& path, std::string& error) const {
    // An empty texture is turned away first, because the row copies below take the address of the
    // first pixel, which must exist.
    if (width_ <= 0 || height_ <= 0) {
        error = "the texture is empty";
        return false;
    }
    // The reverse of the flip in Load: texture row 0, the bottom, goes to the last row of the
    // file, so a picture saved and loaded again is the same way up.
    std::vector<unsigned char> rows(static_cast<size_t>(width_) * height_ * 4);
    for (int y = 0; y < height_; ++y)
        std::memcpy(&rows[static_cast<size_t>(height_ - 1 - y) * width_ * 4], &pixels_[static_cast<size_t>(y) * width_],
                    static_cast<size_t>(width_) * 4);
    if (!image_codec::WritePng(path, width_, height_, rows.data())) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

Rgba32 Texture::GetPixel(int x, int y) const {
    // This test has to come before the clamps, whose upper bound would be -1 for an empty texture.
    // Otherwise coordinates outside read the nearest edge: on a texture 4 wide, x = -3 reads
    // column 0 and x = 9 reads column 3.
    if (pixels_.empty()) return {};
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return pixels_[static_cast<size_t>(y) * width_ + x];
}

void Texture::SetPixel(int x, int y, Rgba32 c) {
    // Unlike reads, writes outside the texture are dropped rather than clamped, and the revision
    // stays put so they cause no upload.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<size_t>(y) * width_ + x] = c;
    ++revision_;
}

namespace {
std::uint64_t gResizes = 0;
}  // namespace

void Texture::Resize(int width, int height) {
    if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide) {
        Log::Error("Texture '" + name_ + "': cannot resize to " + std::to_string(width) + "x" + std::to_string(height) +
                   "; size kept");
        return;
    }
    // The overlapping corner keeps its pixels; new area is transparent.
    std::vector<Rgba32> next(static_cast<size_t>(width) * height);
    // Pixels move one by one because the row stride changes: going from 4 to 6 wide, pixel (1,2)
    // moves from index 9 to index 13. Row 0 is the bottom, so the corner kept is the bottom left.
    // The members must hold the old size until this loop is done.
    for (int y = 0; y < std::min(height, height_); ++y)
        for (int x = 0; x < std::min(width, width_); ++x)
            next[static_cast<size_t>(y) * width + x] = pixels_[static_cast<size_t>(y) * width_ + x];
    pixels_ = std::move(next);
    width_ = width;
    height_ = height;
    ++revision_;
    // Any accepted call counts, even one that asks for the current size; a refused one returned
    // above.
    ++gResizes;
}

std::uint64_t Texture::Resizes() { return gResizes; }

}  // namespace dl
