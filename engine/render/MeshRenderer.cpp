#include "engine/render/MeshRenderer.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/AssetFieldTraits.h"

namespace engine {

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& type) {
    type.Field("material", &MeshRenderer::material)
        .Field("castShadows", &MeshRenderer::castShadows)
        .Field("receiveShadows", &MeshRenderer::receiveShadows);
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
