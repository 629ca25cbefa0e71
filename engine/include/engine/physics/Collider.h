#pragma once

#include <memory>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

class btCollisionShape;

namespace engine {

class Rigidbody;
template <class C>
class TypeBuilder;

/// The shape of a scene object for the physics world. A collider moves with the nearest enabled rigid
/// body on its own object or a parent (its attached rigid body); without one it is static, and follows
/// its scene object when something else moves it (synced at the start of each physics step). Its layer
/// is its scene object's layer. A trigger collider reports trigger entries and pushes nothing.
///
/// The shape values are inspector fields; changing them, the trigger flag or the layer takes effect at
/// the next physics step. Sizes are scaled by the object's world scale.
class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool isTrigger = false;
    /// Centre of the shape in the scene object's local space.
    glm::vec3 center{0.0f};

    /// The rigid body this collider moves with: on its own object or the nearest enabled one on a parent.
    Rigidbody* AttachedRigidbody() const;
    /// The point of the collider nearest to `point` (world space); `point` itself when it is inside.
    /// Exact for boxes, spheres and capsules, from the scene object's current placement.
    virtual glm::vec3 ClosestPoint(glm::vec3 point) const = 0;

    /// The shape at world scale `scale`, centred on the origin of its own frame. The physics layer calls
    /// this and the operations below when it builds what it keeps of the collider.
    virtual std::unique_ptr<btCollisionShape> BuildShape(glm::vec3 scale) const = 0;
    /// The values that decide the shape beside the centre and the scale; a change rebuilds it.
    virtual glm::vec4 ShapeParameters() const = 0;
    /// Gives `shape`, built by BuildShape, the size it would have at world scale `scale`, when the kind of
    /// shape allows it; false when it must be built anew.
    virtual bool ResizeShape(btCollisionShape& /*shape*/, glm::vec3 /*scale*/) const { return false; }
    /// Volume at world scale `scale`, which weights the centre of mass of a body of several colliders.
    virtual float Volume(glm::vec3 scale) const = 0;
    /// Whether a rigid body may carry this shape (a triangle mesh is static only).
    virtual bool IsConvex() const { return true; }

    /// The world position of `center`, and the world rotation and scale of the scene object.
    glm::vec3 WorldCenter() const;
    glm::quat WorldRotation() const;
    glm::vec3 WorldScale() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
