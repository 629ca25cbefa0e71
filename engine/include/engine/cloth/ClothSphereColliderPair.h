#pragma once

#include "engine/core/Ref.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

/// A collider of a cloth: one sphere, or with `second` set a capsule spanning the two spheres (its radius
/// goes from the first sphere's to the second's). Scene files write {"first": path, "second": path} or
/// [path, path].
struct ClothSphereColliderPair {
    ClothSphereColliderPair() = default;
    explicit ClothSphereColliderPair(SphereCollider* sphere) : first(sphere) {}
    ClothSphereColliderPair(SphereCollider* a, SphereCollider* b) : first(a), second(b) {}

    Ref<SphereCollider> first;
    Ref<SphereCollider> second;
};

}  // namespace engine
