/*
 * Plays the blasts as a timed sequence: ShowVFX starts Show, which copies the effect to one marker
 * after another.
 */
#include "game/runner/level/LevelEnd.h"

#include "engine/core/Instantiate.h"
#include "engine/core/TypeBuilder.h"

namespace game {

using namespace engine;

namespace {
constexpr float BlastScale = 2.5f;
constexpr float BlastInterval = 0.05f;
}  // namespace

void LevelEnd::Describe(TypeBuilder<LevelEnd>& type) {
    type.Field("pos", &LevelEnd::pos).Field("blastVFX", &LevelEnd::blastVFX);
}

Sequence LevelEnd::Show() {
    for (size_t i = 0; i < pos.size(); ++i) {
        SceneObject& blast =
            Instantiate(*blastVFX, pos[i]->GetTransform().Position(), blastVFX->GetTransform().Rotation());
        blast.GetTransform().SetLocalScale(glm::vec3(BlastScale));
        // The pause spreads the copies over time: three markers blast at about 0, 0.05 and 0.1 s.
        co_await Wait(BlastInterval);
    }
}

void LevelEnd::ShowVFX() {
    StartSequence(Show());
}

}  // namespace game
