/*
 * Registers the filter's mesh with the type builder under the field name "mesh".
 */
#include "engine/render/MeshFilter.h"

#include "engine/core/TypeBuilder.h"
#include "engine/render/AssetFieldTraits.h"

namespace engine {

void MeshFilter::Describe(TypeBuilder<MeshFilter>& type) {
    type.Field("mesh", &MeshFilter::mesh);
}

}  // namespace engine
