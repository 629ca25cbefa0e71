#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {
class Animator;
}

namespace game {

class GameManager;
class MovementCtrl;

/// The run past the end of the track. Once the character has reached the end (the progress bar is
/// full) the fuse burns on by its own rule until the bomb goes off; meanwhile the character runs on
/// along the bonus bars at its steering's `speed`, whether the finger is held or not, and stops at
/// `stopAt` (short of the wall that closes the runway). A held finger still steers it and moves it
/// (the steering does), and this component moves it only in the frames in which nothing did: a lifted
/// finger, or a hold the steering lost while the finger stayed down. The tail is laid behind it as
/// while the screen is held (DataManager's held flag stays up), so that the fuse keeps burning along
/// it towards the character. The run camera's markers glide to where the camera frames the bars
/// ahead: `runSpot` to `runSpotPosition` and `lookPoint` to `lookPointPosition` (local positions)
/// over `cameraGlide` seconds.
///
/// Sits on the character, after its steering. Nothing of the fuse's rule, of the bars' reach test or
/// of the verdict changes: the run only decides where the character stands when the bomb goes off.
class BonusRun : public engine::Component {
public:
    engine::Ref<GameManager> manager;
    engine::Ref<MovementCtrl> steering;
    engine::Ref<engine::Animator> animator;
    /// The character runs on no further than this marker's world z.
    engine::Ref<engine::SceneObject> stopAt;
    engine::Ref<engine::SceneObject> runSpot;
    glm::vec3 runSpotPosition{0.0f};
    engine::Ref<engine::SceneObject> lookPoint;
    glm::vec3 lookPointPosition{0.0f};
    float cameraGlide = 1.0f;

    static void Describe(engine::TypeBuilder<BonusRun>& type);

    /// Past the end of the track, with the run not over.
    bool Running() const;

protected:
    void Update() override;
    void LateUpdate() override;

private:
    void Begin();

    bool begun = false;    // the markers were sent on their way
    bool autoRun = false;  // this component moved the character in the last late step
    bool stopped = false;  // the character stands at `stopAt`
    float lastZ = 0.0f;    // the character's z when the last late step ended
    float lastDeltaTime = 0.0f;
};

}  // namespace game
