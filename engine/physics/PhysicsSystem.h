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
struct PhysicsWorld;
}

/// The physics world (one Bullet dynamics world) in the frame loop. Each fixed step, after the
/// components' physics steps:
///  1. colliders, rigid bodies and joints enabled, changed or moved since the last step are synced into
///     the world (a scene object moved by a value animation or a component is placed where it now is);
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
/// One physics system exists at a time; construct it with the engine, before or after loading a scene
/// (it adopts the enabled physics components of the active scene).
class PhysicsSystem final : public EngineSystem {
public:
    explicit PhysicsSystem(Engine& engine);
    ~PhysicsSystem() override;
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    /// The running physics system, or nullptr.
    static PhysicsSystem* Current();

    void BeginFrame() override;
    void PhysicsStep(float step) override;
    void SceneUnloading(Scene& scene) override;

    /// Wall-clock seconds that the physics steps of the last frame took (syncing and simulation, not the
    /// entry hooks of the game); for frame statistics only.
    double PhysicsTimeLastFrame() const { return lastFrameSeconds_; }
    /// Physics steps run since the system was made.
    uint64_t StepCount() const { return stepCount_; }
    int ColliderCount() const { return static_cast<int>(colliders_.size()); }
    int RigidbodyCount() const { return static_cast<int>(bodies_.size()); }
    /// Pairs of colliders touching after the last step.
    int TouchingPairCount() const;

    bool Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance,
                 uint32_t layerMask, QueryTriggerInteraction triggers);
    int OverlapSphere(glm::vec3 center, float radius, std::vector<Collider*>& out, uint32_t layerMask,
                      QueryTriggerInteraction triggers);

private:
    friend class Collider;
    friend class Rigidbody;
    friend class Joint;

    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body);
    void Add(Joint& joint);
    void Remove(Joint& joint);
    void Adopt(SceneObject& object);

    Rigidbody* FindBody(const Collider& collider) const;
    void Attach(Collider& collider, Rigidbody* body);
    void Detach(Collider& collider);
    void EnterOwnObject(Collider& collider);
    void LeaveOwnObject(Collider& collider);
    void BuildShape(Collider& collider);
    void RebuildBody(Rigidbody& body);
    void EnterBody(Rigidbody& body);
    void LeaveBody(Rigidbody& body);
    void DropJointsOf(Rigidbody& body);
    void BuildJoint(Joint& joint);
    void DropJoint(Joint& joint);
    void ForgetPairs(const Collider& collider);
    void WakeTouching(const void* collisionObject);

    /// Brings the world up to date with the components before a step (and before a query when components
    /// came or went since).
    void SyncStructure();
    bool ResizeInPlace(Collider& collider);
    void SyncStructureForQuery() {
        if (structureChanged_)
            SyncStructure();
    }
    void SyncPoses();
    void WriteBack();
    void CollectPairs();
    void DispatchEntries();
    void ApplySettingsVersion();

    std::unique_ptr<detail::PhysicsWorld> world_;
    Engine* engine_;
    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    std::vector<Joint*> joints_;
    std::vector<Rigidbody*> writeOrder_;
    uint64_t stepCount_ = 0;
    uint32_t settingsVersion_ = 0;
    double lastFrameSeconds_ = 0.0;
    bool unloading_ = false;
    bool structureChanged_ = true;  // components came, went or moved between bodies since the last sync  // a
                                    // scene is unloading: removals need not wake what they touched
};

}  // namespace engine
