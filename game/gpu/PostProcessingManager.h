#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/TypeBuilderFwd.h"
#include "game/gpu/PostProcessingEffect.h"

namespace game {

/// On a camera: its rendered frame goes through `effects` first to last, each taking the previous
/// one's output, and the last one draws into the hook's target (the screen, when the chain is the
/// camera's last hook) rather than into a texture copied there. Empty entries, and effects that as
/// set would change nothing (ChangesImage), are skipped; with no effect left the frame is copied as
/// it is. Every intermediate texture is back in the pool when the hook ends, so the chain makes no
/// GPU memory in steady state.
class PostProcessingManager : public engine::Component {
public:
    std::vector<std::shared_ptr<PostProcessingEffect>> effects;

    static void Describe(engine::TypeBuilder<PostProcessingManager>& type);

protected:
    void OnRenderImage(engine::RenderTexture& source, engine::RenderTexture& target) override;

private:
    static constexpr size_t MaxWarmTextures = 8;
    void KeepTexturesWarm(const engine::RenderTexture& source);

    bool ranEveryEffect_ = false;
};

}  // namespace game
