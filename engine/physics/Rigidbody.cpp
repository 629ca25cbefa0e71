/*
 * Connects the Rigidbody component to its Bullet body, which lives in a record in the physics
 * system's body store. Setters and forces go through Prepared, which ensures the record and
 * applies the component's fields first; getters use RecordOf, which only looks one up. A record
 * can exist without being in the world, and poses are then taken from the Transform. Bullet places
 * a body by its centre of mass, so the record converts between that and the object's pose. Without
 * a physics system there is no record, and velocities read as zero.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>
#include <string>

#include <btBulletDynamicsCommon.h>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/detail/BodyStore.h"
#include "engine/physics/detail/BulletMath.h"

namespace engine {

/// Locks as a number or as a list of their names.
template <>
struct FieldTraits<RigidbodyConstraints> : PlainFieldTraits<RigidbodyConstraints> {
    static std::string Name() { return "RigidbodyConstraints"; }

    // The value is assigned only once everything has been read, so an element that throws leaves
    // it unchanged.
    static void Read(RigidbodyConstraints& value, const nlohmann::json& json, FieldReader& reader) {
        if (!json.is_array()) {
            uint32_t number = 0;
            FieldTraits<uint32_t>::Read(number, json, reader);
            // Bits that are not a lock are dropped.
            value = static_cast<RigidbodyConstraints>(number) & RigidbodyConstraints::FreezeAll;
            return;
        }
        static constexpr std::pair<const char*, RigidbodyConstraints> names[] = {
            {"None", RigidbodyConstraints::None},
            {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
            {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
            {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
            {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
            {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
            {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
            {"FreezePosition", RigidbodyConstraints::FreezePosition},
            {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
            {"FreezeAll", RigidbodyConstraints::FreezeAll},
        };
        RigidbodyConstraints read = RigidbodyConstraints::None;
        for (const nlohmann::json& element : json) {
            if (!element.is_string())
                detail::ThrowExpected("a lock name", element);
            bool found = false;
            for (const auto& [name, flags] : names) {
                if (element.get_ref<const std::string&>() == name) {
                    // Names add up, so listing FreezePositionX and FreezeRotation locks one
                    // movement axis and all turning; "None" adds nothing.
                    read = read | flags;
                    found = true;
                }
            }
            if (!found)
                throw FieldError("unknown lock '" + element.get<std::string>() + "'");
        }
        value = read;
    }

    // Writes the number even when the locks were read from names; Read takes both forms.
    static nlohmann::json Write(const RigidbodyConstraints& value) { return static_cast<uint32_t>(value); }
};

namespace {

using detail::ToBt;
using detail::ToGlm;

/// The body's record with its settings applied, or nullptr without a physics system.
detail::BodyRecord* Prepared(Rigidbody& body) {
    PhysicsSystem* system = PhysicsSystem::Current();
    if (system == nullptr)
        return nullptr;
    detail::BodyRecord& record = system->Bodies().Ensure(body);
    // Applied on each call because the fields are public and may have changed since the last one;
    // the callers then read factors and mass that match them.
    system->Bodies().ApplySettings(record);
    return &record;
}

/// The body's record when it has one.
const detail::BodyRecord* RecordOf(const Rigidbody& body) {
    PhysicsSystem* system = PhysicsSystem::Current();
    return system != nullptr ? system->Bodies().Find(body) : nullptr;
}

// Takes the null that Prepared and RecordOf may return, so callers need no check of their own.
bool InWorld(const detail::BodyRecord* record) {
    return record != nullptr && record->inWorld;
}

}  // namespace

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    if (PhysicsSystem* system = PhysicsSystem::Current())
        system->Forget(*this);
}

void Rigidbody::Describe(TypeBuilder<Rigidbody>& type) {
    type.Field("mass", &Rigidbody::mass);
    type.Field("drag", &Rigidbody::drag);
    type.Field("angularDrag", &Rigidbody::angularDrag);
    type.Field("useGravity", &Rigidbody::useGravity);
    type.Field("isKinematic", &Rigidbody::isKinematic);
    type.Field("constraints", &Rigidbody::constraints);
}

// Without a system nothing happens here; a PhysicsSystem made later adopts the enabled bodies of
// the active scene.
void Rigidbody::OnEnable() {
    if (PhysicsSystem* system = PhysicsSystem::Current())
        system->Add(*this);
}

void Rigidbody::OnDisable() {
    if (PhysicsSystem* system = PhysicsSystem::Current())
        system->Remove(*this);
}

// Needs a record but not a place in the world, so a velocity set before the body enters can be
// read back.
glm::vec3 Rigidbody::Velocity() const {
    const detail::BodyRecord* record = RecordOf(*this);
    return record != nullptr ? ToGlm(record->rigid->getLinearVelocity()) : glm::vec3(0.0f);
}

void Rigidbody::SetVelocity(glm::vec3 velocity) {
    detail::BodyRecord* record = Prepared(*this);
    if (record == nullptr)
        return;
    btRigidBody& rigid = *record->rigid;
    // The factor is zero on a locked axis. Bullet does not apply it in setLinearVelocity, so it is
    // done here: with y locked, (3, 4, 0) becomes (3, 0, 0).
    rigid.setLinearVelocity(ToBt(velocity) * rigid.getLinearFactor());
    // A sleeping body is not moved by the simulation, so it would keep its new velocity without
    // going anywhere.
    rigid.activate(true);
}

glm::vec3 Rigidbody::AngularVelocity() const {
    const detail::BodyRecord* record = RecordOf(*this);
    return record != nullptr ? ToGlm(record->rigid->getAngularVelocity()) : glm::vec3(0.0f);
}

void Rigidbody::SetAngularVelocity(glm::vec3 angularVelocity) {
    detail::BodyRecord* record = Prepared(*this);
    if (record == nullptr)
        return;
    btRigidBody& rigid = *record->rigid;
    rigid.setAngularVelocity(ToBt(angularVelocity) * rigid.getAngularFactor());
    rigid.activate(true);
}

// In the world the Bullet body decides, and its centre of mass is converted back to the object's
// origin, which also takes the rotation.
glm::vec3 Rigidbody::Position() const {
    const detail::BodyRecord* record = RecordOf(*this);
    if (!InWorld(record))
        return GetTransform().Position();
    return record->ObjectPosition(ToGlm(record->rigid->getWorldTransform().getOrigin()), Rotation());
}

glm::quat Rigidbody::Rotation() const {
    const detail::BodyRecord* record = RecordOf(*this);
    if (!InWorld(record))
        return GetTransform().Rotation();
    return record->ObjectRotation(ToGlm(record->rigid->getWorldTransform().getRotation()));
}

// The Transform is set in any case, even without a physics system; the rest moves the Bullet body
// along with it.
void Rigidbody::SetPosition(glm::vec3 position) {
    detail::BodyRecord* record = Prepared(*this);
    Transform& transform = GetTransform();
    transform.SetPosition(position);
    if (!InWorld(record))
        return;
    btRigidBody& rigid = *record->rigid;
    const glm::quat rotation = Rotation();
    btTransform pose = rigid.getWorldTransform();
    pose.setOrigin(ToBt(record->BodyPosition(position, rotation)));
    rigid.setWorldTransform(pose);
    // Bullet keeps a second pose for interpolation; left alone, it would still hold the old place.
    rigid.setInterpolationWorldTransform(pose);
    // Read back from the Transform instead of copied from the argument, because passing through a
    // parent can round the values.
    record->syncedPosition = transform.Position();
    record->syncedRotation = transform.Rotation();
    rigid.activate(true);
}

void Rigidbody::SetRotation(glm::quat rotation) {
    detail::BodyRecord* record = Prepared(*this);
    rotation = glm::normalize(rotation);
    Transform& transform = GetTransform();
    if (!InWorld(record)) {
        transform.SetRotation(rotation);
        return;
    }
    btRigidBody& rigid = *record->rigid;
    // Read before the body is turned, since the position is worked out from the body's current
    // pose. Turning about the object's origin moves the centre of mass: one unit along x, it ends
    // one unit along y after a quarter turn about z.
    const glm::vec3 position = Position();
    const btTransform pose = ToBt(record->BodyPosition(position, rotation), record->BodyRotation(rotation));
    rigid.setWorldTransform(pose);
    rigid.setInterpolationWorldTransform(pose);
    transform.SetPositionAndRotation(position, rotation);
    record->syncedPosition = transform.Position();
    record->syncedRotation = transform.Rotation();
    rigid.activate(true);
}

// Only stores a target; neither the body nor the Transform moves here. A second call before the
// target is used replaces the first, and without a physics system the request is dropped.
void Rigidbody::MovePosition(glm::vec3 position) {
    if (detail::BodyRecord* record = Prepared(*this)) {
        record->hasMovePosition = true;
        record->movePosition = position;
    }
}

void Rigidbody::MoveRotation(glm::quat rotation) {
    if (detail::BodyRecord* record = Prepared(*this)) {
        // Has a flag of its own, so a body can be asked to turn without being asked to move.
        record->hasMoveRotation = true;
        record->moveRotation = rotation;
    }
}

// Force and Acceleration are gathered by Bullet and act over the next step, while Impulse and
// VelocityChange alter the velocity at once. Kinematic bodies do not respond to forces and are
// left alone.
void Rigidbody::AddForce(glm::vec3 force, ForceMode mode) {
    detail::BodyRecord* record = Prepared(*this);
    if (record == nullptr || isKinematic)
        return;
    btRigidBody& rigid = *record->rigid;
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            rigid.applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Bullet divides by the mass again, which leaves the acceleration: 3 on a mass of 2
            // becomes a force of 6. The lower bound keeps a mass of zero or less from cancelling
            // or reversing the push.
            rigid.applyCentralForce(f * glm::max(mass, 1e-6f));
            break;
        case ForceMode::Impulse:
            rigid.applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            // The mass plays no part here. Bullet's force and impulse calls apply the axis factor
            // themselves, but setting a velocity does not.
            rigid.setLinearVelocity(rigid.getLinearVelocity() + f * rigid.getLinearFactor());
            break;
    }
    rigid.activate(true);
}

void Rigidbody::AddForceAtPosition(glm::vec3 force, glm::vec3 position, ForceMode mode) {
    detail::BodyRecord* record = Prepared(*this);
    if (record == nullptr || isKinematic)
        return;
    btRigidBody& rigid = *record->rigid;
    const btVector3 f = ToBt(force);
    // Bullet expects the point relative to the centre of mass, in world axes, and not relative to
    // the object's origin.
    const btVector3 arm = ToBt(position - WorldCenterOfMass());
    switch (mode) {
        case ForceMode::Force:
            rigid.applyForce(f, arm);
            break;
        case ForceMode::Acceleration:
            rigid.applyForce(f * glm::max(mass, 1e-6f), arm);
            break;
        case ForceMode::Impulse:
            rigid.applyImpulse(f, arm);
            break;
        case ForceMode::VelocityChange:
            rigid.setLinearVelocity(rigid.getLinearVelocity() + f * rigid.getLinearFactor());
            // The turning part is arm × f, without the inertia: a change of (0, 1, 0) at arm (2,
            // 0, 0) adds (0, 0, 2) to the angular velocity.
            rigid.setAngularVelocity(rigid.getAngularVelocity() + arm.cross(f) * rigid.getAngularFactor());
            break;
    }
    rigid.activate(true);
}

void Rigidbody::AddTorque(glm::vec3 torque, ForceMode mode) {
    detail::BodyRecord* record = Prepared(*this);
    if (record == nullptr || isKinematic)
        return;
    btRigidBody& rigid = *record->rigid;
    const btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force:
            rigid.applyTorque(t);
            break;
        case ForceMode::Acceleration: {
            // An angular acceleration whatever the inertia: the torque that gives it.
            const btMatrix3x3& inverseInertia = rigid.getInvInertiaTensorWorld();
            // With no inverse inertia about some axis the tensor cannot be inverted, and no torque
            // is applied at all. Otherwise an inverse inertia of 0.5 and a wanted acceleration of
            // 3 give a torque of 6.
            if (inverseInertia.determinant() != 0.0f)
                rigid.applyTorque(inverseInertia.inverse() * t);
            break;
        }
        case ForceMode::Impulse:
            rigid.applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            rigid.setAngularVelocity(rigid.getAngularVelocity() + t * rigid.getAngularFactor());
            break;
    }
    rigid.activate(true);
}

// In the world this is the origin of the Bullet body. Outside it, the centre is worked out from
// the Transform through the record, and without a record the object's position stands in.
glm::vec3 Rigidbody::WorldCenterOfMass() const {
    const detail::BodyRecord* record = RecordOf(*this);
    if (!InWorld(record)) {
        const glm::vec3 position = GetTransform().Position();
        const glm::quat rotation = GetTransform().Rotation();
        return record != nullptr ? record->BodyPosition(position, rotation) : position;
    }
    return ToGlm(record->rigid->getWorldTransform().getOrigin());
}

// A body outside the world does not count as sleeping.
bool Rigidbody::IsSleeping() const {
    const detail::BodyRecord* record = RecordOf(*this);
    return InWorld(record) && record->rigid->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
    // Uses Ensure where a getter would use Find, and leaves the settings unapplied, since waking
    // reads none of them.
    if (PhysicsSystem* system = PhysicsSystem::Current())
        system->Bodies().Ensure(*this).rigid->activate(true);
}

}  // namespace engine
