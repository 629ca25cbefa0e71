/*
 * Enters Cloth in the type registry under the name "Cloth".
 */
#include "engine/cloth/ClothTypes.h"

#include "engine/cloth/Cloth.h"
#include "engine/core/TypeBuilder.h"

namespace engine {

void RegisterClothTypes() {
    TypeRegistry::Register<Cloth>("Cloth");
}

}  // namespace engine
