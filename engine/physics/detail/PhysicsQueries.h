#pragma once

#ifndef FUSE_ENGINE_INTERNALS
#error "an engine internal: include the public headers of engine/include/engine/ instead"
#endif

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/QueryTriggerInteraction.h"

class btCollisionObject;

namespace engine {
class Collider;
struct RaycastHit;
}  // namespace engine

namespace engine::detail {

struct PhysicsWorld;

/// Ray casts and sphere overlaps on the world as the last sync left it.
class PhysicsQueries {
public:
    explicit PhysicsQueries(PhysicsWorld& world);

    bool Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance,
                 uint32_t layerMask, QueryTriggerInteraction triggers);
    int OverlapSphere(glm::vec3 center, float radius, std::vector<Collider*>& out, uint32_t layerMask,
                      QueryTriggerInteraction triggers);

private:
    PhysicsWorld& world_;
    std::vector<const btCollisionObject*> candidates_;
};

}  // namespace engine::detail
