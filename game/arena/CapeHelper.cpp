/*
 * Keeps its own list of the cloth's collider pairs, appends to it and hands the whole list back
 * after each addition.
 */
#include "game/arena/CapeHelper.h"

#include "engine/core/TypeBuilder.h"

namespace game {

using namespace engine;

void CapeHelper::Describe(TypeBuilder<CapeHelper>& type) {
    type.Field("capeSim", &CapeHelper::capeSim);
}

// Has to run before any addition, which would otherwise replace the scene's pairs on the cloth.
void CapeHelper::Awake() {
    sphereColliderPairs = capeSim->SphereColliders();
}

void CapeHelper::AddSphereCollider(SphereCollider& sphere) {
    sphereColliderPairs.emplace_back(&sphere);
    capeSim->SetSphereColliders(sphereColliderPairs);
}

void CapeHelper::AddCapsuleCollider(SphereCollider& sphereA, SphereCollider& sphereB) {
    sphereColliderPairs.emplace_back(&sphereA, &sphereB);
    capeSim->SetSphereColliders(sphereColliderPairs);
}

}  // namespace game
