#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/QueryTriggerInteraction.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;
struct Ray;

/// The queries of the physics world and its settings, which the current engine context keeps: gravity
/// and the layer collision matrix. Queries see the colliders as the last physics step left them (colliders
/// moved since then are synced at the start of the next step); without a running PhysicsSystem they find
/// nothing.
class Physics {
public:
    static constexpr int LayerCount = 32;
    static constexpr uint32_t AllLayers = 0xFFFFFFFFu;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    /// The first collider on the ray from `origin` along `direction` (any length, normalised here)
    /// within `maxDistance`, on a layer of `layerMask`. Trigger volumes count only with
    /// QueryTriggerInteraction::Collide. A ray that starts inside a collider does not hit that collider.
    static bool Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance = Infinity,
                        uint32_t layerMask = AllLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity,
                        uint32_t layerMask = AllLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);

    /// Replaces `out` with every collider on a layer of `layerMask` that touches or lies inside the
    /// sphere (an exact test on the colliders' shapes), and returns their number. The pointers are valid
    /// until objects are next destroyed.
    static int OverlapSphere(glm::vec3 center, float radius, std::vector<Collider*>& out,
                             uint32_t layerMask = AllLayers,
                             QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);

    /// Whether colliders on layers a and b collide and report entries to each other (all pairs do
    /// until told otherwise). Changes apply from the next physics step.
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
    /// Every pair of layers collides again.
    static void ResetLayerCollisions();
    /// The layers that layer `layer` collides with, as a mask.
    static uint32_t LayerCollisionMask(int layer);

    /// The world's gravity, (0, -9.81, 0) unless set.
    static glm::vec3 Gravity();
    static void SetGravity(glm::vec3 gravity);

    /// Counts changes of the gravity and the layer matrix, so that the world sees when to refilter.
    static uint32_t SettingsVersion();
};

}  // namespace engine
