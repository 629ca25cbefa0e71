#pragma once

#include <array>

#include "engine/physics/ContactPoint.h"

namespace engine {

class Collider;
class Rigidbody;

/// The contact record that a collision entry receives. Its pointers are valid during the entry hook only.
struct Collision {
    static constexpr int MaxContacts = 4;

    /// The other collider.
    Collider* collider = nullptr;
    /// The other collider's rigid body (its own or a parent's), or nullptr for a static collider.
    Rigidbody* rigidbody = nullptr;
    int contactCount = 0;
    std::array<ContactPoint, MaxContacts> contacts{};

    const ContactPoint& GetContact(int index) const { return contacts[static_cast<size_t>(index)]; }
};

}  // namespace engine
