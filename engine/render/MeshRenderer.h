#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/render/Material.h"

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

private:
    bool ownsMaterial_ = false;  // `material` is this renderer's own copy
};

}  // namespace engine
