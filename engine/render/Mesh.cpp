/*
 * Keeps vertex lists and sub-mesh index lists in memory and copies them to GL buffers when the
 * mesh is next bound. Changes to the lists only set dirty_; Bind creates the GL objects if the
 * context is new to this mesh and calls Upload if anything changed. Vertices are set before
 * indices, since SetTriangles and SetLines check each index against the current vertex count.
 * Buffers grow with spare room and are kept between uploads, so a mesh refilled often seldom
 * allocates.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/render/DriverCall.h"
#include "engine/render/Gles.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/GraphicsError.h"
#include "engine/render/RenderStats.h"
#include "engine/render/VertexLayout.h"

namespace engine {

namespace {
template <class T>
void Assign(std::vector<T>& target, std::span<const T> source) {
    // A mesh refilled a little larger each frame (an interface whose quads keep coming) grows its
    // lists as push_back would, by doubling, rather than to each new size.
    if (source.size() > target.capacity()) {
        // A capacity of 100 and a source of 101 reserve 200; a source of 500 reserves 500.
        const size_t room = std::max(source.size(), target.capacity() * 2);
        // Emptied first so that reserve has no old elements to move into the new storage.
        target.clear();
        target.reserve(room);
    }
    target.assign(source.begin(), source.end());
}

template <class T>
size_t Bytes(const std::vector<T>& values) {
    return values.size() * sizeof(T);
}
}  // namespace

Mesh::~Mesh() {
    ReleaseGpu();
}

// The vectors keep their capacity and the GL buffers stay, so refilling to a similar size
// allocates little. One empty sub-mesh always remains, which lets FillInPlace, Reserve and others
// use index 0.
void Mesh::Clear() {
    positions_.clear();
    normals_.clear();
    uvs_.clear();
    tangents_.clear();
    colors_.clear();
    subMeshes_.resize(1);
    subMeshes_[0].clear();
    bounds_ = {};
    topology_ = Topology::Triangles;
    dirty_ = true;
}

void Mesh::SetVertices(std::span<const glm::vec3> positions) {
    Assign(positions_, positions);
    dirty_ = true;
}

void Mesh::SetNormals(std::span<const glm::vec3> normals) {
    Assign(normals_, normals);
    dirty_ = true;
}

void Mesh::SetUVs(std::span<const glm::vec2> uvs) {
    Assign(uvs_, uvs);
    dirty_ = true;
}

void Mesh::SetTangents(std::span<const glm::vec4> tangents) {
    Assign(tangents_, tangents);
    dirty_ = true;
}

void Mesh::SetColors(std::span<const glm::vec4> colors) {
    Assign(colors_, colors);
    dirty_ = true;
}

void Mesh::SetSubMeshCount(int count) {
    if (count < 1)
        throw std::out_of_range("a mesh has at least one sub-mesh");
    // Shrinking drops the last lists; growing adds empty ones and keeps those already there.
    subMeshes_.resize(static_cast<size_t>(count));
    dirty_ = true;
}

// All checks come before the first change, so a call that throws leaves the mesh as it was.
// Passing false for calculateBounds keeps the present bounds, which saves a pass over the
// vertices.
void Mesh::SetTriangles(std::span<const uint32_t> indices, int subMesh, bool calculateBounds) {
    if (subMesh < 0 || subMesh >= SubMeshCount()) {
        throw std::out_of_range("sub-mesh " + std::to_string(subMesh) + " of a mesh with " +
                                std::to_string(SubMeshCount()));
    }
    if (indices.size() % 3 != 0)
        throw std::out_of_range("a triangle list needs three indices a triangle");
    for (uint32_t index : indices) {
        if (index >= positions_.size()) {
            throw std::out_of_range("index " + std::to_string(index) + " of a mesh with " +
                                    std::to_string(positions_.size()) + " vertices");
        }
    }
    Assign(subMeshes_[static_cast<size_t>(subMesh)], indices);
    topology_ = Topology::Triangles;
    if (calculateBounds)
        RecalculateBounds();
    dirty_ = true;
}

// Sizes the lists for a caller that writes the contents itself. Elements kept by the resize hold
// their old values, and neither the indices nor the bounds are worked out here, so both are up to
// the caller.
Mesh::InPlace Mesh::FillInPlace(size_t vertexCount, size_t indexCount) {
    uvs_.clear();
    tangents_.clear();
    colors_.clear();
    subMeshes_.resize(1);
    positions_.resize(vertexCount);
    normals_.resize(vertexCount);
    subMeshes_[0].resize(indexCount);
    topology_ = Topology::Triangles;
    // Set before the caller has written anything, so the filling has to be finished before the
    // next Bind.
    dirty_ = true;
    return {positions_, normals_, subMeshes_[0]};
}

// Reserves memory for the lists and records minimum sizes for the GL buffers, which Upload applies
// the next time it runs. The minimums never shrink, so a smaller later request has no effect on
// them.
void Mesh::Reserve(size_t vertexCount, size_t indexCount, unsigned lists) {
    positions_.reserve(vertexCount);
    if ((lists & ReserveNormals) != 0)
        normals_.reserve(vertexCount);
    if ((lists & ReserveUvs) != 0)
        uvs_.reserve(vertexCount);
    if ((lists & ReserveColors) != 0)
        colors_.reserve(vertexCount);
    subMeshes_[0].reserve(indexCount);
    reservedVertices_ = std::max(reservedVertices_, vertexCount);
    reservedIndices_ = std::max(reservedIndices_, indexCount);
}

void Mesh::SetLines(std::span<const uint32_t> indices, int subMesh) {
    if (subMesh < 0 || subMesh >= SubMeshCount() || indices.size() % 2 != 0) {
        throw std::out_of_range("a line list needs two indices a line, in an existing sub-mesh");
    }
    for (uint32_t index : indices) {
        if (index >= positions_.size())
            throw std::out_of_range("line index " + std::to_string(index) + " names no vertex");
    }
    Assign(subMeshes_[static_cast<size_t>(subMesh)], indices);
    // The topology belongs to the whole mesh, so this also changes how the other sub-meshes are
    // read.
    topology_ = Topology::Lines;
    dirty_ = true;
}

const std::vector<uint32_t>& Mesh::Triangles(int subMesh) const {
    if (subMesh < 0 || subMesh >= SubMeshCount()) {
        throw std::out_of_range("sub-mesh " + std::to_string(subMesh) + " of a mesh with " +
                                std::to_string(SubMeshCount()));
    }
    return subMeshes_[static_cast<size_t>(subMesh)];
}

int Mesh::IndexCount() const {
    size_t count = 0;
    for (const auto& list : subMeshes_)
        count += list.size();
    return static_cast<int>(count);
}

// Adds up the face vectors at each vertex and normalises the sums, so triangles that share a
// vertex are smoothed together. A hard edge needs its vertices duplicated.
void Mesh::RecalculateNormals() {
    normals_.assign(positions_.size(), glm::vec3(0.0f));
    for (const auto& list : subMeshes_) {
        for (size_t i = 0; i + 2 < list.size(); i += 3) {
            const glm::vec3 a = positions_[list[i]];
            const glm::vec3 b = positions_[list[i + 1]];
            const glm::vec3 c = positions_[list[i + 2]];
            // The cross product's length is twice the area: larger faces weigh more.
            const glm::vec3 face = glm::cross(b - a, c - a);
            normals_[list[i]] += face;
            normals_[list[i + 1]] += face;
            normals_[list[i + 2]] += face;
        }
    }
    for (glm::vec3& normal : normals_) {
        const float length = glm::length(normal);
        // A vertex used by no face, or only by faces without area, gets a zero normal instead of a
        // division by zero.
        normal = length > 1e-20f ? normal / length : glm::vec3(0.0f);
    }
    dirty_ = true;
}

void Mesh::RecalculateBounds() {
    if (positions_.empty()) {
        bounds_ = {};
        return;
    }
    // Starting from a real vertex keeps the origin out of the box when the mesh lies away from it.
    glm::vec3 min = positions_[0];
    glm::vec3 max = positions_[0];
    for (const glm::vec3& p : positions_) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    bounds_ = Bounds::FromMinMax(min, max);
}

// Finds for each vertex the direction in which the first texture coordinate grows, made
// perpendicular to the normal. The fourth component holds the sign that rebuilds the second
// direction from normal and tangent.
void Mesh::RecalculateTangents() {
    const size_t n = positions_.size();
    if (uvs_.size() != n || normals_.size() != n) {
        throw std::logic_error("tangents need a normal and a texture coordinate for every vertex");
    }
    std::vector<glm::vec3> tan1(n, glm::vec3(0.0f));
    std::vector<glm::vec3> tan2(n, glm::vec3(0.0f));
    for (const auto& list : subMeshes_) {
        for (size_t i = 0; i + 2 < list.size(); i += 3) {
            const uint32_t i1 = list[i], i2 = list[i + 1], i3 = list[i + 2];
            const glm::vec3 e1 = positions_[i2] - positions_[i1];
            const glm::vec3 e2 = positions_[i3] - positions_[i1];
            const glm::vec2 w1 = uvs_[i2] - uvs_[i1];
            const glm::vec2 w2 = uvs_[i3] - uvs_[i1];
            // Twice the signed area of the triangle in texture space. With w1 = (1, 0) and w2 =
            // (0, 1) it is 1, so sdir is e1 and tdir is e2.
            const float det = w1.x * w2.y - w2.x * w1.y;
            if (std::abs(det) < 1e-20f)
                continue;  // no texture area: this face says nothing
            const float r = 1.0f / det;
            const glm::vec3 sdir = (e1 * w2.y - e2 * w1.y) * r;
            const glm::vec3 tdir = (e2 * w1.x - e1 * w2.x) * r;
            for (uint32_t v : {i1, i2, i3}) {
                tan1[v] += sdir;
                tan2[v] += tdir;
            }
        }
    }
    tangents_.resize(n);
    for (size_t v = 0; v < n; ++v) {
        const glm::vec3 normal =
            glm::length(normals_[v]) > 0.0f ? glm::normalize(normals_[v]) : glm::vec3(0, 1, 0);
        // Removes the part of the sum that runs along the normal, leaving a vector in the surface.
        glm::vec3 t = tan1[v] - normal * glm::dot(normal, tan1[v]);
        if (glm::length(t) < 1e-20f) {
            // Any direction across the normal will do where the texture gives none.
            t = glm::cross(std::abs(normal.y) < 0.99f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0), normal);
        }
        t = glm::normalize(t);
        // Where the texture is mirrored, the cross product points against tan2 and the sign
        // becomes -1.
        const float w = glm::dot(glm::cross(normal, t), tan2[v]) < 0.0f ? -1.0f : 1.0f;
        tangents_[v] = glm::vec4(t, w);
    }
    dirty_ = true;
}

// The lists lie one after another in a single index buffer, in the order Upload writes them. After
// lists of 6 and 3 indices, sub-mesh 2 starts at 9 * 4 = 36 bytes.
size_t Mesh::SubMeshOffsetBytes(int subMesh) const {
    size_t offset = 0;
    for (int i = 0; i < subMesh; ++i)
        offset += subMeshes_[static_cast<size_t>(i)].size();
    return offset * sizeof(uint32_t);
}

// Needs a current context. Leaves the vertex array bound, with its buffers up to date, ready for a
// draw call.
void Mesh::Bind() {
    if (!GraphicsContext::IsLive(generation_)) {
        // First draw, or a new context since the last one: the old names mean nothing now.
        vertexArray_ = vertexBuffer_ = indexBuffer_ = 0;
        vertexCapacity_ = indexCapacity_ = slotVertices_ = 0;
        generation_ = GraphicsContext::Generation();
        glGenVertexArrays(1, &vertexArray_);
        glGenBuffers(1, &vertexBuffer_);
        glGenBuffers(1, &indexBuffer_);
        RenderStats::GlObjectCreated(3);
        // The new buffers are empty, so the lists are sent again even if they have not changed.
        dirty_ = true;
    }
    // Bound before Upload, because the attribute pointers and the index buffer binding are
    // recorded in the bound vertex array.
    glBindVertexArray(vertexArray_);
    if (dirty_)
        Upload();
}

void Mesh::Upload() {
    const DriverCall call;
    const size_t n = positions_.size();
    // An optional list counts only if it has one entry per vertex; with any other length it is
    // left out and its attribute gets the fallback value.
    auto present = [n](const auto& values) { return values.size() == n && n > 0; };
    const size_t vertexSize = sizeof(glm::vec3) + (present(normals_) ? sizeof(glm::vec3) : 0) +
                              (present(uvs_) ? sizeof(glm::vec2) : 0) +
                              (present(tangents_) ? sizeof(glm::vec4) : 0) +
                              (present(colors_) ? sizeof(glm::vec4) : 0);
    // Room to grow, so that a mesh refilled a little larger each frame keeps its storage and, as
    // long as it fits, its layout.
    size_t slot = std::max(slotVertices_, reservedVertices_);
    // With room for 100 vertices, 101 make it 150 and 400 make it 400.
    if (n > slot)
        slot = std::max(n, slot + slot / 2);
    slotVertices_ = slot;
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    if (slot * vertexSize > vertexCapacity_) {
        vertexCapacity_ = slot * vertexSize;
        // Allocates without data. The old contents are lost, which does no harm because every list
        // in use is written again below.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCapacity_), nullptr, GL_DYNAMIC_DRAW);
    }
    size_t offset = 0;
    // Places one list in its own block of the vertex buffer, or switches the attribute to a
    // constant. The calls must keep their order, since offset carries on from one to the next.
    auto attribute = [&](GLuint location, int components, const auto& values, bool use, glm::vec4 fallback) {
        if (!use) {
            glDisableVertexAttribArray(location);
            glVertexAttrib4f(location, fallback.x, fallback.y, fallback.z, fallback.w);
            return;
        }
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset),
                        static_cast<GLsizeiptr>(Bytes(values)), values.data());
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, 0,
                              reinterpret_cast<const void*>(static_cast<uintptr_t>(offset)));
        // Advances by the slot, not by the vertices in use: with a slot of 150 the normals start
        // at 150 * 12 = 1800 bytes, whether 101 or 150 vertices are filled.
        offset += slot * sizeof(values[0]);
    };
    attribute(VertexLayout::Position, 3, positions_, n > 0, glm::vec4(0, 0, 0, 1));
    attribute(VertexLayout::Normal, 3, normals_, present(normals_), glm::vec4(0, 0, 0, 0));
    attribute(VertexLayout::Uv, 2, uvs_, present(uvs_), glm::vec4(0, 0, 0, 0));
    attribute(VertexLayout::Tangent, 4, tangents_, present(tangents_), glm::vec4(1, 0, 0, 1));
    attribute(VertexLayout::Color, 4, colors_, present(colors_), glm::vec4(1, 1, 1, 1));

    const size_t indexBytes = static_cast<size_t>(IndexCount()) * sizeof(uint32_t);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    // Reallocates when the indices no longer fit or when Reserve has asked for more than the
    // buffer holds.
    if (indexBytes > indexCapacity_ || reservedIndices_ * sizeof(uint32_t) > indexCapacity_) {
        indexCapacity_ =
            std::max({indexBytes, indexCapacity_ + indexCapacity_ / 2, reservedIndices_ * sizeof(uint32_t)});
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCapacity_), nullptr,
                     GL_DYNAMIC_DRAW);
    }
    size_t indexOffset = 0;
    for (const auto& list : subMeshes_) {
        if (list.empty())
            continue;
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLintptr>(indexOffset),
                        static_cast<GLsizeiptr>(Bytes(list)), list.data());
        // Has to match the packing that SubMeshOffsetBytes computes, or draws would start in the
        // wrong list.
        indexOffset += Bytes(list);
    }
    dirty_ = false;
}

// Deletes names only while their context is the live one. After a context change the same numbers
// may belong to other objects, so they are simply left.
void Mesh::ReleaseGpu() {
    if (!GraphicsContext::IsLive(generation_))
        return;
    glDeleteVertexArrays(1, &vertexArray_);
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteBuffers(1, &indexBuffer_);
    RenderStats::GlObjectDeleted(3);
    vertexArray_ = vertexBuffer_ = indexBuffer_ = 0;
    // Forgets the context, so a later Bind creates fresh objects and uploads again.
    generation_ = 0;
}

}  // namespace engine
