#pragma once

#include <memory>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class btRigidBody;
class btTransform;
class btTypedConstraint;

namespace engine {

class Rigidbody;
template <class C>
class TypeBuilder;

/// Holds the rigid body on its own scene object to `connectedBody` (or to a fixed point of the world
/// when that is empty) at `anchor`. The joint takes the two bodies' placement at the moment it is made
/// (when both are in the world) as its rest pose, so a ragdoll is built in its rest pose in scene data.
class Joint : public Component {
public:
    Joint();
    ~Joint() override;

    Ref<Rigidbody> connectedBody;
    /// The joint's position in the scene object's local space.
    glm::vec3 anchor{0.0f};
    /// The main axis in the scene object's local space: the hinge axis, or the twist axis.
    glm::vec3 axis{1.0f, 0.0f, 0.0f};
    /// Whether the two bodies still collide with each other.
    bool enableCollision = false;

    static void Describe(TypeBuilder<Joint>& type);

    /// The Bullet constraint between `a` and `b`, with the joint frames in each body's own frame: the
    /// frame's x axis is `axis` and its y axis the second axis that `SecondAxis` gives. The physics layer
    /// calls this when both bodies are in the world.
    virtual std::unique_ptr<btTypedConstraint> BuildConstraint(btRigidBody& a, btRigidBody& b,
                                                               const btTransform& frameA,
                                                               const btTransform& frameB) const = 0;
    /// The second axis of the joint frame in local space (orthogonalised against `axis`).
    virtual glm::vec3 SecondAxis() const { return {0.0f, 1.0f, 0.0f}; }

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
