/*
 * Copies the effect's settings to its material, then draws the source to the destination through
 * one or two shader passes. The luminance source decides the route: Calculate goes through a
 * temporary texture, while Alpha and Green run the FXAA pass directly on the source.
 */
#include "game/gpu/FXAAEffect.h"

#include "engine/render/Graphics.h"
#include "game/gpu/PostProcessingEffectFields.h"

namespace game {

using engine::RenderTexture;

void FXAAEffect::Describe(engine::TypeBuilder<FXAAEffect>& type) {
    DescribeFields(type);
    type.Field("luminanceSource", &FXAAEffect::luminanceSource)
        .Field("contrastThreshold", &FXAAEffect::contrastThreshold)
        .Field("relativeThreshold", &FXAAEffect::relativeThreshold)
        .Field("subpixelBlending", &FXAAEffect::subpixelBlending)
        .Field("lowQuality", &FXAAEffect::lowQuality)
        .Field("gammaBlending", &FXAAEffect::gammaBlending);
}

namespace {
// Keywords stay set on the material between draws, so a setting that is off must be disabled
// explicitly.
void SetKeyword(engine::Material& material, const char* keyword, bool enabled) {
    if (enabled)
        material.EnableKeyword(keyword);
    else
        material.DisableKeyword(keyword);
}
}  // namespace

void FXAAEffect::RenderEffectToTarget(RenderTexture& source, RenderTexture& destination) {
    material->SetFloat("_ContrastThreshold", contrastThreshold);
    material->SetFloat("_RelativeThreshold", relativeThreshold);
    material->SetFloat("_SubpixelBlending", subpixelBlending);
    SetKeyword(*material, "LOW_QUALITY", lowQuality);
    SetKeyword(*material, "GAMMA_BLENDING", gammaBlending);

    if (luminanceSource == LuminanceMode::Calculate) {
        // An earlier draw in Green mode may have left this on, and the computed luminance is in
        // alpha.
        material->DisableKeyword("LUMINANCE_GREEN");
        RenderTexture* luminance =
            RenderTexture::GetTemporary(source.Width(), source.Height(), 0, source.Format());
        engine::Graphics::Blit(source, luminance, *material, luminancePass);
        engine::Graphics::Blit(*luminance, &destination, *material, fxaaPass);
        // Released only after the second blit has read it.
        RenderTexture::ReleaseTemporary(luminance);
    } else {
        // Alpha mode turns the keyword off.
        SetKeyword(*material, "LUMINANCE_GREEN", luminanceSource == LuminanceMode::Green);
        engine::Graphics::Blit(source, &destination, *material, fxaaPass);
    }
}

}  // namespace game
