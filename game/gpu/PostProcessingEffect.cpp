/*
 * Manages the material and pooled target around the drawing that a derived effect supplies. Render
 * keeps its output until Release, while RenderInto bypasses the target.
 */
#include "game/gpu/PostProcessingEffect.h"

namespace game {

using engine::RenderTexture;

RenderTexture& PostProcessingEffect::Render(RenderTexture& source) {
    if (material == nullptr)
        material = std::make_shared<engine::Material>(shader);
    // The pointer outlives Release, so the flag decides whether a texture is still owned.
    RenderTexture* previous = holdsTarget_ ? target : nullptr;
    engine::RenderTextureDescriptor descriptor = source.Descriptor();
    descriptor.depthBufferBits = 0;
    target = RenderTexture::GetTemporary(descriptor);
    holdsTarget_ = true;
    RenderEffectToTarget(source, *target);
    // Released after drawing, because `source` may be this very texture.
    if (previous != nullptr)
        RenderTexture::ReleaseTemporary(previous);
    return *target;
}

void PostProcessingEffect::Release() {
    if (!holdsTarget_)
        return;
    RenderTexture::ReleaseTemporary(target);
    holdsTarget_ = false;
}

void PostProcessingEffect::RenderInto(RenderTexture& source, RenderTexture& destination) {
    if (material == nullptr)
        material = std::make_shared<engine::Material>(shader);
    RenderEffectToTarget(source, destination);
}

}  // namespace game
