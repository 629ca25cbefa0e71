/*
 * Passes a joint's enabling, disabling and destruction on to the current physics system, and does
 * nothing when there is none.
 */
#include "engine/physics/Joint.h"

#include <btBulletDynamicsCommon.h>

#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Joint::Joint() = default;

Joint::~Joint() {
    if (PhysicsSystem* system = PhysicsSystem::Current())
        system->Forget(*this);
}

void Joint::OnEnable() {
    if (PhysicsSystem* system = PhysicsSystem::Current())
        system->Add(*this);
}

void Joint::OnDisable() {
    if (PhysicsSystem* system = PhysicsSystem::Current())
        system->Remove(*this);
}

}  // namespace engine
