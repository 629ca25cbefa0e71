/*
 * Threads a camera's frame through a list of effects by passing on a reference to the latest
 * output, starting with the source itself.
 */
#include "game/gpu/PostProcessingManager.h"

#include "engine/core/TypeRegistry.h"
#include "engine/render/Graphics.h"
#include "engine/scene/DataAssetFieldTraits.h"

void PostProcessingManager::Describe(engine::TypeBuilder<PostProcessingManager>& type) {
    type.Field("effects", &PostProcessingManager::effects);
}

void PostProcessingManager::OnRenderImage(engine::RenderTexture& source, engine::RenderTexture& target) {
    engine::RenderTexture* current = &source;
    for (const std::shared_ptr<PostProcessingEffect>& effect : effects) {
        if (effect != nullptr)
            current = &effect->Render(*current);
    }
    // The copy must come before the releases below: `current` usually refers to a texture that the
    // last effect still holds.
    engine::Graphics::Blit(*current, &target);
    for (const std::shared_ptr<PostProcessingEffect>& effect : effects) {
        if (effect != nullptr)
            effect->Release();
    }
}
