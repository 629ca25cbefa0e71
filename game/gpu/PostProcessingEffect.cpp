/*
 * Runs one effect into a pooled texture and tracks with `holdsTarget_` whether that texture is
 * still owed to the pool, since `target` itself stays set after Release.
 */
#include "game/gpu/PostProcessingEffect.h"

using engine::RenderTexture;

RenderTexture& PostProcessingEffect::Render(RenderTexture& source) {
    if (material == nullptr)
        material = std::make_shared<engine::Material>(shader);
    RenderTexture* previous = holdsTarget_ ? target : nullptr;
    target = RenderTexture::GetTemporary(source.Descriptor());
    holdsTarget_ = true;
    RenderEffectToTarget(source, *target);
    // Released only after the draw, because `source` may be this very texture or one drawn from it
    // earlier in the chain.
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
