#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/EngineSystem.h"
#include "engine/physics/QueryTriggerInteraction.h"

namespace engine {

class Collider;
class Engine;
class Joint;
class Rigidbody;
struct RaycastHit;

namespace detail {
class BodyStore;
class ContactTracker;
class JointStore;
class PhysicsQueries;
class PoseSync;
struct PhysicsWorld;
}  // namespace detail

/// The physics world (one Bullet dynamics world) in the frame loop. Each fixed step, after the
/// components' physics steps:
///  1. colliders, rigid bodies and joints enabled, changed or moved since the last step are synced into
///     the world (a scene object moved by a value animation or a component is placed where it now is;
///     a collider re-parented under another rigid body moves with that one). Only objects whose
///     transform changed since their last sync are looked at (Transform::ChangeCount);
///  2. the world advances by one step;
///  3. rigid bodies write their poses to their scene objects (parents before children);
///  4. collider pairs that began to touch in this step are collected (once per pair until it has
///     separated; a pair with a trigger gives trigger entries, any other collision entries), then
///     dispatched on the main thread to every component of each collider's object, and of its rigid
///     body's object when that is a parent. Entries may destroy or deactivate objects.
/// Destroying or deactivating an object removes its colliders and their pairs.
///
/// Pairs considered: on layers that collide (Physics::IgnoreLayerCollision), and with a dynamic body or
/// a trigger on one side; two static colliders report a trigger entry when either is a trigger.
///
/// The system owns everything Bullet holds for the components, in records keyed by component id (the
/// components keep none): detail/BodyStore (colliders, rigid bodies, shapes and mass), detail/JointStore,
/// detail/ContactTracker (pairs and entries), detail/PoseSync (poses in and out), detail/PhysicsQueries,
/// over detail/PhysicsWorld (the Bullet world). Not thread-safe: main thread only.
///
/// The engine context makes it and joins it to the frame loop; made after a scene was loaded, it adopts
/// the enabled physics components of the active scene.
class PhysicsSystem final : public EngineSystem {
public:
    explicit PhysicsSystem(Engine& engine);
    ~PhysicsSystem() override;
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    /// The current engine context's physics system, or nullptr.
    static PhysicsSystem* Current();

    void BeginFrame() override;
    void PhysicsStep(float step) override;
    void SceneUnloading(Scene& scene) override;

    /// Wall-clock seconds that the physics steps of the last frame took (syncing and simulation, not the
    /// entry hooks of the game); for frame statistics only.
    double PhysicsTimeLastFrame() const { return lastFrameSeconds_; }
    /// Physics steps run since the system was made.
    uint64_t StepCount() const;
    int ColliderCount() const;
    int RigidbodyCount() const;
    /// Pairs of colliders touching after the last step.
    int TouchingPairCount() const;

    bool Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance,
                 uint32_t layerMask, QueryTriggerInteraction triggers);
    int OverlapSphere(glm::vec3 center, float radius, std::vector<Collider*>& out, uint32_t layerMask,
                      QueryTriggerInteraction triggers);

    /// Components enter and leave the world from their enable and disable steps, and drop their records
    /// when destroyed. For the physics components only.
    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Forget(const Collider& collider);
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body);
    void Forget(const Rigidbody& body);
    void Add(Joint& joint);
    void Remove(Joint& joint);
    void Forget(const Joint& joint);

    /// The records of colliders and rigid bodies, for the physics components' own operations.
    detail::BodyStore& Bodies() { return *bodies_; }

private:
    void Adopt(SceneObject& object);
    /// Brings the world up to date with the components before a step (and before a query when components
    /// came or went since).
    void SyncStructure();
    void SyncStructureForQuery();

    // Declared in the order they depend on each other; destroyed the other way round.
    std::unique_ptr<detail::PhysicsWorld> world_;
    std::unique_ptr<detail::ContactTracker> contacts_;
    std::unique_ptr<detail::JointStore> joints_;
    std::unique_ptr<detail::BodyStore> bodies_;
    std::unique_ptr<detail::PoseSync> poses_;
    std::unique_ptr<detail::PhysicsQueries> queries_;
    Engine* engine_;
    uint32_t settingsVersion_ = 0;
    double lastFrameSeconds_ = 0.0;
};

}  // namespace engine
