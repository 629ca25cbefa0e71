#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/TypeBuilderFwd.h"

namespace game {

/// A small effect of meshes that plays whenever its object becomes active: over `duration` seconds
/// every child flies out from the centre along its own offset (`spread` times its rest distance per
/// second), rises by `rise` per second, spins and shrinks to `endScale` of its size, and its colour
/// fades out when its material blends. Afterwards the object deactivates (a shared effect that is
/// replayed by switching it off and on) or, with `destroyWhenDone`, goes (a copy of a template); with
/// `loop` it plays again at once (a burning fuse's sparks).
class VfxBurst : public engine::Component {
public:
    float duration = 0.6f;
    float spread = 2.0f;
    float rise = 0.0f;
    /// Gravity on the pieces, in units per second squared (0: none).
    float gravity = 0.0f;
    float spin = 360.0f;
    float endScale = 0.1f;
    bool fade = true;
    bool destroyWhenDone = false;
    bool loop = false;

    static void Describe(engine::TypeBuilder<VfxBurst>& type);

    /// Seconds since the effect last began playing; the effect is over once it passes `duration`.
    float Elapsed() const { return elapsed; }

protected:
    void OnEnable() override;
    void Update() override;

private:
    struct Piece {
        glm::vec3 position{0.0f};
        glm::vec3 scale{1.0f};
        engine::Color color;  // the shared material's, which the fade starts from
    };
    void Pose(float t);
    Piece& RestOf(size_t i) { return i < InlinePieces ? inlineRest[i] : extraRest[i - InlinePieces]; }

    // Each child as the scene data placed it, taken when the effect first plays. The effects of the
    // level have up to 21 pieces: held inline, a copy made in a frame allocates nothing for them;
    // pieces beyond InlinePieces go to a list (allocated once, at that first play).
    static constexpr size_t InlinePieces = 32;
    std::array<Piece, InlinePieces> inlineRest;
    std::vector<Piece> extraRest;
    size_t restCount = 0;
    bool restTaken = false;
    float elapsed = 0.0f;
};

}  // namespace game
