#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilderFwd.h"

namespace game {

/// What MoveForward, Backward, MoveLeft and MoveRight share: once the runner is near, the object
/// slides `moveDistance` along one direction over `moveSpeed` seconds, as one value animation. With an
/// `activateDistance` of 0 or less it makes the same move in its first frame step. It moves once: it
/// never re-arms, and the object rests at the end point.
class TimedSlide : public engine::Component {
public:
    float activateDistance = 8.0f;
    /// The duration of the move in seconds (the scene files call it a speed).
    float moveSpeed = 0.5f;
    float moveDistance = 3.0f;

    bool IsMovingStarted() const { return isMovingStarted; }

protected:
    /// `direction`: the unit direction of the slide in world space.
    explicit TimedSlide(glm::vec3 direction) : direction_(direction) {}

    /// The fields of a slide, for the Describe of each kind.
    template <class C>
    static void DescribeSlide(engine::TypeBuilder<C>& type) {
        type.Field("activateDistance", &TimedSlide::activateDistance)
            .Field("moveSpeed", &TimedSlide::moveSpeed)
            .Field("moveDistance", &TimedSlide::moveDistance)
            .State("isMovingStarted", &TimedSlide::isMovingStarted)
            .State("player", &TimedSlide::player);
    }

    void Start() override;
    void Update() override;

    /// Whether the runner is near enough to start the slide, asked in every frame step while it waits
    /// with a positive `activateDistance`: within `activateDistance` of the object, unless a kind
    /// measures otherwise (and logs what it measured).
    virtual bool RunnerIsNear();

    engine::Ref<engine::SceneObject> player;

private:
    bool isMovingStarted = false;
    glm::vec3 direction_;
};

}  // namespace game
