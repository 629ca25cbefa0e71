#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {
class Mesh;
class MeshFilter;
}  // namespace engine

namespace game {

/// A closed, capped cylinder for its own object's mesh filter: `radialSegments` sides (R, at least 3)
/// and `heightSegments` bands (H, at least 1), radius 0.5 and height 1 about the local y axis from
/// y = 0 up, sized in a level by the object's scale. Rebuilt in every frame step, in edit mode too, so a
/// change of the segment counts shows at once.
///
/// Layout: (R + 1)·(H + 1) vertices, row-major from the bottom (vertex i·(R + 1) + j), column R repeating
/// column 0 with u = 1 so that the texture wraps; uv = (j / R, i / H). 6·R·H + 6·(R − 2) indices: the
/// bottom cap, the wall, the top cap. The caps fan across the rim vertices themselves, so the rim's
/// normals blend wall and cap. Every triangle faces out of the solid.
///
/// Tangents follow the per-triangle accumulation over texture space; the caps have no texture area
/// (their rows share one v), so they add nothing and the rim vertices take the wall's tangent, made
/// perpendicular to their blended normal.
///
/// The mesh is made once and cleared and refilled on every rebuild, and the working arrays are kept, so
/// rebuilding every frame makes no new mesh, no GL object and no allocation once the sizes settle.
class ProceduralCylinder : public engine::Component {
public:
    static constexpr int32_t DEFAULT_RADIAL_SEGMENTS = 8;
    static constexpr int32_t DEFAULT_HEIGHT_SEGMENTS = 2;
    static constexpr int32_t MIN_RADIAL_SEGMENTS = 3;
    static constexpr int32_t MIN_HEIGHT_SEGMENTS = 1;
    static constexpr float DEFAULT_RADIUS = 0.5f;
    static constexpr float DEFAULT_HEIGHT = 1.0f;

    /// More segments than this in either direction is bad data at load (the mesh would not fit in memory).
    static constexpr int32_t MaxSegments = 4096;
    int32_t radialSegments = DEFAULT_RADIAL_SEGMENTS;
    int32_t heightSegments = DEFAULT_HEIGHT_SEGMENTS;

    static void Describe(engine::TypeBuilder<ProceduralCylinder>& type);

    /// Refills the cylinder's mesh and hands it to the object's mesh filter (required). Segment counts
    /// below their minimum are raised, and the raised values stay in the fields.
    void Rebuild();
    /// Gives the object's mesh renderer (required) a new white material on the shader "Diffuse", as its
    /// shared material, for callers that want a visible default look.
    void AssignDefaultShader();

    const std::shared_ptr<engine::Mesh>& ModelMesh() const { return modelMesh; }

protected:
    void Update() override;
    /// A generator: the scene editor shows the cylinder and its changes too.
    bool RunsInEditMode() const override { return true; }

private:
    void calculateMeshTangents(engine::Mesh& mesh);

    float radius = DEFAULT_RADIUS;
    float length = DEFAULT_HEIGHT;
    std::shared_ptr<engine::Mesh> modelMesh;
    engine::Ref<engine::MeshFilter> meshHolder;
    int32_t numVertexColumns = 0;
    int32_t numVertexRows = 0;

    // Working arrays, kept between rebuilds.
    std::vector<glm::vec3> vertices_;
    std::vector<glm::vec2> uvs_;
    std::vector<uint32_t> indices_;
    std::vector<glm::vec3> tan1_;
    std::vector<glm::vec3> tan2_;
    std::vector<glm::vec4> tangents_;
};

}  // namespace game
