/*
 * Converts vectors, quaternions and poses between glm and Bullet component by component, with no
 * change of units or axes.
 */
#pragma once

#ifndef FUSE_ENGINE_INTERNALS
#error "an engine internal: include the public headers of engine/include/engine/ instead"
#endif

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine::detail {

inline btVector3 ToBt(glm::vec3 v) {
    return {v.x, v.y, v.z};
}
inline glm::vec3 ToGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(glm::quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline glm::quat ToGlm(const btQuaternion& q) {
    // The glm constructor takes w first, while btQuaternion takes it last; swapping the order
    // would give a different rotation without an error.
    return glm::quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform ToBt(glm::vec3 position, glm::quat rotation) {
    return btTransform(ToBt(rotation), ToBt(position));
}

}  // namespace engine::detail
