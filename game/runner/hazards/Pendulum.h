#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Sequence.h"
#include "engine/core/TypeBuilderFwd.h"

/// Swings its object about the z axis between +`rotationValue` and -`rotationValue` degrees, each swing
/// over `rotationTime` seconds and followed by a pause of `rotationInterval`, without end. Woken by
/// the runner coming within `activateDistance` it swings first to +value for `left` (-value for
/// `right`); started in its start step (a distance of 0 or less) it first swings to the upright
/// rotation, then to the far side and back. The swing targets have x and y at 0, so a pendulum stands
/// in the level's own frame, not tilted by its rotation in the scene file.
class Pendulum : public engine::Component {
public:
    enum class direction : int32_t { left = 0, right = 1 };

    float activateDistance = 8.0f;
    direction rotateDirection = direction::left;
    float rotationTime = 0.5f;
    float rotationInterval = 0.2f;
    /// Degrees either side of upright.
    float rotationValue = 40.0f;

    static void Describe(engine::TypeBuilder<Pendulum>& type);

    bool IsActive() const { return isRotate; }

protected:
    void Start() override;
    void Update() override;

private:
    engine::Sequence Swing();

    engine::Ref<engine::SceneObject> player;
    bool isRotate = false;
    glm::vec3 PnedulumValue{0.0f};  // Euler angles of the next swing's target
};

template <>
struct engine::EnumFieldRange<Pendulum::direction> {
    static constexpr int64_t Count = 2;
};
