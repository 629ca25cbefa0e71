#pragma once

#include <memory>
#include <vector>

#include "engine/render/RenderTexture.h"

namespace engine {

/// The pool behind RenderTexture::GetTemporary. A texture not asked for during MaxIdleFrames frames
/// is freed, so that a change of screen size does not keep the old sizes forever.
class TemporaryTexturePool {
public:
    static constexpr int MaxIdleFrames = 30;

    /// The current engine context's pool; throws std::logic_error when no context lives.
    static TemporaryTexturePool& Instance();

    RenderTexture* Get(const RenderTextureDescriptor& descriptor);
    void Release(RenderTexture* texture);
    /// Called once a frame by the render system: frees idle textures.
    void EndFrame();
    /// Frees every texture that is not in use.
    void Clear();
    int Size() const { return static_cast<int>(entries_.size()); }

private:
    struct Entry {
        std::unique_ptr<RenderTexture> texture;
        bool inUse = false;
        int idleFrames = 0;
    };
    std::vector<Entry> entries_;
};

}  // namespace engine
