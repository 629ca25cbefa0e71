#pragma once

#include <vector>

#include "engine/cloth/Cloth.h"
#include "engine/cloth/ClothSphereColliderPair.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/physics/SphereCollider.h"

namespace game {

/// Owns the cape's list of cloth colliders so that others (the vacuum hose) can add to it at run time.
/// The pairs set up on the cloth in the scene stay in front of the added ones.
class CapeHelper : public engine::Component {
public:
    engine::Ref<engine::Cloth> capeSim;

    static void Describe(engine::TypeBuilder<CapeHelper>& type);

    /// Each call hands the cloth a fresh copy of the whole list (meant for start steps, not every frame).
    void AddSphereCollider(engine::SphereCollider& sphere);
    void AddCapsuleCollider(engine::SphereCollider& sphereA, engine::SphereCollider& sphereB);

protected:
    void Awake() override;

private:
    std::vector<engine::ClothSphereColliderPair> sphereColliderPairs;
};

}  // namespace game
