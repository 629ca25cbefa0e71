#pragma once

namespace engine {

/// Registers the physics components with their inspector fields: Rigidbody, BoxCollider, SphereCollider,
/// CapsuleCollider, MeshCollider, HingeJoint and CharacterJoint.
void RegisterPhysicsTypes();

}  // namespace engine
