#include "engine/physics/CharacterJoint.h"

#include <btBulletDynamicsCommon.h>

#include "engine/physics/detail/JointFields.h"

namespace engine {

void CharacterJoint::Describe(TypeBuilder<CharacterJoint>& type) {
    detail::DescribeJointFields(type);
    type.Field("swingAxis", &CharacterJoint::swingAxis);
    type.Field("twistLimit", &CharacterJoint::twistLimit);
    type.Field("swing1Limit", &CharacterJoint::swing1Limit);
    type.Field("swing2Limit", &CharacterJoint::swing2Limit);
}

std::unique_ptr<btTypedConstraint> CharacterJoint::BuildConstraint(btRigidBody& a, btRigidBody& b,
                                                                   const btTransform& frameA,
                                                                   const btTransform& frameB) const {
    // Bullet's cone twist: twist about the frame's x axis, the first swing span about its z axis and the
    // second about its y axis (the swing axis).
    auto joint = std::make_unique<btConeTwistConstraint>(a, b, frameA, frameB);
    joint->setLimit(glm::radians(glm::abs(swing2Limit)), glm::radians(glm::abs(swing1Limit)),
                    glm::radians(glm::abs(twistLimit)));
    return joint;
}

}  // namespace engine
