/*
 * Draws a polyline as a ribbon that turns towards the camera. Enabled renderers sit in a shared
 * list, and BuildStrip rebuilds the ribbon mesh from the points for a given camera position. A
 * renderer not yet prepared also joins a second list, and PrepareDraw does the first-time work
 * once. The material is the assigned one, a shared default, or a private copy made on request.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/render/AssetFieldTraits.h"
#include "engine/render/RenderLists.h"
#include "engine/render/Shader.h"

namespace engine {

void LineRenderer::Describe(TypeBuilder<LineRenderer>& type) {
    type.Field("positions", &LineRenderer::positions)
        .Field("startWidth", &LineRenderer::startWidth)
        .Field("endWidth", &LineRenderer::endWidth)
        .Field("startColor", &LineRenderer::startColor)
        .Field("endColor", &LineRenderer::endColor)
        .Field("useWorldSpace", &LineRenderer::useWorldSpace)
        .Field("material", &LineRenderer::material);
}

namespace {
// Built on the first call and then shared by the renderers that have no material, so a change to
// it shows on all of them.
std::shared_ptr<Material> DefaultLineMaterial() {
    static std::shared_ptr<Material> material = [] {
        auto made = Material::Create("Lines");
        made->SetName("Default-Line");
        return made;
    }();
    return material;
}
}  // namespace

LineRenderer::~LineRenderer() {
    RenderLists::Leave(RenderLists::LineRenderers(), *this);
    // OnDisable leaves only the first list, so the second has to be left here.
    RenderLists::Leave(RenderLists::UnpreparedLineRenderers(), *this);
}

void LineRenderer::OnEnable() {
    RenderLists::Join(RenderLists::LineRenderers(), *this);
    if (!prepared_)
        RenderLists::Join(RenderLists::UnpreparedLineRenderers(), *this);
}

void LineRenderer::PrepareDraw() {
    if (prepared_)
        return;
    // Set before the work, so the preparation is tried once even if a step below throws.
    prepared_ = true;
    Material& drawn = SharedMaterial();
    drawn.GetShader().Program(0, drawn.KeywordMask());
    // Any camera position would do to fill and upload the mesh; BuildStrip replaces the vertices
    // when it is next called.
    BuildStrip(GetTransform().Position()).Bind();
}

void LineRenderer::OnDisable() {
    RenderLists::Leave(RenderLists::LineRenderers(), *this);
}

// Never changes the number of points: with 3 stored, 5 given points lose their last 2; with 5
// stored, 2 given points leave the last 3 as they were.
void LineRenderer::SetPositions(std::span<const glm::vec3> points) {
    const size_t count = std::min(points.size(), positions.size());
    std::copy_n(points.begin(), count, positions.begin());
}

Material& LineRenderer::GetMaterial() {
    if (!ownsMaterial_) {
        // Copied on the first call only, so edits through the result leave the shared material
        // alone.
        material = std::make_shared<Material>(SharedMaterial());
        ownsMaterial_ = true;
    }
    return *material;
}

Material& LineRenderer::SharedMaterial() const {
    return material ? *material : *DefaultLineMaterial();
}

Mesh& LineRenderer::BuildStrip(glm::vec3 cameraPosition) {
    vertices_.clear();
    colors_.clear();
    indices_.clear();
    const size_t n = positions.size();
    const glm::mat4 toWorld = useWorldSpace ? glm::mat4(1.0f) : GetTransform().LocalToWorldMatrix();
    auto point = [&](size_t i) { return glm::vec3(toWorld * glm::vec4(positions[i], 1.0f)); };
    // Fewer than two points give an empty strip, which also keeps n - 1 below from being zero.
    for (size_t i = 0; n >= 2 && i < n; ++i) {
        const glm::vec3 p = point(i);
        // Clamped at both ends, so an end point follows its one segment and an inner point the
        // line between its neighbours.
        const glm::vec3 previous = point(i == 0 ? 0 : i - 1);
        const glm::vec3 next = point(i + 1 < n ? i + 1 : n - 1);
        glm::vec3 along = next - previous;
        // Coinciding neighbours give no direction, and a zero vector here would end in a division
        // by zero length.
        if (glm::dot(along, along) < 1e-12f)
            along = glm::vec3(1, 0, 0);
        glm::vec3 side = glm::cross(along, cameraPosition - p);
        const float length = glm::length(side);
        // Seen end-on a segment has no facing side; any perpendicular keeps the strip whole.
        side = length > 1e-9f ? side / length : glm::normalize(glm::cross(along, glm::vec3(0, 1, 0.001f)));
        const float t = static_cast<float>(i) / static_cast<float>(n - 1);
        // Three points with widths 0.2 to 0.4: the middle one has t = 0.5 and a half width of
        // 0.15.
        const float halfWidth = 0.5f * (startWidth + (endWidth - startWidth) * t);
        const glm::vec4 color = glm::mix(glm::vec4(startColor.r, startColor.g, startColor.b, startColor.a),
                                         glm::vec4(endColor.r, endColor.g, endColor.b, endColor.a), t);
        vertices_.push_back(p - side * halfWidth);
        vertices_.push_back(p + side * halfWidth);
        colors_.push_back(color);
        colors_.push_back(color);
        if (i + 1 < n) {
            // Point i owns vertices 2i and 2i + 1. For i = 1, a is 2 and the triangles are (2, 4,
            // 3) and (3, 4, 5), sharing an edge with the next segment.
            const auto a = static_cast<uint32_t>(2 * i);
            indices_.insert(indices_.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
        }
    }
    strip_.Clear();
    // Vertices go in before triangles, because SetTriangles checks each index against them.
    strip_.SetVertices(vertices_);
    strip_.SetColors(colors_);
    strip_.SetTriangles(indices_, 0, false);
    return strip_;
}

}  // namespace engine
