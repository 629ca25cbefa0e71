#include "engine/render/MeshRenderer.h"

namespace engine {

Material& MeshRenderer::GetMaterial() {
    if (!ownsMaterial_) {
        material = std::make_shared<Material>(SharedMaterial());
        ownsMaterial_ = true;
    }
    return *material;
}

Material& MeshRenderer::SharedMaterial() const { return material ? *material : *Material::Default(); }

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> shared) {
    material = std::move(shared);
    ownsMaterial_ = false;
}

}  // namespace engine
