/*
 * Disables the mesh renderer beside it once, in Start; the object must have one, as Required
 * demands it.
 */
#include "game/runner/level/HideMesh.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/render/MeshRenderer.h"

namespace game {

using namespace engine;

void HideMesh::Describe(TypeBuilder<HideMesh>& /*type*/) {}

void HideMesh::Start() {
    Required(Owner().GetComponent<MeshRenderer>(), "mesh renderer to hide").SetEnabled(false);
}

}  // namespace game
