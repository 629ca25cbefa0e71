/*
 * Scales the rate by the frame's time, so the default 90 degrees per second completes a turn in
 * four seconds.
 */
#include "game/sample/Spinner.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeBuilder.h"

namespace game {

void Spinner::Describe(engine::TypeBuilder<Spinner>& type) {
    type.Field("degreesPerSecond", &Spinner::degreesPerSecond);
}

void Spinner::Update() {
    GetTransform().Rotate(degreesPerSecond * engine::Time::DeltaTime());
}

}  // namespace game
