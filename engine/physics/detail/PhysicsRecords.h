#pragma once

#ifndef FUSE_ENGINE_INTERNALS
#error "an engine internal: include the public headers of engine/include/engine/ instead"
#endif

#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/RigidbodyConstraints.h"

namespace engine {
class Collider;
class Joint;
class Rigidbody;
}  // namespace engine

namespace engine::detail {

struct BodyRecord;

inline uint64_t KeyOf(ObjectId id) {
    return (static_cast<uint64_t>(id.slot) << 32) | id.generation;
}
inline ObjectId IdOf(uint64_t key) {
    return {static_cast<uint32_t>(key >> 32), static_cast<uint32_t>(key & 0xFFFFFFFFu)};
}

/// The one test of "did this transform move since I last looked" that the physics layer uses: true when
/// the world placement may have changed since `seen` was taken, and `seen` takes the new count.
inline bool TakeChange(const Transform& transform, uint64_t& seen) {
    const uint64_t now = transform.ChangeCount();
    if (now == seen)
        return false;
    seen = now;
    return true;
}

/// What the physics layer keeps of a collider, from the first time it is enabled until it is
/// destroyed; `active` while it is in the world.
struct ColliderRecord {
    Collider* collider = nullptr;
    ObjectId id;
    bool active = false;
    BodyRecord* body = nullptr;                 // the attached rigid body in the world, or null
    int childIndex = -1;                        // place in the body's compound shape, or -1
    std::unique_ptr<btCollisionShape> shape;    // built for the scale and values below
    std::unique_ptr<btCollisionObject> object;  // its own object when it is not part of a body's shape
    bool ownInWorld = false;
    glm::vec4 builtParameters{0.0f};
    glm::vec3 builtCenter{0.0f};
    glm::vec3 builtScale{0.0f};
    bool builtTrigger = false;
    int builtLayer = 0;
    glm::vec3 syncedPosition{0.0f};  // the own object's pose as last given to the world
    glm::quat syncedRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 relativePosition{0.0f};  // placement in the body's frame, as last built
    glm::quat relativeRotation{1.0f, 0.0f, 0.0f, 0.0f};
    uint64_t poseSeen = 0;       // transform change count when the pose was last synced
    uint64_t structureSeen = 0;  // ... when its scale and its rigid body were last checked
};

/// The settings of a rigid body as last given to Bullet.
struct AppliedSettings {
    float mass = -1.0f;
    float drag = -1.0f;
    float angularDrag = -1.0f;
    bool useGravity = true;
    bool isKinematic = false;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
};

/// What the physics layer keeps of a rigid body, from the first time it is enabled or used until it is
/// destroyed; `active` while it takes part in the world.
struct BodyRecord {
    BodyRecord();

    Rigidbody* body = nullptr;
    ObjectId id;
    bool active = false;
    std::unique_ptr<btRigidBody> rigid;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderRecord*> colliders;  // attached colliders, in the world
    // The body's frame relative to the scene object (unrotated by it, in world units): at the centre of
    // mass of a shape of several colliders, or at the one collider's centre and turned with it.
    glm::vec3 frameOffset{0.0f};
    glm::quat frameTurn{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localInertia{1.0f};
    AppliedSettings applied;
    bool inWorld = false;
    bool shapeDirty = true;
    bool reenter = false;
    bool hasMovePosition = false;
    bool hasMoveRotation = false;
    glm::vec3 movePosition{0.0f};
    glm::quat moveRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 syncedPosition{0.0f};  // the scene object's pose as the body last wrote or read it
    glm::quat syncedRotation{1.0f, 0.0f, 0.0f, 0.0f};
    uint64_t poseSeen = 0;  // transform change count when the pose was last synced
    int depth = 0;

    /// The Bullet body's frame (at the centre of mass, along its shape) from the scene object's pose, and
    /// back.
    glm::vec3 BodyPosition(glm::vec3 position, glm::quat rotation) const {
        return position + rotation * frameOffset;
    }
    glm::quat BodyRotation(glm::quat rotation) const { return glm::normalize(rotation * frameTurn); }
    glm::quat ObjectRotation(glm::quat bodyRotation) const {
        return glm::normalize(bodyRotation * glm::inverse(frameTurn));
    }
    glm::vec3 ObjectPosition(glm::vec3 bodyPosition, glm::quat objectRotation) const {
        return bodyPosition - objectRotation * frameOffset;
    }
};

/// What the physics layer keeps of a joint until it is destroyed.
struct JointRecord {
    Joint* joint = nullptr;
    ObjectId id;
    bool active = false;
    std::unique_ptr<btTypedConstraint> constraint;
    BodyRecord* builtA = nullptr;
    BodyRecord* builtB = nullptr;
    // The joint frame in the connected body's frame (or the world's) when the joint was first made.
    bool restKnown = false;
    ObjectId restBody;
    glm::vec3 restPosition{0.0f};
    glm::quat restRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace engine::detail
