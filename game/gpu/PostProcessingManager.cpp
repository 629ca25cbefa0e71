#include "game/gpu/PostProcessingManager.h"

#include "engine/core/TypeRegistry.h"
#include "engine/render/Graphics.h"
#include "engine/scene/DataAssetFieldTraits.h"

void PostProcessingManager::Describe(engine::TypeBuilder<PostProcessingManager>& type) {
    type.Field("effects", &PostProcessingManager::effects);
}

void PostProcessingManager::OnRenderImage(engine::RenderTexture& source, engine::RenderTexture& target) {
    // Effects that would give back their input unchanged (the colour effect at no red and no grey)
    // are skipped, and the last one that changes the image draws into the target itself.
    size_t last = effects.size();
    for (size_t i = 0; i < effects.size(); ++i) {
        if (effects[i] != nullptr && effects[i]->ChangesImage())
            last = i;
    }
    engine::RenderTexture* current = &source;
    for (size_t i = 0; i < last; ++i) {
        if (effects[i] != nullptr && effects[i]->ChangesImage())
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
}
