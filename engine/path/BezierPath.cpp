/*
 * Holds a smooth path through a list of points and derives its cubic Bezier controls on demand, so
 * only the points and one control length are stored. SegmentPoints computes the four control
 * points of a segment and PointOnSegment evaluates them. Each change made through the methods here
 * takes a new version number, which lets users of the path notice that results they cached are
 * stale.
 */
#include "engine/path/BezierPath.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "engine/core/Mathf.h"

namespace engine {

namespace {

// One counter serves all paths, so two paths built separately never share a number, and a version
// identifies contents better than a count per path would.
uint64_t NextVersion() {
    static uint64_t counter = 0;
    return ++counter;
}

// Bernstein form of the cubic: t = 0 gives p[0] and t = 1 gives p[3].
glm::vec3 Cubic(const std::array<glm::vec3, 4>& p, float t) {
    const float u = 1.0f - t;
    return u * u * u * p[0] + 3.0f * u * u * t * p[1] + 3.0f * u * t * t * p[2] + t * t * t * p[3];
}

}  // namespace

BezierPath::BezierPath() : version_(NextVersion()) {}

BezierPath::BezierPath(std::vector<glm::vec3> points, float autoControlLength)
    : points_(std::move(points)), autoControlLength_(autoControlLength), version_(NextVersion()) {}

void BezierPath::Touch() {
    version_ = NextVersion();
}

glm::vec3 BezierPath::Point(int index) const {
    if (index < 0 || index >= PointCount()) {
        throw std::out_of_range("path point " + std::to_string(index) + " of " +
                                std::to_string(PointCount()));
    }
    return points_[static_cast<size_t>(index)];
}

void BezierPath::SetPoint(int index, glm::vec3 point) {
    if (index < 0 || index >= PointCount()) {
        throw std::out_of_range("path point " + std::to_string(index) + " of " +
                                std::to_string(PointCount()));
    }
    points_[static_cast<size_t>(index)] = point;
    Touch();
}

void BezierPath::SetPoints(std::span<const glm::vec3> points) {
    points_.assign(points.begin(), points.end());
    Touch();
}

void BezierPath::AddPoint(glm::vec3 point) {
    points_.push_back(point);
    Touch();
}

void BezierPath::SetAutoControlLength(float length) {
    autoControlLength_ = length;
    Touch();
}

// Needs a point on both sides, so index must lie in 1..PointCount() - 2; this is not checked here.
// Both directions are normalised first, so a long neighbouring segment does not outweigh a short
// one.
glm::vec3 BezierPath::TangentDirection(int index) const {
    const glm::vec3 point = points_[static_cast<size_t>(index)];
    const glm::vec3 in = Mathf::Normalize(point - points_[static_cast<size_t>(index - 1)]);
    const glm::vec3 out = Mathf::Normalize(points_[static_cast<size_t>(index + 1)] - point);
    // Zero when the path doubles back on itself: the point is then a sharp turn.
    return Mathf::Normalize(in + out);
}

std::array<glm::vec3, 4> BezierPath::SegmentPoints(int segment) const {
    if (segment < 0 || segment >= SegmentCount()) {
        throw std::out_of_range("path segment " + std::to_string(segment) + " of " +
                                std::to_string(SegmentCount()));
    }
    const int last = PointCount() - 1;
    const glm::vec3 a = points_[static_cast<size_t>(segment)];
    const glm::vec3 b = points_[static_cast<size_t>(segment + 1)];
    const float chord = glm::length(b - a);
    // With two points there is no inner point to take a tangent from, so the controls lie on the
    // chord: a length of 0.3 puts them at 30% and 70% of it, making a straight line.
    if (last == 1) {
        return {a, a + (b - a) * autoControlLength_, b - (b - a) * autoControlLength_, b};
    }
    // Inner points first: the end controls lean on their neighbours' controls.
    glm::vec3 controlA{};
    glm::vec3 controlB{};
    if (segment > 0)
        controlA = a + TangentDirection(segment) * (chord * autoControlLength_);
    if (segment + 1 < last)
        controlB = b - TangentDirection(segment + 1) * (chord * autoControlLength_);
    // An end point has no tangent, so its control goes halfway towards the segment's other
    // control, which must be set by now. With three or more points a segment cannot be both first
    // and last, so one of the two is always ready.
    if (segment == 0)
        controlA = a + (controlB - a) * 0.5f;
    if (segment + 1 == last)
        controlB = b + (controlA - b) * 0.5f;
    return {a, controlA, controlB, b};
}

glm::vec3 BezierPath::PointOnSegment(int segment, float t) const {
    return Cubic(SegmentPoints(segment), t);
}

}  // namespace engine
