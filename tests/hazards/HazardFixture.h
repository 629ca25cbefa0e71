#pragma once

#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Mathf.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "tests/support/EngineFixture.h"

namespace hazard_testing {

/// A runner named "Player" far down the track and one hazard object at the origin, stepped at a fixed
/// 0.02 s so that leg times fall on whole frames.
class HazardFixture : public testing_support::EngineFixture {
public:
    /// For the tables of hazard makers.
    engine::SceneObject& MakeObject(const std::string& name) { return Make(name); }

protected:
    static constexpr float Step = 0.02f;

    engine::AnimationSystem& animations = *context.Animations();
    engine::SceneObject* player = nullptr;
    engine::SceneObject* hazard = nullptr;

    HazardFixture() : EngineFixture(testing_support::Only({.animations = true})) {
        frameTime = Step;
        player = &Make("Player");
        player->SetTag("Player");
        player->GetTransform().SetPosition({0.0f, 0.0f, -100.0f});
        hazard = &Make("Hazard");
    }

    engine::Transform& Self() { return hazard->GetTransform(); }
    void PlacePlayer(glm::vec3 position) { player->GetTransform().SetPosition(position); }

    static double Clock() { return engine::Time::GameClock(); }
    /// Degrees between the hazard's rotation and the rotation of Euler angles `degrees`.
    float DegreesFrom(glm::vec3 degrees) {
        return engine::Mathf::Angle(Self().Rotation(), engine::Mathf::EulerToQuat(degrees));
    }
};

}  // namespace hazard_testing
