#pragma once

#include <memory>

#include "engine/core/DataAsset.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"

namespace game {

/// One image effect of a camera's chain: a data asset (effects/<Name>.json) that holds a shader,
/// makes its material on the first Render, draws its input into a temporary render texture of the
/// same size and format and keeps that texture until Release gives it back to the pool. The texture
/// has no depth buffer (a full-screen pass needs none), so that it is the same kind as the FXAA
/// pass's own and the pool lends one texture to both in turn.
class PostProcessingEffect : public engine::DataAsset {
public:
    std::shared_ptr<engine::Shader> shader;
    /// Made from `shader` on the first Render.
    std::shared_ptr<engine::Material> material;
    /// The temporary texture of the last Render; the pointer stays after Release, as the texture
    /// goes back to the pool.
    engine::RenderTexture* target = nullptr;

    /// Renders `source` into a new temporary texture and returns it. An effect that still holds a
    /// texture from earlier in the frame (it is listed twice in a chain) gives that one back once it
    /// has been read, so none is lost.
    virtual engine::RenderTexture& Render(engine::RenderTexture& source);
    /// Gives `target` back to the pool of temporary render textures, once.
    virtual void Release();
    /// Draws `source` straight into `destination` (the last effect of a chain draws the screen so),
    /// making the material first when needed; `target` is left as it is.
    void RenderInto(engine::RenderTexture& source, engine::RenderTexture& destination);
    /// False when the effect, as it is set now, would give back its input unchanged: a chain skips it.
    virtual bool ChangesImage() const { return true; }

    template <class C>
    static void DescribeFields(engine::TypeBuilder<C>& type);

protected:
    /// Draws `source` into `target` with the effect's material.
    virtual void RenderEffectToTarget(engine::RenderTexture& source, engine::RenderTexture& target) = 0;

private:
    bool holdsTarget_ = false;
};

}  // namespace game
