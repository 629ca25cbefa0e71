/*
 * Flattens a BezierPath into a polyline and answers queries by distance along it. Build fills two
 * parallel arrays, the vertices and the length travelled up to each, and the queries read what the
 * last Build left. A query first folds its distance into the path with Resolve, then finds the
 * piece holding it with PieceAt, and interpolates or takes a direction there. Fractions are turned
 * into distances by the total length.
 */
#include "engine/path/VertexPath.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/path/BezierPath.h"

namespace engine {

// Neighbouring segments share a vertex, hence the one extra: 2 segments of 4 pieces give 9
// vertices. A path without segments still leaves one vertex, its single point or the origin, which
// the queries treat as a special case.
void VertexPath::Build(const BezierPath& path, int samplesPerSegment) {
    const int pieces = std::clamp(samplesPerSegment, 1, 10000);
    const int segments = path.SegmentCount();
    const size_t count = segments == 0 ? 1 : static_cast<size_t>(segments) * static_cast<size_t>(pieces) + 1;
    vertices_.resize(count);
    distances_.resize(count);
    if (segments == 0) {
        vertices_[0] = path.PointCount() == 1 ? path.Point(0) : glm::vec3(0.0f);
        distances_[0] = 0.0f;
        return;
    }
    size_t at = 0;
    vertices_[at++] = path.Point(0);
    for (int segment = 0; segment < segments; ++segment) {
        for (int i = 1; i <= pieces; ++i) {
            // The segment's last vertex is its end point exactly, not a rounded evaluation.
            vertices_[at++] = i == pieces ? path.Point(segment + 1)
                                          : path.PointOnSegment(
                                                segment, static_cast<float>(i) / static_cast<float>(pieces));
        }
    }
    distances_[0] = 0.0f;
    // Summed in double so that long paths of many pieces keep their length to float precision.
    double total = 0.0;
    for (size_t i = 1; i < count; ++i) {
        total += static_cast<double>(glm::length(vertices_[i] - vertices_[i - 1]));
        distances_[i] = static_cast<float>(total);
    }
}

// Maps a distance onto 0 to Length(); NaN and infinity give 0 in each mode. With a length of 10,
// Loop takes 13 to 3 and -3 to 7, while Reverse takes 13 to 7 on its way back and -3 to 3. Stop
// falls through to the clamp below the switch.
float VertexPath::Resolve(float distance, PathEnd end) const {
    const float length = Length();
    if (length <= 0.0f || !std::isfinite(distance))
        return 0.0f;
    switch (end) {
        case PathEnd::Stop:
            break;
        case PathEnd::Loop: {
            float wrapped = std::fmod(distance, length);
            if (wrapped < 0.0f)
                wrapped += length;
            return wrapped;
        }
        case PathEnd::Reverse: {
            float wrapped = std::fmod(distance, 2.0f * length);
            if (wrapped < 0.0f)
                wrapped += 2.0f * length;
            return wrapped <= length ? wrapped : 2.0f * length - wrapped;
        }
    }
    return std::clamp(distance, 0.0f, length);
}

size_t VertexPath::PieceAt(float distance) const {
    // The first vertex beyond the distance ends the piece; the last piece also holds the very end.
    auto beyond = std::upper_bound(distances_.begin(), distances_.end(), distance);
    size_t next = static_cast<size_t>(beyond - distances_.begin());
    // Keeps both next - 1 and next valid indices, which needs at least two vertices. For distances
    // 0, 2, 5 a query of 2 gives piece 1, and so does 5, where the search runs off the end.
    next = std::clamp<size_t>(next, 1, distances_.size() - 1);
    return next - 1;
}

glm::vec3 VertexPath::PointAtDistance(float distance, PathEnd end) const {
    if (vertices_.size() == 1)
        return vertices_[0];
    const float d = Resolve(distance, end);
    const size_t i = PieceAt(d);
    const float span = distances_[i + 1] - distances_[i];
    // The span is zero when the piece's two vertices coincide, and the check keeps that from
    // dividing by zero.
    const float t = span > 0.0f ? Mathf::Clamp01((d - distances_[i]) / span) : 0.0f;
    return vertices_[i] + (vertices_[i + 1] - vertices_[i]) * t;
}

glm::vec3 VertexPath::PointAtFraction(float t, PathEnd end) const {
    return PointAtDistance(t * Length(), end);
}

// The direction follows the order of the vertices, so with PathEnd::Reverse it does not flip on
// the way back. The result has unit length, or is zero when the vertices all coincide.
glm::vec3 VertexPath::DirectionAtDistance(float distance, PathEnd end) const {
    if (vertices_.size() == 1)
        return glm::vec3(0.0f);
    const size_t i = PieceAt(Resolve(distance, end));
    // A piece of no length (two equal points) has no direction: use the nearest one that has.
    for (size_t j = i; j + 1 < vertices_.size(); ++j) {
        const glm::vec3 step = vertices_[j + 1] - vertices_[j];
        if (const float length = glm::length(step); length > 0.0f)
            return step / length;
    }
    for (size_t j = i; j > 0; --j) {
        const glm::vec3 step = vertices_[j] - vertices_[j - 1];
        if (const float length = glm::length(step); length > 0.0f)
            return step / length;
    }
    return glm::vec3(0.0f);
}

glm::vec3 VertexPath::DirectionAtFraction(float t, PathEnd end) const {
    return DirectionAtDistance(t * Length(), end);
}

}  // namespace engine
