#include "game/gpu/PostProcessingManager.h"

#include <array>

#include "engine/core/TypeBuilder.h"
#include "engine/render/Graphics.h"
#include "engine/scene/DataAssetFieldTraits.h"

namespace game {

void PostProcessingManager::Describe(engine::TypeBuilder<PostProcessingManager>& type) {
    type.Field("effects", &PostProcessingManager::effects);
}

void PostProcessingManager::OnRenderImage(engine::RenderTexture& source, engine::RenderTexture& target) {
    // Effects that would give back their input unchanged (the colour effect at no red and no grey)
    // are skipped, and the last one that changes the image draws into the target itself. The first
    // frame runs them all, so that the driver has made what each way through the chain draws with
    // before play rather than in the frame of the first hit.
    const bool everyEffect = !ranEveryEffect_;
    ranEveryEffect_ = true;
    auto runs = [everyEffect](const std::shared_ptr<PostProcessingEffect>& effect) {
        return effect != nullptr && (everyEffect || effect->ChangesImage());
    };
    size_t last = effects.size();
    for (size_t i = 0; i < effects.size(); ++i) {
        if (runs(effects[i]))
            last = i;
    }
    engine::RenderTexture* current = &source;
    for (size_t i = 0; i < last; ++i) {
        if (runs(effects[i]))
            current = &effects[i]->Render(*current);
    }
    if (last < effects.size())
        effects[last]->RenderInto(*current, target);
    else
        engine::Graphics::Blit(*current, &target);
    for (const std::shared_ptr<PostProcessingEffect>& effect : effects) {
        if (effect != nullptr)
            effect->Release();
    }
    KeepTexturesWarm(source);
}

void PostProcessingManager::KeepTexturesWarm(const engine::RenderTexture& source) {
    // With every effect running, all but the last hold a texture at once, and an effect may take one
    // more of its own for a moment (the FXAA's luminance): as many as there are effects. Asking the
    // pool for that many each frame keeps them, so that the frame in which a skipped effect runs
    // again (the first hit's red flash) makes no texture.
    engine::RenderTextureDescriptor descriptor = source.Descriptor();
    descriptor.depthBufferBits = 0;
    std::array<engine::RenderTexture*, MaxWarmTextures> held{};
    size_t count = 0;
    for (const std::shared_ptr<PostProcessingEffect>& effect : effects) {
        if (effect != nullptr && count < held.size())
            held[count++] = engine::RenderTexture::GetTemporary(descriptor);
    }
    for (size_t i = 0; i < count; ++i)
        engine::RenderTexture::ReleaseTemporary(held[i]);
}

}  // namespace game
