#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilderFwd.h"

namespace game {

class PlayerController;

/// On the camera: follows the character's body over the ground, smoothed.
///
/// The camera looks down at `angle` degrees below the horizon (0 keeps the scene's rotation, which is
/// then never changed) from at least `height` above the floor, and keeps the character at the middle
/// of the view: it stands back from the character by the height over the tangent of the angle. With a
/// `viewRadius` it climbs higher where the screen is narrow, so that at least that much floor shows
/// around the character across the screen's shorter side, in portrait and in landscape alike. With an
/// `arenaHalfSize` the view is held inside the arena: the camera comes no higher than the arena fills
/// the view (on a long screen it frames the arena's depth, on a wide one its width), and near a wall it
/// stops following across it, so that no background shows beyond the walls.
class CameraFollow : public engine::Component {
public:
    engine::Ref<PlayerController> player;
    float height = 11.0f;
    float smoothTime = 0.0f;
    /// Degrees below the horizon that the camera looks; 0 keeps the scene's rotation and the camera
    /// straight over the character.
    float angle = 0.0f;
    /// Floor distance, in units, kept in view on every side of the character; 0 keeps `height`.
    float viewRadius = 0.0f;
    /// Half the arena's extent on x and z around the world origin, to the walls' outer faces; 0 on an
    /// axis follows across it freely.
    glm::vec2 arenaHalfSize{0.0f};
    /// Share of the screen's height that the HUD covers at the top: the arena is held inside the view
    /// below it, so the character at the far wall is not under the HUD.
    float topInset = 0.0f;

    /// Where the camera heads for when the character stands at `at`, on a screen of `aspect` (width over
    /// height): the smoothing's target.
    glm::vec3 Target(glm::vec3 at, float aspect) const;

    static void Describe(engine::TypeBuilder<CameraFollow>& type);

protected:
    void Start() override;
    void LateUpdate() override;

private:
    glm::vec3 smoothV{0.0f};
};

}  // namespace game
