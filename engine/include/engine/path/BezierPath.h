#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

/// A smooth curve through a list of points, made of cubic Bezier segments, one between each two
/// neighbouring points. The control points are automatic, so every point can be set on its own and the
/// curve stays smooth: at an inner point the curve's tangent bisects the directions to its two
/// neighbours, and each control point lies that tangent's way at `autoControlLength` times the length
/// of its segment's chord; at the two ends the control point lies half way from the end to its
/// neighbour's control point. Two points make a straight segment. The points are in whatever space
/// the owner keeps the path in (a PathObject: its object's local space).
class BezierPath {
public:
    static constexpr float DefaultAutoControlLength = 0.3f;

    BezierPath();
    explicit BezierPath(std::vector<glm::vec3> points, float autoControlLength = DefaultAutoControlLength);

    int PointCount() const { return static_cast<int>(points_.size()); }
    /// Throws std::out_of_range unless 0 <= index < PointCount().
    glm::vec3 Point(int index) const;
    void SetPoint(int index, glm::vec3 point);
    void SetPoints(std::span<const glm::vec3> points);
    void AddPoint(glm::vec3 point);
    const std::vector<glm::vec3>& Points() const { return points_; }

    float AutoControlLength() const { return autoControlLength_; }
    void SetAutoControlLength(float length);

    /// PointCount() - 1 segments, none with fewer than two points.
    int SegmentCount() const { return points_.size() < 2 ? 0 : static_cast<int>(points_.size()) - 1; }
    /// Start point, the two control points and end point of a segment.
    std::array<glm::vec3, 4> SegmentPoints(int segment) const;
    /// The point at curve parameter t (0..1) of a segment; not evenly spread by length.
    glm::vec3 PointOnSegment(int segment, float t) const;

    /// Changes with every edit; equal versions mean equal paths, so a sampled copy can tell whether it
    /// is out of date. Versions are unique in the process, also across copies that were edited apart.
    uint64_t Version() const { return version_; }

private:
    glm::vec3 TangentDirection(int index) const;
    void Touch();

    std::vector<glm::vec3> points_;
    float autoControlLength_ = DefaultAutoControlLength;
    uint64_t version_ = 0;
};

}  // namespace engine
