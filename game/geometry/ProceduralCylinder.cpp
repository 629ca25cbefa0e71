/*
 * Rebuilds a capped cylinder in every update and refills one lasting mesh with it. A rebuild
 * raises low segment counts, sizes the working arrays exactly, then writes the vertices row by row
 * together with the band of quads beneath each row, and the two caps after them. The tangent pass
 * runs last because it reads the positions, uvs, normals and triangles back from the mesh.
 */
#include "game/geometry/ProceduralCylinder.h"

#include <cmath>

#include "engine/core/Color.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace game {

using namespace engine;

// Only the upper limit of the segment counts is declared here; Rebuild raises counts that are too
// low. The column and row counts are derived values that each Rebuild overwrites.
void ProceduralCylinder::Describe(TypeBuilder<ProceduralCylinder>& type) {
    type.Field("radialSegments", &ProceduralCylinder::radialSegments)
        .Field("heightSegments", &ProceduralCylinder::heightSegments)
        .State("radius", &ProceduralCylinder::radius)
        .State("length", &ProceduralCylinder::length)
        .State("numVertexColumns", &ProceduralCylinder::numVertexColumns)
        .State("numVertexRows", &ProceduralCylinder::numVertexRows)
        .AtMost("radialSegments", &ProceduralCylinder::radialSegments, MaxSegments)
        .AtMost("heightSegments", &ProceduralCylinder::heightSegments, MaxSegments);
}

void ProceduralCylinder::Update() {
    Rebuild();
}

void ProceduralCylinder::AssignDefaultShader() {
    MeshRenderer& renderer = Required(Owner().GetComponent<MeshRenderer>(), "mesh renderer");
    std::shared_ptr<Material> material = Material::Create("Diffuse");
    material->SetColor(Color{1.0f, 1.0f, 1.0f, 1.0f});
    renderer.SetSharedMaterial(std::move(material));
}

void ProceduralCylinder::Rebuild() {
    if (!modelMesh)
        modelMesh = std::make_shared<Mesh>("ProceduralCylinderMesh");
    if (!meshHolder)
        meshHolder = &Required(Owner().GetComponent<MeshFilter>(), "mesh filter");
    // Checked on every rebuild, so a filter whose mesh was replaced elsewhere gets this one back,
    // and one that already holds it is not written to.
    if (meshHolder->mesh != modelMesh)
        meshHolder->mesh = modelMesh;

    if (radialSegments <= 2)
        radialSegments = MIN_RADIAL_SEGMENTS;
    if (heightSegments <= 0)
        heightSegments = MIN_HEIGHT_SEGMENTS;
    const int32_t R = radialSegments;
    const int32_t H = heightSegments;
    numVertexColumns = R + 1;
    numVertexRows = H + 1;

    // With R = 8 and H = 2 this gives 9·3 = 27 vertices, 18 indices per cap and 96 for the wall,
    // 132 indices in all. The loops below write each of these slots once, so stale contents from
    // an earlier rebuild cannot remain.
    const size_t vertexCount = static_cast<size_t>(numVertexColumns) * static_cast<size_t>(numVertexRows);
    const size_t capIndices = 3 * static_cast<size_t>(R - 2);
    vertices_.resize(vertexCount);
    uvs_.resize(vertexCount);
    indices_.resize(6 * static_cast<size_t>(R) * static_cast<size_t>(H) + 2 * capIndices);

    constexpr float TwoPi = 6.2831855f;
    const float step = TwoPi / static_cast<float>(R);
    const float rowHeight = length / static_cast<float>(H);
    for (int32_t i = 0; i <= H; ++i) {
        for (int32_t j = 0; j <= R; ++j) {
            // Column R takes angle 0 itself rather than 2π, whose rounded sine is not exactly 0,
            // so its positions match column 0 bit for bit and the seam has no crack.
            const float angle = j == R ? 0.0f : step * static_cast<float>(j);
            const size_t v =
                static_cast<size_t>(i) * static_cast<size_t>(numVertexColumns) + static_cast<size_t>(j);
            vertices_[v] = glm::vec3(radius * std::cos(angle), rowHeight * static_cast<float>(i),
                                     radius * std::sin(angle));
            uvs_[v] = glm::vec2((1.0f / static_cast<float>(R)) * static_cast<float>(j),
                                (1.0f / static_cast<float>(H)) * static_cast<float>(i));
            // Row i closes the band below it, so row 0 writes no quads, and column R serves only
            // as the right edge of the last quad.
            if (i >= 1 && j < R) {
                // At 4096 segments each way the highest vertex index is 4097·4097 − 1 =
                // 16,785,408, so the int32 products do not overflow.
                const uint32_t up = static_cast<uint32_t>(i * numVertexColumns + j);
                const uint32_t down = static_cast<uint32_t>((i - 1) * numVertexColumns + j);
                uint32_t* quad = &indices_[capIndices + 6 * static_cast<size_t>((i - 1) * R + j)];
                quad[0] = up;
                quad[1] = up + 1;
                quad[2] = down;
                quad[3] = down;
                quad[4] = up + 1;
                quad[5] = down + 1;
            }
        }
    }

    // The caps zigzag across the rim from both ends, so no triangle is a sliver from one corner.
    const uint32_t top = static_cast<uint32_t>(H * numVertexColumns);
    const size_t topCap = capIndices + 6 * static_cast<size_t>(R) * static_cast<size_t>(H);
    uint32_t a = static_cast<uint32_t>(R - 1);
    uint32_t b = 0;
    uint32_t n = 1;
    bool flag = false;
    // Each step moves one end of the last edge inward, n upward and a downward in turn. For R = 8
    // the triangles are (7,0,1), (7,1,2), (6,7,2), (6,2,3), (5,6,3) and (5,3,4): R − 2 of them.
    // The top cap lists the same corners in reverse, because it must face the other way.
    for (int32_t k = 0; k <= R - 3; ++k) {
        if (k > 0) {
            if (!flag) {
                b = n;
                n = n + 1;
                flag = true;
            } else {
                b = a;
                a = a - 1;
                flag = false;
            }
        }
        uint32_t* bottomTriangle = &indices_[3 * static_cast<size_t>(k)];
        bottomTriangle[0] = a;
        bottomTriangle[1] = b;
        bottomTriangle[2] = n;
        uint32_t* topTriangle = &indices_[topCap + 3 * static_cast<size_t>(k)];
        topTriangle[0] = top + n;
        topTriangle[1] = top + b;
        topTriangle[2] = top + a;
    }

    Mesh& mesh = *modelMesh;
    mesh.Clear();
    mesh.SetVertices(vertices_);
    mesh.SetUVs(uvs_);
    mesh.SetTriangles(indices_, 0, false);
    // Normals must exist before the tangent pass, which makes each tangent perpendicular to them.
    mesh.RecalculateNormals();
    mesh.RecalculateBounds();
    calculateMeshTangents(mesh);
}

