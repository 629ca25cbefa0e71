#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/path/BezierPath.h"
#include "engine/path/PathEnd.h"
#include "engine/path/VertexPath.h"

namespace engine {

template <class C>
class TypeBuilder;

/// A Bezier path placed in the scene: its points are in the local space of this component's object,
/// so the path moves, turns and scales with it. Queries sample the path's vertex path by length and
/// come in two spaces: the plain ones answer in world space (through the object's transform), the
/// Local ones in the path's own space. Lengths and distances are measured in the local space (the same
/// as world space unless the object or a parent is scaled).
///
/// The vertex path is rebuilt on the first query after the points change, however they were changed
/// (SetPoint, bezierPath's own setters, scene data); with an unchanged number of points it reuses its
/// storage.
///
/// Inspector fields: `bezierPath` ({"points": [...], "autoControlLength": 0.3}) and
/// `samplesPerSegment` (pieces per segment of the vertex path, 40).
class PathObject : public Component {
public:
    BezierPath bezierPath;
    int samplesPerSegment = VertexPath::DefaultSamplesPerSegment;

    int PointCount() const { return bezierPath.PointCount(); }
    /// A point in the path's local space; throws std::out_of_range unless 0 <= index < PointCount().
    glm::vec3 Point(int index) const { return bezierPath.Point(index); }
    void SetPoint(int index, glm::vec3 localPoint) { bezierPath.SetPoint(index, localPoint); }

    /// The path sampled in its local space, up to date.
    const VertexPath& LocalVertexPath() const;
    float Length() const { return LocalVertexPath().Length(); }

    /// The point at fraction t of the path's length, in world space; with PathEnd::Stop fractions are
    /// held to 0..1.
    glm::vec3 PointAtFraction(float t, PathEnd end = PathEnd::Stop) const;
    glm::vec3 PointAtDistance(float distance, PathEnd end = PathEnd::Stop) const;
    /// The path's forward direction there, in world space, unit length.
    glm::vec3 DirectionAtFraction(float t, PathEnd end = PathEnd::Stop) const;
    glm::vec3 DirectionAtDistance(float distance, PathEnd end = PathEnd::Stop) const;

    glm::vec3 LocalPointAtFraction(float t, PathEnd end = PathEnd::Stop) const {
        return LocalVertexPath().PointAtFraction(t, end);
    }
    glm::vec3 LocalDirectionAtFraction(float t, PathEnd end = PathEnd::Stop) const {
        return LocalVertexPath().DirectionAtFraction(t, end);
    }

    static void Describe(TypeBuilder<PathObject>& type);

private:
    mutable VertexPath vertexPath_;
    mutable uint64_t builtVersion_ = 0;  // the bezierPath version the vertex path was built from
    mutable int builtSamples_ = 0;
};

}  // namespace engine
