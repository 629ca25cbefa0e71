#pragma once

#include <array>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/ui/RectTransform.h"

namespace engine {
class Camera;
}

namespace game {

/// On the arena's canvas: a marker at the screen's edge for every ghost that is still off-screen, in
/// the direction of the ghost from the middle of the screen, so that a ghost is seen coming before it
/// is in view. A marker's first child, its pupil, looks towards the ghost.
///
/// The markers are the canvas's own objects (`markers`), shown and placed each frame and hidden when
/// unused; ghosts beyond their number go unmarked. A ghost counts as on screen when its position
/// projects inside the screen, `margin` pixels in from its edges (`topInset` of the height from the
/// top, where the HUD is). Ghosts being eaten are not marked.
class GhostMarkers : public engine::Component {
public:
    /// The camera whose view decides what is on screen (it need not be drawing).
    engine::Ref<engine::Camera> camera;
    std::vector<engine::Ref<engine::RectTransform>> markers;
    /// Canvas units between the screen's edge and a marker's centre.
    float margin = 40.0f;
    /// Share of the screen's height, from the top, that the HUD covers.
    float topInset = 0.0f;

    /// Whether the ghost object `id` was on screen, or marked, in the latest frame step.
    bool Shows(engine::ObjectId id) const;
    int MarkedCount() const { return marked_; }

    static void Describe(engine::TypeBuilder<GhostMarkers>& type);

protected:
    void LateUpdate() override;

private:
    static constexpr size_t MaxShown = 32;

    std::array<engine::ObjectId, MaxShown> shown_{};
    size_t shownCount_ = 0;
    int marked_ = 0;
};

}  // namespace game
