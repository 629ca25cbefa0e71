/*
 * Makes a light's settings available as named fields and keeps the light in the shared list of
 * lights while it is enabled. The destructor leaves the list as well, so no entry outlives its
 * light.
 */
#include "engine/render/Light.h"

#include "engine/core/TypeBuilder.h"
#include "engine/render/RenderLists.h"

namespace engine {

void Light::Describe(TypeBuilder<Light>& type) {
    type.Field("lightType", &Light::type)
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("shadows", &Light::shadows)
        .Field("shadowStrength", &Light::shadowStrength)
        .Field("shadowDistance", &Light::shadowDistance)
        .Field("ambientColor", &Light::ambientColor);
}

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