void ProceduralCylinder::calculateMeshTangents(Mesh& mesh) {
    const std::vector<uint32_t>& triangles = mesh.Triangles();
    const std::vector<glm::vec3>& positions = mesh.Vertices();
    const std::vector<glm::vec2>& uv = mesh.UVs();
    const std::vector<glm::vec3>& normals = mesh.Normals();
    const size_t count = positions.size();
    // The sums must restart from zero on each rebuild; tangents_ is only resized because the last
    // loop overwrites every entry.
    tan1_.assign(count, glm::vec3(0.0f));
    tan2_.assign(count, glm::vec3(0.0f));
    tangents_.resize(count);

    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const uint32_t i1 = triangles[t];
        const uint32_t i2 = triangles[t + 1];
        const uint32_t i3 = triangles[t + 2];
        const glm::vec3 e1 = positions[i2] - positions[i1];
        const glm::vec3 e2 = positions[i3] - positions[i1];
        const float s1 = uv[i2].x - uv[i1].x;
        const float s2 = uv[i3].x - uv[i1].x;
        const float t1 = uv[i2].y - uv[i1].y;
        const float t2 = uv[i3].y - uv[i1].y;
        // Twice the signed area of the triangle in uv space. For R = 8 and H = 2 the first
        // triangle of a quad has s1 = 1/8, s2 = 0, t1 = 0, t2 = −1/2, so the area is −1/16; sdir
        // becomes 8·e1 and tdir −2·e2, the change in position per unit of u and of v.
        const float area = s1 * t2 - s2 * t1;
        // A triangle with no area in texture space (every cap triangle) has no texture direction to give.
        if (std::abs(area) < 1e-12f)
            continue;
        const float r = 1.0f / area;
        const glm::vec3 sdir = (e1 * t2 - e2 * t1) * r;
        const glm::vec3 tdir = (e2 * s1 - e1 * s2) * r;
        tan1_[i1] += sdir;
        tan1_[i2] += sdir;
        tan1_[i3] += sdir;
        tan2_[i1] += tdir;
        tan2_[i2] += tdir;
        tan2_[i3] += tdir;
    }

    for (size_t v = 0; v < count; ++v) {
        const glm::vec3 normal = glm::normalize(normals[v]);
        glm::vec3 tangent = tan1_[v] - normal * glm::dot(normal, tan1_[v]);
        const float tangentLength = glm::length(tangent);
        // A sum that nearly vanishes or lies along the normal leaves no direction to normalise, so
        // the tangent becomes zero instead of dividing by a tiny length.
        tangent = tangentLength > 1e-5f ? tangent / tangentLength : glm::vec3(0.0f);
        // The sign tells whether cross(normal, tangent) runs with or against rising v. On the wall
        // at angle 0 the normal is about +x and the tangent +z, whose cross product is −y while v
        // rises along +y, so w is −1.
        const float w = glm::dot(glm::cross(normal, tangent), tan2_[v]) < 0.0f ? -1.0f : 1.0f;
        tangents_[v] = glm::vec4(tangent, w);
    }
    mesh.SetTangents(tangents_);
}

}  // namespace game
