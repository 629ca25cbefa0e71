#pragma once

#include <memory>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

/// Draws a polyline through its positions as a flat strip that turns to face each camera, its width
/// and colour going from the start values at the first point to the end values at the last. The
/// colour is multiplied by the material's colour (default: the "Lines" shader, white, blended).
/// Positions are in world space, or in the object's space without `useWorldSpace`.
class LineRenderer : public Component {
public:
    std::vector<glm::vec3> positions;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor = Color::White();
    Color endColor = Color::White();
    bool useWorldSpace = true;
    std::shared_ptr<Material> material;

    static void Describe(TypeBuilder<LineRenderer>& type);

    int PositionCount() const { return static_cast<int>(positions.size()); }
    /// New points are at the origin; existing ones stay.
    void SetPositionCount(int count) { positions.resize(static_cast<size_t>(count < 0 ? 0 : count)); }
    void SetPosition(int index, glm::vec3 position) { positions.at(static_cast<size_t>(index)) = position; }
    glm::vec3 GetPosition(int index) const { return positions.at(static_cast<size_t>(index)); }
    /// Copies as many points as the position count, or fewer if fewer are given.
    void SetPositions(std::span<const glm::vec3> points);
    void SetWidth(float width) { startWidth = endWidth = width; }
    void SetColors(Color start, Color end) {
        startColor = start;
        endColor = end;
    }

    /// The renderer's own material, copied on first use (see MeshRenderer).
    Material& GetMaterial();
    Material& SharedMaterial() const;

    /// Fills the strip for a camera at `cameraPosition`; called by the renderer before drawing.
    Mesh& BuildStrip(glm::vec3 cameraPosition);
    /// Compiles its material's program and makes its strip's GL buffers once. The render system calls
    /// it, before drawing, for every line renderer enabled since its last frame (on an active object
    /// or not), so that a line first shown later (a pooled one) compiles and makes nothing then.
    void PrepareDraw();
    bool Prepared() const { return prepared_; }

    ~LineRenderer() override;

    /// Edit mode draws the scene too: the renderer joins its list in its enable step, which edit mode
    /// runs only for components that ask for it.
    bool RunsInEditMode() const override { return true; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool ownsMaterial_ = false;
    bool prepared_ = false;
    Mesh strip_;
    std::vector<glm::vec3> vertices_;
    std::vector<glm::vec4> colors_;
    std::vector<uint32_t> indices_;
};

}  // namespace engine
