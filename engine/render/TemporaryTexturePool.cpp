/*
 * Lends out render textures for short use and keeps them for later requests with the same
 * descriptor. Get marks an entry as in use and Release hands it back. EndFrame ages the idle
 * entries and drops those left unused too long, so it has to run once a frame.
 */
#include "engine/render/TemporaryTexturePool.h"

#include "engine/EngineContext.h"

#include <algorithm>

namespace engine {

TemporaryTexturePool& TemporaryTexturePool::Instance() {
    EngineContext* context = EngineContext::Current();
    if (context == nullptr)
        throw std::logic_error("temporary render textures need an engine context");
    return context->TemporaryTextures();
}

// The pool keeps ownership. A reused texture is not cleared here, so it may still hold what its
// last user drew.
RenderTexture* TemporaryTexturePool::Get(const RenderTextureDescriptor& descriptor) {
    for (Entry& entry : entries_) {
        if (!entry.inUse && entry.texture->Descriptor() == descriptor) {
            entry.inUse = true;
            entry.idleFrames = 0;
            return entry.texture.get();
        }
    }
    Entry& entry = entries_.emplace_back();
    entry.texture = std::make_unique<RenderTexture>(descriptor);
    entry.texture->SetName("Temporary");
    entry.inUse = true;
    return entry.texture.get();
}

void TemporaryTexturePool::Release(RenderTexture* texture) {
    for (Entry& entry : entries_) {
        if (entry.texture.get() == texture) {
            entry.inUse = false;
            entry.idleFrames = 0;
            return;
        }
    }
}

void TemporaryTexturePool::EndFrame() {
    for (Entry& entry : entries_) {
        if (!entry.inUse)
            ++entry.idleFrames;
    }
    // With a MaxIdleFrames of 3, a released texture would go at the fourth EndFrame.
    std::erase_if(entries_,
                  [](const Entry& entry) { return !entry.inUse && entry.idleFrames > MaxIdleFrames; });
}

void TemporaryTexturePool::Clear() {
    std::erase_if(entries_, [](const Entry& entry) { return !entry.inUse; });
}

}  // namespace engine
