#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/path/PathEnd.h"

namespace engine {

class BezierPath;

/// A Bezier path flattened into a polyline, with the length along it at every vertex, so that points
/// are found by length: the point at a fraction t of the path is the point t * Length() along it.
/// Each segment is cut into the same number of pieces (evenly in its curve parameter); queries then
/// look the length up and interpolate between the two vertices around it. With the default 40 pieces
/// per segment the polyline's length is within about 0.1 % of a smooth segment's true length.
/// Rebuilding a path with as many points as before reuses the storage: it allocates nothing.
class VertexPath {
public:
    static constexpr int DefaultSamplesPerSegment = 40;

    /// Flattens `path` with `samplesPerSegment` pieces per segment (held to 1..10000). A path with one
    /// point gives that point only, one with none the origin only.
    void Build(const BezierPath& path, int samplesPerSegment = DefaultSamplesPerSegment);

    float Length() const { return distances_.back(); }
    int VertexCount() const { return static_cast<int>(vertices_.size()); }
    const std::vector<glm::vec3>& Vertices() const { return vertices_; }
    /// The length along the path from its start to each vertex.
    const std::vector<float>& Distances() const { return distances_; }

    /// The point `distance` along the path from its start; beyond the ends as `end` says.
    glm::vec3 PointAtDistance(float distance, PathEnd end = PathEnd::Stop) const;
    /// The point at fraction t of the path's length (0 its start, 1 its end).
    glm::vec3 PointAtFraction(float t, PathEnd end = PathEnd::Stop) const;
    /// The path's forward direction (towards its end) there, unit length; zero on a path of no length.
    glm::vec3 DirectionAtDistance(float distance, PathEnd end = PathEnd::Stop) const;
    glm::vec3 DirectionAtFraction(float t, PathEnd end = PathEnd::Stop) const;

private:
    /// The distance folded into 0..Length() as `end` says.
    float Resolve(float distance, PathEnd end) const;
    /// The piece that holds a distance in 0..Length(): the index of its first vertex.
    size_t PieceAt(float distance) const;

    std::vector<glm::vec3> vertices_{glm::vec3(0.0f)};
    std::vector<float> distances_{0.0f};
};

}  // namespace engine
