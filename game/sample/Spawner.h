#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilderFwd.h"

namespace game {

/// Drops a copy of a template every `interval` seconds along a line, `count` times, each copy living
/// `lifetime` seconds: exercises templates, timed sequences and deferred destruction.
class Spawner : public engine::Component {
public:
    engine::Ref<engine::SceneObject> itemTemplate;
    float interval = 0.5f;
    int count = 10;
    float lifetime = 3.0f;
    glm::vec3 step{0.0f, 0.0f, 1.0f};
    int spawned = 0;

    static void Describe(engine::TypeBuilder<Spawner>& type);

protected:
    void Start() override;

private:
    engine::Sequence SpawnAll();
    engine::Sequence Expire(engine::Ref<engine::SceneObject> item);
};

}  // namespace game
