#include "engine/render/gl/GlTextureCache.h"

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
    if (!texture || texture->Width() <= 0 || texture->Height() <= 0) return white_;
    Entry& e = entries_[texture->Serial()];
    e.lastUsed = frame_;
    if (e.id && e.revision == texture->Revision()) return e.id;
    bool fresh = !e.id;
    if (fresh) glGenTextures(1, &e.id);
    glBindTexture(GL_TEXTURE_2D, e.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    const void* pixels = texture->Pixels().data();
    if (fresh || e.width != texture->Width() || e.height != texture->Height()) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->Width(), texture->Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture->Width(), texture->Height(), GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    }
    e.width = texture->Width();
    e.height = texture->Height();
    e.revision = texture->Revision();
    return e.id;
}

void GlTextureCache::EndFrame(int unusedFrames) {
    ++frame_;
    if (frame_ % 60 != 0) return;
    doomed_.clear();
    for (auto& [serial, e] : entries_)
        if (frame_ - e.lastUsed > unusedFrames) doomed_.push_back(serial);
    for (std::uint64_t serial : doomed_) {
        glDeleteTextures(1, &entries_[serial].id);
        entries_.erase(serial);
    }
}

}  // namespace dl
