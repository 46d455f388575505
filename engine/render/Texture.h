// A 2D texture: RGBA8 pixels kept on the CPU side, uploaded by the GL renderer when
// it draws and `Revision` has moved on. Headless runs keep the pixels only.
// Shared by the UI, the GUI pass, materials and the snapshot renderer. The GL side
// keys its copy by Serial(), which every texture object has of its own, so two
// textures never share GPU storage even when one was copied from the other.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace dl {

class Texture {
public:
    Texture();
    Texture(int width, int height, Rgba32 fill = {0, 0, 0, 0});
    // Copies take the pixels, not the GPU copy.
    Texture(const Texture& other);
    Texture& operator=(const Texture& other);

    // A texture named by content: textures/<name>.png in the content folder. A name
    // that could lead out of that folder ("../x", "/etc/x") is refused, not opened.
    // Null with the reason logged when it cannot be read.
    static std::shared_ptr<Texture> LoadContent(std::string_view name);
    // A PNG file the program itself names (its icon, a screenshot); null with the
    // reason logged when it cannot be read. Only a regular file of at most
    // kMaxFileBytes is read.
    static std::shared_ptr<Texture> Load(const std::string& path);
    static constexpr std::size_t kMaxFileBytes = 64 * 1024 * 1024;
    // What stands in for a texture that cannot be read: a small magenta and black
    // checkerboard, plainly wrong on screen, named "missing:<name>".
    static std::shared_ptr<Texture> Placeholder(const std::string& name);
    static constexpr int kPlaceholderSide = 8;
    // A copy with its own pixels (a texture "instance").
    std::shared_ptr<Texture> Clone() const;
    // Writes the pixels as a PNG (top row first, as image files are); false with
    // the reason in `error` when the file cannot be written.
    bool SavePng(const std::string& path, std::string& error) const;
    // Largest side Load and Resize accept; bigger images are refused, not truncated.
    static constexpr int kMaxSide = 8192;

    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    Rgba32 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Rgba32 c);
    const std::vector<Rgba32>& Pixels() const { return pixels_; }
    std::vector<Rgba32>& MutablePixels() { ++revision_; return pixels_; }
    void Resize(int width, int height);
    // Moves on whenever any texture changes its size, which what is drawn with it may
    // depend on (the UI's kept draws are made again).
    static std::uint64_t Resizes();
    // Marks the pixels changed so the renderer uploads them again.
    void Apply() { ++revision_; }
    std::uint64_t Revision() const { return revision_; }
    std::uint64_t Serial() const { return serial_; }
    // Every pixel white, only the alpha varying (a font's glyph atlas): a GPU copy
    // may keep the alpha alone, a quarter of the memory.
    void SetWhiteWithAlpha(bool on) { whiteWithAlpha_ = on; }
    bool WhiteWithAlpha() const { return whiteWithAlpha_; }

    // Free for a backend's bookkeeping. The GL renderer keeps its own table keyed
    // by Serial() instead and leaves these at 0, so copies never alias a GPU name.
    std::uint32_t gpuHandle = 0;
    std::uint64_t gpuRevision = 0;

private:
    int width_ = 0, height_ = 0;
    std::string name_;
    std::vector<Rgba32> pixels_;  // row 0 is the bottom row, as GL expects
    std::uint64_t revision_ = 1;
    std::uint64_t serial_;
    bool whiteWithAlpha_ = false;
};

}  // namespace dl
