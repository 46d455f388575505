// GPU copies of Textures, keyed by Texture::Serial so a freed texture's address
// reused by a new one can never show the old picture. A texture is uploaded on
// first use and again when its revision moves; copies nobody drew for a few
// seconds are deleted (the CPU texture may be long gone by then).
#pragma once
#include "engine/render/gl/GlApi.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"

namespace dl {

class Texture;

class GlTextureCache {
public:
    GlTextureCache();
    ~GlTextureCache();
    GlTextureCache(const GlTextureCache&) = delete;
    GlTextureCache& operator=(const GlTextureCache&) = delete;

    // The GL name to sample `texture` with; a 1x1 white texture for null or empty.
    GLuint Get(const Texture* texture);
    GLuint White() const { return white_; }
    // Called once a frame: forgets copies unused for `unusedFrames`.
    void EndFrame(int unusedFrames = 300);
    std::size_t Count() const { return entries_.size(); }

private:
    struct Entry {
        GLuint id = 0;
        std::uint64_t revision = 0;
        int width = 0, height = 0;
        long long lastUsed = 0;
        bool alphaOnly = false;  // one channel, read as white with that alpha
    };
    std::unordered_map<std::uint64_t, Entry> entries_;
    std::vector<std::uint64_t> doomed_;
    GLuint white_ = 0;
    long long frame_ = 0;
};

}  // namespace dl
