#pragma once

#include <cstdint>

#include "engine/core/TypeBuilderFwd.h"
#include "game/gpu/PostProcessingEffect.h"

namespace game {

/// Fast approximate anti-aliasing in two passes of the "FXAA" shader: pass 0 writes each pixel's
/// luminance into alpha, pass 1 blends across the edges it finds. Pixels whose local contrast is below
/// `contrastThreshold`, or below `relativeThreshold` times the brightest neighbour, are left as they are.
class FXAAEffect : public PostProcessingEffect {
public:
    /// Where the FXAA pass reads luminance.
    enum class LuminanceMode : int32_t {
        Calculate = 0,  // the luminance pass computes it into alpha
        Alpha = 1,      // the input already holds it in alpha
        Green = 2,      // the green channel stands in for it
    };

    static constexpr int luminancePass = 0;
    static constexpr int fxaaPass = 1;

    LuminanceMode luminanceSource = LuminanceMode::Calculate;
    float contrastThreshold = 0.0312f;
    float relativeThreshold = 0.063f;
    /// 0 to 1.
    float subpixelBlending = 1.0f;
    bool lowQuality = false;
    bool gammaBlending = false;

    static void Describe(engine::TypeBuilder<FXAAEffect>& type);

protected:
    void RenderEffectToTarget(engine::RenderTexture& source, engine::RenderTexture& destination) override;
};

}  // namespace game

template <>
struct engine::EnumFieldRange<game::FXAAEffect::LuminanceMode> {
    static constexpr int64_t Count = 3;
};
