#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Bounds.h"

namespace testing_support {

/// The tube as CylinderGenerator built it before its mesh writing was made lean, written the plain
/// way with glm: the fast build must give these bytes exactly. Its normals are the mesh's
/// recalculation, which the tests form from these positions and indices.
struct ReferenceTube {
    std::vector<glm::vec3> positions;
    std::vector<uint32_t> indices;
    engine::Bounds bounds;
};

/// Needs two points or more and resolutionU > 0.
ReferenceTube BuildReferenceTube(const std::vector<glm::vec3>& points, int resolutionU, float thickness);

}  // namespace testing_support
