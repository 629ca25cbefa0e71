#include "engine/physics/HingeJoint.h"

#include <btBulletDynamicsCommon.h>

#include "engine/physics/detail/JointFields.h"

namespace engine {

void HingeJoint::Describe(TypeBuilder<HingeJoint>& type) {
    detail::DescribeJointFields(type);
    type.Field("useLimits", &HingeJoint::useLimits);
    type.Field("minAngle", &HingeJoint::minAngle);
    type.Field("maxAngle", &HingeJoint::maxAngle);
}

std::unique_ptr<btTypedConstraint> HingeJoint::BuildConstraint(btRigidBody& a, btRigidBody& b,
                                                               const btTransform& frameA,
                                                               const btTransform& frameB) const {
    // Bullet turns a hinge about its frame's z axis; the joint's axis is the frame's x axis. A quarter
    // turn about y takes z onto +x, so that Bullet's angle has the sign of a turn about `axis`.
    const btTransform toZ(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI), btVector3(0, 0, 0));
    auto hinge = std::make_unique<btHingeConstraint>(a, b, frameA * toZ, frameB * toZ);
    if (useLimits) {
        hinge->setLimit(glm::radians(glm::min(minAngle, maxAngle)),
                        glm::radians(glm::max(minAngle, maxAngle)));
    }
    return hinge;
}

}  // namespace engine
