#include "engine/render/ScreenDraw.h"

#include "engine/core/World.h"

namespace dl {

ScreenQuads& ScreenQuads::Frame() {
    static ScreenQuads quads;
    return quads;
}

void ScreenQuads::Add(const ScreenQuad& quad) {
    World* world = World::CurrentOrNull();
    long long frame = world ? world->FrameCount() : 0;
    if (frame != frame_) {
        quads_.clear();
        frame_ = frame;
    }
    quads_.push_back(quad);
}

}  // namespace dl
