/*
 * Keeps a GL copy of each texture asked for, keyed by serial number. Get uploads on first use or
 * when the revision changes, and stamps the entry with the current frame; EndFrame advances that
 * frame and deletes entries left idle. A cached hit does not bind the texture, so callers bind the
 * returned id themselves.
 */
#include "engine/render/gl/GlTextureCache.h"

#include <algorithm>

#include "engine/render/Texture.h"

namespace dl {

GlTextureCache::GlTextureCache() {
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    const unsigned char white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GlTextureCache::~GlTextureCache() {
    for (auto& [serial, e] : entries_) glDeleteTextures(1, &e.id);
    glDeleteTextures(1, &white_);
}

GLuint GlTextureCache::Get(const Texture* texture) {
    // White leaves a colour unchanged when multiplied, so a missing or empty texture needs no
    // special case in shaders.
    if (!texture || texture->Width() <= 0 || texture->Height() <= 0) return white_;
    Entry& e = entries_[texture->Serial()];
    e.lastUsed = frame_;
    if (e.id && e.revision == texture->Revision()) return e.id;
    bool fresh = !e.id;
    if (fresh) glGenTextures(1, &e.id);
    glBindTexture(GL_TEXTURE_2D, e.id);
#if defined(DRIFTLINE_GLES)
    const bool alphaOnly = false;  // WebGL has no swizzle to read one channel as white with alpha
#else
    const bool alphaOnly = texture->WhiteWithAlpha();
#endif
    const void* pixels = texture->Pixels().data();
    GLenum format = GL_RGBA;
    std::vector<std::uint8_t> alpha;  // an atlas changes seldom: not kept between uploads
    if (alphaOnly) {
        alpha.resize(texture->Pixels().size());
        std::transform(texture->Pixels().begin(), texture->Pixels().end(), alpha.begin(),
                       [](const Rgba32& p) { return p.a; });
        pixels = alpha.data();
        format = GL_RED;
    }
    // One-byte pixels make rows of any length: at alignment 4, a row 5 wide would be read as 8
    // bytes and skew the image.
    glPixelStorei(GL_UNPACK_ALIGNMENT, alphaOnly ? 1 : 4);
    // A new size or format needs new storage; otherwise the pixels are replaced in place. The id
    // stays the same either way.
    if (fresh || e.width != texture->Width() || e.height != texture->Height() || e.alphaOnly != alphaOnly) {
        glTexImage2D(GL_TEXTURE_2D, 0, alphaOnly ? GL_R8 : GL_RGBA8, texture->Width(), texture->Height(), 0, format,
                     GL_UNSIGNED_BYTE, pixels);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
#if !defined(DRIFTLINE_GLES)
        // The one channel kept is read as white with that alpha, as the full copy was.
        const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        const GLint plain[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
        // Swizzle belongs to the texture object, so it must be set back to plain when an entry
        // stops being alpha only.
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, alphaOnly ? swizzle : plain);
#endif
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture->Width(), texture->Height(), format, GL_UNSIGNED_BYTE, pixels);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    e.alphaOnly = alphaOnly;
    e.width = texture->Width();
    e.height = texture->Height();
    e.revision = texture->Revision();
    return e.id;
}

void GlTextureCache::EndFrame(int unusedFrames) {
    ++frame_;
    // Sweeps run every 60 frames, so entries can outlive the limit: with unusedFrames 100, one
    // last used in frame 10 survives frame 60 and goes at 120.
    if (frame_ % 60 != 0) return;
    doomed_.clear();
    // Serials are gathered first because erasing inside this loop would invalidate its iterator.
    for (auto& [serial, e] : entries_)
        if (frame_ - e.lastUsed > unusedFrames) doomed_.push_back(serial);
    for (std::uint64_t serial : doomed_) {
        glDeleteTextures(1, &entries_[serial].id);
        entries_.erase(serial);
    }
}

}  // namespace dl
