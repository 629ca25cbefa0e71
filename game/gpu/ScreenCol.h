#pragma once

#include "engine/core/TypeBuilderFwd.h"
#include "game/gpu/PostProcessingEffect.h"

namespace game {

/// A full-screen red tint and greyscale. The arena character writes both strengths: the tint flashes
/// when a ghost hits it, the greyscale rises when it has no lives left. With both at 0 the image
/// passes unchanged.
class ScreenCol : public PostProcessingEffect {
public:
    /// Red tint, 0 to 1: "redStrength".
    float red = 0.0f;
    /// Greyscale amount, 0 to 1: "greyscale".
    float greyScale = 0.0f;

    static void Describe(engine::TypeBuilder<ScreenCol>& type);

    /// With no red and no grey the image passes unchanged, and the chain skips the effect.
    bool ChangesImage() const override { return red > 0.0f || greyScale > 0.0f; }

protected:
    void RenderEffectToTarget(engine::RenderTexture& source, engine::RenderTexture& destination) override;
};

}  // namespace game
