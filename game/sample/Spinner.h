#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/TypeBuilderFwd.h"

namespace game {

/// Turns its object at a steady rate: the engine sample's simplest moving part.
class Spinner : public engine::Component {
public:
    glm::vec3 degreesPerSecond{0.0f, 90.0f, 0.0f};

    static void Describe(engine::TypeBuilder<Spinner>& type);

protected:
    void Update() override;
};

}  // namespace game
