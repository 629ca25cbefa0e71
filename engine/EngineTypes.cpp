/*
 * Registers the engine's types by running the registration of each module in turn: rendering,
 * interface, animation, paths, physics and cloth.
 */
#include "engine/EngineTypes.h"

#include "engine/anim/AnimTypes.h"
#include "engine/cloth/ClothTypes.h"
#include "engine/path/PathTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/UiTypes.h"

namespace engine {

void RegisterEngineTypes() {
    RegisterRenderTypes();
    RegisterUiTypes();
    RegisterAnimTypes();
    RegisterPathTypes();
    RegisterPhysicsTypes();
    RegisterClothTypes();
}

}  // namespace engine
