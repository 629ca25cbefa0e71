/*
 * Passes the two strengths to the material and draws the source through it in one blit.
 */
#include "game/gpu/ScreenCol.h"

#include "engine/render/Graphics.h"
#include "game/gpu/PostProcessingEffectFields.h"

namespace game {

void ScreenCol::Describe(engine::TypeBuilder<ScreenCol>& type) {
    DescribeFields(type);
    type.Field("red", &ScreenCol::red).Field("greyScale", &ScreenCol::greyScale);
}

void ScreenCol::RenderEffectToTarget(engine::RenderTexture& source, engine::RenderTexture& destination) {
    // Written on every draw, so a changed strength shows in the next one.
    material->SetFloat("redStrength", red);
    material->SetFloat("greyscale", greyScale);
    engine::Graphics::Blit(source, &destination, *material);
}

}  // namespace game
