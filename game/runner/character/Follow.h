#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilderFwd.h"

namespace game {

/// One segment of a fuse rope: keeps the offset it had from the segment before it when it started,
/// closing the gap quickly while the screen is held and at a third of that rate while it is not, and
/// turns to face the segment it follows. Tracks the primary button itself rather than the shared held
/// flag, so that a segment reacts in the very frame of the press.
class Follow : public engine::Component {
public:
    /// The previous segment; for the first segment of a rope a scene value.
    engine::Ref<engine::Transform> followTo;
    /// Fraction of the gap closed per second while held.
    float followSpeed = 4.0f;

private:
    glm::vec3 offset{0.0f};

public:
    float gap = 0.0f;
    /// Place in the chain; the rope relies on it equalling the list position when it cuts.
    int32_t index = 0;

private:
    bool isMouseDown = false;

public:
    glm::vec3 velocity{1.0f, 1.0f, 1.0f};
    float distanceDamp = 0.1f;

    static void Describe(engine::TypeBuilder<Follow>& type);

protected:
    void Start() override;
    void Update() override;
};

}  // namespace game
