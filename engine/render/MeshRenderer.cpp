/*
 * Keeps an enabled renderer on the shared render list and caches where its mesh stands in the
 * world. OnEnable joins the list; OnDisable and the destructor both leave it. UpdatePlacement
 * keeps the cached matrices and world box until the transform's stamp or the mesh's bounds change.
 * The material stays shared until GetMaterial swaps in a private copy, which SetSharedMaterial
 * gives up again.
 */
#include "engine/render/MeshRenderer.h"
#include "engine/core/TypeBuilder.h"
#include "engine/render/AssetFieldTraits.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderLists.h"

namespace engine {

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& type) {
    type.Field("material", &MeshRenderer::material)
        .Field("castShadows", &MeshRenderer::castShadows)
        .Field("receiveShadows", &MeshRenderer::receiveShadows);
}

namespace {

// The one place that asks whether a transform moved (0 would mean "cannot tell": recompute).
uint64_t PlacementStamp(const Transform& transform) {
    return transform.ChangeCount();
}

// Boxes the turned box without visiting its corners: each matrix column, made absolute, is scaled
// by that axis's half size. Turned 45 degrees about y, extents (1, 1, 1) become about (1.41, 1,
// 1.41).
Bounds Transformed(const Bounds& local, const glm::mat4& toWorld) {
    const glm::vec3 center(toWorld * glm::vec4(local.center, 1.0f));
    glm::vec3 extents(0.0f);
    for (int axis = 0; axis < 3; ++axis)
        extents += glm::abs(glm::vec3(toWorld[axis])) * local.extents[axis];
    return {center, extents};
}

}  // namespace

MeshRenderer::~MeshRenderer() {
    RenderLists::Leave(RenderLists::MeshRenderers(), *this);
}

void MeshRenderer::OnEnable() {
    RenderLists::Join(RenderLists::MeshRenderers(), *this);
    // A zero stamp never counts as a match, so the next UpdatePlacement rebuilds the matrices.
    placement_ = 0;
}

void MeshRenderer::OnDisable() {
    RenderLists::Leave(RenderLists::MeshRenderers(), *this);
}

Mesh* MeshRenderer::DrawnMesh() {
    MeshFilter* filter = filter_.Get();
    if (filter == nullptr || &filter->Owner() != &Owner()) {
        filter = Owner().GetComponent<MeshFilter>();
        filter_ = filter;
    }
    if (filter == nullptr || !filter->mesh || filter->mesh->VertexCount() == 0)
        return nullptr;
    return filter->mesh.get();
}

void MeshRenderer::UpdatePlacement() {
    const uint64_t stamp = PlacementStamp(GetTransform());
    Mesh* mesh = DrawnMesh();
    const Bounds bounds = mesh != nullptr ? mesh->GetBounds() : Bounds{};
    // The bounds are compared too, because the mesh can be swapped or reshaped while the transform
    // stays still.
    if (stamp != 0 && stamp == placement_ && bounds == meshBounds_)
        return;
    if (stamp == 0 || stamp != placement_) {
        world_ = GetTransform().LocalToWorldMatrix();
        worldToObject_ = GetTransform().WorldToLocalMatrix();
    }
    placement_ = stamp;
    meshBounds_ = bounds;
    worldBounds_ = Transformed(bounds, world_);
}

Material& MeshRenderer::GetMaterial() {
    if (!ownsMaterial_) {
        material = std::make_shared<Material>(SharedMaterial());
        ownsMaterial_ = true;
    }
    return *material;
}

Material& MeshRenderer::SharedMaterial() const {
    return material ? *material : *Material::Default();
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> shared) {
    material = std::move(shared);
    ownsMaterial_ = false;
}

}  // namespace engine
