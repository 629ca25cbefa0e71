#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/RigidbodyConstraints.h"

namespace engine {

template <class C>
class TypeBuilder;

/// Puts its scene object under the physics world's control. The colliders on the object and on its
/// children (down to children with rigid bodies of their own) make its shape; their volumes place its
/// centre of mass. After each physics step the scene object takes the body's pose; a scene object that
/// something else moved is put where it now is at the start of the next step (a teleport).
///
/// A kinematic body is moved only by MovePosition / MoveRotation (driven over the next step, so that it
/// pushes what it meets) or by its transform; forces do not act on it.
///
/// The settings are inspector fields and may be changed at any time: the body applies them before any
/// operation below and at the start of each physics step.
///
/// The simulation state (velocities, pending moves) is kept by the running PhysicsSystem, from the
/// body's first use until it is destroyed, and survives disabling. Without a physics system a body
/// reads no velocity and forces and moves do nothing. Main thread only.
class Rigidbody final : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass = 1.0f;
    /// Linear and angular damping per second: each step keeps 1 / (1 + drag × step) of the velocity.
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    /// Per-axis locks in world axes. Setting None releases them all at once.
    RigidbodyConstraints constraints = RigidbodyConstraints::None;

    glm::vec3 Velocity() const;
    void SetVelocity(glm::vec3 velocity);
    /// Radians per second about the world axes.
    glm::vec3 AngularVelocity() const;
    void SetAngularVelocity(glm::vec3 angularVelocity);

    /// The body's pose: its scene object's world position and rotation as the simulation has them.
    glm::vec3 Position() const;
    glm::quat Rotation() const;
    /// Put the body there at once (and its scene object with it), keeping its velocity.
    void SetPosition(glm::vec3 position);
    void SetRotation(glm::quat rotation);
    /// Move there during the next physics step: a kinematic body is driven (it reaches the target at the
    /// end of the step, with the velocity that takes), a dynamic one is placed there at the step's start.
    void MovePosition(glm::vec3 position);
    void MoveRotation(glm::quat rotation);

    void AddForce(glm::vec3 force, ForceMode mode = ForceMode::Force);
    /// Acts at a world point: a velocity change there changes the velocity by `force` and the angular
    /// velocity by (point − centre of mass) × `force`; the other modes act as forces at that point do.
    void AddForceAtPosition(glm::vec3 force, glm::vec3 position, ForceMode mode = ForceMode::Force);
    /// A torque (Force, Impulse: through the inertia) or an angular acceleration / velocity change.
    void AddTorque(glm::vec3 torque, ForceMode mode = ForceMode::Force);

    glm::vec3 WorldCenterOfMass() const;
    bool IsSleeping() const;
    void WakeUp();

    static void Describe(TypeBuilder<Rigidbody>& type);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
