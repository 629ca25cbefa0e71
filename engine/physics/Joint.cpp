#include "engine/physics/Joint.h"

#include <btBulletDynamicsCommon.h>

#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Joint::Joint() = default;

Joint::~Joint() {
    if (registered_) {
        if (PhysicsSystem* system = PhysicsSystem::Current())
            system->Remove(*this);
    }
}

void Joint::OnEnable() {
    if (PhysicsSystem* system = PhysicsSystem::Current())
        system->Add(*this);
}

void Joint::OnDisable() {
    if (!registered_)
        return;
    if (PhysicsSystem* system = PhysicsSystem::Current())
        system->Remove(*this);
}

}  // namespace engine
