#pragma once

#include "engine/physics/Joint.h"

namespace engine {

/// Lets the bodies turn about `axis` only, optionally between two angles.
///
/// A positive angle turns this joint's body, relative to the connected body (or the world), the way a
/// positive rotation about `axis` would, as Mathf::AngleAxis does; the connected body turned that way
/// relative to this one reads negative.
class HingeJoint final : public Joint {
public:
    bool useLimits = false;
    /// Degrees from the rest pose, signed as above.
    float minAngle = -45.0f;
    float maxAngle = 45.0f;

    static void Describe(TypeBuilder<HingeJoint>& type);

protected:
    std::unique_ptr<btTypedConstraint> BuildConstraint(btRigidBody& a, btRigidBody& b,
                                                       const btTransform& frameA,
                                                       const btTransform& frameB) const override;
};

}  // namespace engine
