#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/render/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"

namespace engine {

/// Draws the mesh of the object's MeshFilter (every sub-mesh) with a material, while the renderer is
/// enabled and its object active.
///
/// `material` is shared with whatever else uses it (copies of a template share it). GetMaterial()
/// gives the renderer a copy of its own the first time it is called, so that changing it (a bonus
/// bar's colour) changes this renderer only; SharedMaterial() changes every user.
class MeshRenderer : public Component {
public:
    std::shared_ptr<Material> material;
    bool castShadows = true;
    bool receiveShadows = true;

    static void Describe(TypeBuilder<MeshRenderer>& type);

    /// The renderer's own material, copied from the shared one (or the default) on first use.
    Material& GetMaterial();
    /// The material as given, or the default material when none is.
    Material& SharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> shared);
    /// The material to draw with.
    Material& DrawMaterial() const { return SharedMaterial(); }

    /// A colour drawn in place of the material's "_Color" by this renderer alone. Unlike changing
    /// GetMaterial()'s colour it copies nothing (an effect can fade every frame without allocating)
    /// and the renderer still shares instanced draws with the other users of its material: each
    /// instance carries its own colour. A copy of the object starts without it.
    void SetColorOverride(Color color) {
        colorOverride_ = color;
        hasColorOverride_ = true;
    }
    void ClearColorOverride() { hasColorOverride_ = false; }
    bool HasColorOverride() const { return hasColorOverride_; }
    /// The colour this renderer draws with: the override, or its material's "_Color".
    Color DrawColor() const { return hasColorOverride_ ? colorOverride_ : SharedMaterial().GetColor(); }

    ~MeshRenderer() override;

    /// The mesh of the object's MeshFilter, or null (no holder, or an empty one).
    Mesh* DrawnMesh();
    /// Brings WorldMatrix and WorldBounds up to date: recomputed only when the transform or the mesh's
    /// bounds changed since the last call. The render system calls it once a frame.
    void UpdatePlacement();
    /// The object's placement and the mesh's bounds in the world, as of the last UpdatePlacement.
    const glm::mat4& WorldMatrix() const { return world_; }
    const glm::mat4& WorldToObjectMatrix() const { return worldToObject_; }
    const Bounds& WorldBounds() const { return worldBounds_; }

    /// Edit mode draws the scene too: the renderer joins its list in its enable step, which edit mode
    /// runs only for components that ask for it.
    bool RunsInEditMode() const override { return true; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool ownsMaterial_ = false;  // `material` is this renderer's own copy
    bool hasColorOverride_ = false;
    Color colorOverride_;
    Ref<MeshFilter> filter_;
    glm::mat4 world_{1.0f};
    glm::mat4 worldToObject_{1.0f};
    Bounds worldBounds_;
    Bounds meshBounds_;
    uint64_t placement_ = 0;  // the transform's change count when world_ was made; 0: never
};

}  // namespace engine
