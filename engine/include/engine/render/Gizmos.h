#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Color.h"

namespace engine {

class Mesh;

/// Debug lines that components draw in their gizmo step (with --gizmos, or in edit mode). Lines are
/// collected during the frame's gizmo steps and drawn over the scene by every camera; outside those
/// steps the calls do nothing.
class Gizmos {
public:
    /// The colour of the lines drawn next.
    static Color color;

    static void DrawLine(glm::vec3 from, glm::vec3 to);
    static void DrawRay(glm::vec3 from, glm::vec3 direction) { DrawLine(from, from + direction); }
    /// The twelve edges of an axis-aligned box.
    static void DrawWireCube(glm::vec3 center, glm::vec3 size);
    /// Three circles, one about each axis.
    static void DrawWireSphere(glm::vec3 center, float radius);

    /// The render system opens and closes the collection around the gizmo steps.
    static void Begin();
    static void End() { collecting_ = false; }
    static bool Collecting() { return collecting_; }
    static int LineCount() { return static_cast<int>(vertices_.size() / 2); }
    /// The collected lines as a line mesh (reused from frame to frame).
    static Mesh& BuildMesh();

private:
    static inline bool collecting_ = false;
    static inline std::vector<glm::vec3> vertices_;
    static inline std::vector<glm::vec4> colors_;
    static inline std::vector<unsigned> indices_;
};

}  // namespace engine
