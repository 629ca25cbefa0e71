#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Bounds.h"

namespace engine {

/// Triangles on the CPU and, once drawn, on the GPU: vertex positions, optional normals, texture
/// coordinates, tangents and colours (each either empty or one per vertex), and index lists of
/// 32-bit indices per sub-mesh. A triangle (a, b, c) faces along cross(b - a, c - a); in the engine's
/// left-handed world (+x right, +y up, +z forward) that means its corners run clockwise as seen from
/// the side it faces. Back faces are culled unless the material's pass says otherwise.
///
/// Changes are uploaded before the next draw; clearing and refilling a mesh keeps its GL buffers
/// and only grows them when the new data does not fit, so a mesh rebuilt every frame makes no GL
/// objects. Meshes are shared through std::shared_ptr (a mesh holder and the code that builds it
/// both keep it).
class Mesh {
public:
    Mesh() = default;
    explicit Mesh(std::string name) : name_(std::move(name)) {}
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    /// Removes every vertex and index (the sub-mesh count goes back to 1); the GPU buffers stay.
    void Clear();

    void SetVertices(std::span<const glm::vec3> positions);
    const std::vector<glm::vec3>& Vertices() const { return positions_; }
    int VertexCount() const { return static_cast<int>(positions_.size()); }

    void SetNormals(std::span<const glm::vec3> normals);
    const std::vector<glm::vec3>& Normals() const { return normals_; }
    void SetUVs(std::span<const glm::vec2> uvs);
    const std::vector<glm::vec2>& UVs() const { return uvs_; }
    /// xyz the tangent, w the sign of the bitangent (cross(normal, tangent) * w).
    void SetTangents(std::span<const glm::vec4> tangents);
    const std::vector<glm::vec4>& Tangents() const { return tangents_; }
    void SetColors(std::span<const glm::vec4> colors);
    const std::vector<glm::vec4>& Colors() const { return colors_; }

    /// How the index lists are read: three indices a triangle, or two a line (gizmos).
    enum class Topology { Triangles, Lines };
    Topology GetTopology() const { return topology_; }
    /// Sets a line list (two indices a line) as sub-mesh `subMesh`; the whole mesh then draws lines.
    void SetLines(std::span<const uint32_t> indices, int subMesh = 0);

    int SubMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    void SetSubMeshCount(int count);
    /// Sets the triangle list of a sub-mesh (three indices a triangle); throws std::out_of_range for an
    /// index that names no vertex. With `calculateBounds` the bounds are recalculated.
    void SetTriangles(std::span<const uint32_t> indices, int subMesh = 0, bool calculateBounds = true);
    const std::vector<uint32_t>& Triangles(int subMesh = 0) const;
    /// Every sub-mesh's indices, one after the other.
    int IndexCount() const;

    /// Smooth normals: every vertex gets the normalised sum of the area-weighted face normals of the
    /// triangles that use it, so vertices shared between faces blend them; duplicated vertices at a
    /// seam stay apart.
    void RecalculateNormals();
    void RecalculateBounds();
    /// Tangents from the texture coordinates (per-triangle accumulation, then orthonormalised
    /// against the normals); needs normals and uvs.
    void RecalculateTangents();

    /// Where a generator that rebuilds a mesh every frame writes it in place: positions and normals
    /// of `vertexCount` vertices and `indexCount` triangle indices of sub-mesh 0, their storage kept
    /// from the last fill. Every other attribute and sub-mesh goes. Unlike SetTriangles nothing is
    /// checked: the caller writes only indices below `vertexCount`, and sets the bounds.
    struct InPlace {
        std::span<glm::vec3> positions;
        std::span<glm::vec3> normals;
        std::span<uint32_t> indices;
    };
    InPlace FillInPlace(size_t vertexCount, size_t indexCount);
    /// The per-vertex lists that Reserve makes room for besides the positions.
    enum ReservedLists : unsigned { ReserveNormals = 1u, ReserveUvs = 2u, ReserveColors = 4u };
    /// Room for a mesh that is refilled every frame up to `vertexCount` vertices and `indexCount`
    /// indices: the positions, the `lists` named and the first index list are reserved now, and the
    /// GPU buffers are made that large at the next upload. Filling it in a frame then allocates
    /// nothing, and each attribute keeps its place in the vertex buffer whatever the count, so the
    /// driver sees one vertex layout (a software driver compiles a vertex-fetch program for each
    /// new one).
    void Reserve(size_t vertexCount, size_t indexCount, unsigned lists = ReserveNormals);

    const Bounds& GetBounds() const { return bounds_; }
    void SetBounds(const Bounds& bounds) { bounds_ = bounds; }

    /// Uploads pending changes and binds the vertex array; needs a current GraphicsContext.
    void Bind();
    /// Byte offset of a sub-mesh's first index in the index buffer, and its index count.
    size_t SubMeshOffsetBytes(int subMesh) const;
    int SubMeshIndexCount(int subMesh) const { return static_cast<int>(Triangles(subMesh).size()); }

    /// The GL names, so that tests can see buffers kept across a refill.
    uint32_t GlVertexBuffer() const { return vertexBuffer_; }
    uint32_t GlIndexBuffer() const { return indexBuffer_; }

private:
    void Upload();
    void ReleaseGpu();

    std::string name_;
    std::vector<glm::vec3> positions_;
    std::vector<glm::vec3> normals_;
    std::vector<glm::vec2> uvs_;
    std::vector<glm::vec4> tangents_;
    std::vector<glm::vec4> colors_;
    std::vector<std::vector<uint32_t>> subMeshes_{1};
    Bounds bounds_;
    Topology topology_ = Topology::Triangles;

    bool dirty_ = true;
    uint32_t generation_ = 0;
    uint32_t vertexArray_ = 0;
    uint32_t vertexBuffer_ = 0;
    uint32_t indexBuffer_ = 0;
    size_t vertexCapacity_ = 0;  // bytes
    size_t indexCapacity_ = 0;   // bytes
    // Each attribute has a region of slotVertices_ vertices in the vertex buffer, one after the
    // other, so that their offsets change only when the buffer grows.
    size_t slotVertices_ = 0;
    size_t reservedVertices_ = 0;
    size_t reservedIndices_ = 0;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace engine
