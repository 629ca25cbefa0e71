#include "engine/render/Light.h"

#include "engine/render/RenderLists.h"

namespace engine {

Light::~Light() {
    RenderLists::Leave(RenderLists::Lights(), *this);
}

void Light::OnEnable() {
    RenderLists::Join(RenderLists::Lights(), *this);
}

void Light::OnDisable() {
    RenderLists::Leave(RenderLists::Lights(), *this);
}

}  // namespace engine
