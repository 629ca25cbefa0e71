/*
 * Answers position and direction queries along a Bezier path. Each query goes to a vertex path
 * sampled in local space, and the object's transform then carries the result over.
 */
#include "engine/path/PathObject.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/path/BezierPathFieldTraits.h"

namespace engine {

void PathObject::Describe(TypeBuilder<PathObject>& type) {
    type.Field("bezierPath", &PathObject::bezierPath);
    type.Field("samplesPerSegment", &PathObject::samplesPerSegment);
}

const VertexPath& PathObject::LocalVertexPath() const {
    // The samples are rebuilt only when a query finds a new path version or sample count, so
    // several edits in a row cost one build.
    if (builtVersion_ != bezierPath.Version() || builtSamples_ != samplesPerSegment) {
        vertexPath_.Build(bezierPath, samplesPerSegment);
        builtVersion_ = bezierPath.Version();
        builtSamples_ = samplesPerSegment;
    }
    // The reference is to the cache itself, so a later rebuild changes what the caller sees.
    return vertexPath_;
}

glm::vec3 PathObject::PointAtFraction(float t, PathEnd end) const {
    return GetTransform().TransformPoint(LocalVertexPath().PointAtFraction(t, end));
}

glm::vec3 PathObject::PointAtDistance(float distance, PathEnd end) const {
    return GetTransform().TransformPoint(LocalVertexPath().PointAtDistance(distance, end));
}

glm::vec3 PathObject::DirectionAtFraction(float t, PathEnd end) const {
    return GetTransform().TransformDirection(LocalVertexPath().DirectionAtFraction(t, end));
}

glm::vec3 PathObject::DirectionAtDistance(float distance, PathEnd end) const {
    return GetTransform().TransformDirection(LocalVertexPath().DirectionAtDistance(distance, end));
}

}  // namespace engine
