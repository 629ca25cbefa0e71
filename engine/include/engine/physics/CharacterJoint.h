#pragma once

#include "engine/physics/Joint.h"

namespace engine {

/// A ball joint with a cone of swing and a twist limit (a shoulder, a hip, a neck): the body twists about
/// `axis` by at most ±`twistLimit`, and swings at most `swing1Limit` about `swingAxis` and `swing2Limit`
/// about the axis normal to both. Angles in degrees.
class CharacterJoint final : public Joint {
public:
    glm::vec3 swingAxis{0.0f, 1.0f, 0.0f};
    float twistLimit = 20.0f;
    float swing1Limit = 40.0f;
    float swing2Limit = 40.0f;

    static void Describe(TypeBuilder<CharacterJoint>& type);

protected:
    std::unique_ptr<btTypedConstraint> BuildConstraint(btRigidBody& a, btRigidBody& b,
                                                       const btTransform& frameA,
                                                       const btTransform& frameB) const override;
    glm::vec3 SecondAxis() const override { return swingAxis; }
};

}  // namespace engine
