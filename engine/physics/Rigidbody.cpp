#include "engine/physics/Rigidbody.h"

#include <cmath>
#include <string>

#include <btBulletDynamicsCommon.h>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/detail/BulletMath.h"

namespace engine {

/// Locks as a number or as a list of their names.
template <>
struct FieldTraits<RigidbodyConstraints> : PlainFieldTraits<RigidbodyConstraints> {
    static std::string Name() { return "RigidbodyConstraints"; }

    static void Read(RigidbodyConstraints& value, const nlohmann::json& json, FieldReader& reader) {
        if (!json.is_array()) {
            uint32_t number = 0;
            FieldTraits<uint32_t>::Read(number, json, reader);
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
                    read = read | flags;
                    found = true;
                }
            }
            if (!found)
                throw FieldError("unknown lock '" + element.get<std::string>() + "'");
        }
        value = read;
    }

    static nlohmann::json Write(const RigidbodyConstraints& value) { return static_cast<uint32_t>(value); }
};

namespace {

using detail::ToBt;
using detail::ToGlm;

// The empty shape of a body that is not in a world yet: Bullet wants a shape at construction.
btCollisionShape& NoShape() {
    static btEmptyShape shape;
    return shape;
}

// Bullet keeps (1 - d)^step of the velocity per step; the drag of the inspector keeps 1 / (1 + drag × step).
float BulletDamping(float drag) {
    if (!(drag > 0.0f))
        return 0.0f;
    const float step = Engine::PhysicsStep;
    const float kept = std::pow(1.0f + drag * step, -1.0f / step);
    return glm::clamp(1.0f - kept, 0.0f, 1.0f);
}

glm::vec3 Factor(RigidbodyConstraints constraints, RigidbodyConstraints x, RigidbodyConstraints y,
                 RigidbodyConstraints z) {
    return {HasConstraints(constraints, x) ? 0.0f : 1.0f, HasConstraints(constraints, y) ? 0.0f : 1.0f,
            HasConstraints(constraints, z) ? 0.0f : 1.0f};
}

}  // namespace

Rigidbody::Rigidbody() {
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &NoShape(), btVector3(0.1f, 0.1f, 0.1f));
    body_ = std::make_unique<btRigidBody>(info);
    compound_ = std::make_unique<btCompoundShape>();
    colliders_.reserve(4);
}

Rigidbody::~Rigidbody() {
    if (registered_) {
        if (PhysicsSystem* system = PhysicsSystem::Current())
            system->Remove(*this);
    }
}

void Rigidbody::Describe(TypeBuilder<Rigidbody>& type) {
    type.Field("mass", &Rigidbody::mass);
    type.Field("drag", &Rigidbody::drag);
    type.Field("angularDrag", &Rigidbody::angularDrag);
    type.Field("useGravity", &Rigidbody::useGravity);
    type.Field("isKinematic", &Rigidbody::isKinematic);
    type.Field("constraints", &Rigidbody::constraints);
}

void Rigidbody::OnEnable() {
    if (PhysicsSystem* system = PhysicsSystem::Current())
        system->Add(*this);
}

void Rigidbody::OnDisable() {
    if (!registered_)
        return;
    if (PhysicsSystem* system = PhysicsSystem::Current())
        system->Remove(*this);
}

void Rigidbody::ApplySettings() {
    btRigidBody& rigid = *body_;
    const bool reenter = isKinematic != applied_.isKinematic;
    reenter_ = reenter_ || reenter;
    if (mass != applied_.mass || reenter) {
        applied_.mass = mass;
        ApplyMassProperties();
    }
    applied_.isKinematic = isKinematic;
    if (drag != applied_.drag || angularDrag != applied_.angularDrag) {
        applied_.drag = drag;
        applied_.angularDrag = angularDrag;
        rigid.setDamping(BulletDamping(drag), BulletDamping(angularDrag));
    }
    if (useGravity != applied_.useGravity) {
        applied_.useGravity = useGravity;
        if (useGravity) {
            rigid.setFlags(rigid.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            rigid.setGravity(ToBt(Physics::Gravity()));
        } else {
            rigid.setFlags(rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            rigid.setGravity(btVector3(0, 0, 0));
        }
        rigid.activate(true);
    }
    if (constraints != applied_.constraints) {
        applied_.constraints = constraints;
        using C = RigidbodyConstraints;
        const glm::vec3 linear =
            Factor(constraints, C::FreezePositionX, C::FreezePositionY, C::FreezePositionZ);
        const glm::vec3 angular =
            Factor(constraints, C::FreezeRotationX, C::FreezeRotationY, C::FreezeRotationZ);
        rigid.setLinearFactor(ToBt(linear));
        rigid.setAngularFactor(ToBt(angular));
        rigid.setLinearVelocity(rigid.getLinearVelocity() * ToBt(linear));
        rigid.setAngularVelocity(rigid.getAngularVelocity() * ToBt(angular));
        rigid.activate(true);
    }
}

void Rigidbody::ApplyMassProperties() {
    const float effective = isKinematic ? 0.0f : glm::max(mass, 1e-6f);
    body_->setMassProps(effective, ToBt(localInertia_ * effective));
    body_->updateInertiaTensor();
}

glm::vec3 Rigidbody::Velocity() const {
    return ToGlm(body_->getLinearVelocity());
}

void Rigidbody::SetVelocity(glm::vec3 velocity) {
    ApplySettings();
    body_->setLinearVelocity(ToBt(velocity) * body_->getLinearFactor());
    body_->activate(true);
}

glm::vec3 Rigidbody::AngularVelocity() const {
    return ToGlm(body_->getAngularVelocity());
}

void Rigidbody::SetAngularVelocity(glm::vec3 angularVelocity) {
    ApplySettings();
    body_->setAngularVelocity(ToBt(angularVelocity) * body_->getAngularFactor());
    body_->activate(true);
}

glm::vec3 Rigidbody::Position() const {
    if (!inWorld_)
        return GetTransform().Position();
    return ObjectPosition(ToGlm(body_->getWorldTransform().getOrigin()), Rotation());
}

glm::quat Rigidbody::Rotation() const {
    if (!inWorld_)
        return GetTransform().Rotation();
    return ObjectRotation(ToGlm(body_->getWorldTransform().getRotation()));
}

void Rigidbody::SetPosition(glm::vec3 position) {
    ApplySettings();
    Transform& transform = GetTransform();
    transform.SetPosition(position);
    if (!inWorld_)
        return;
    const glm::quat rotation = Rotation();
    btTransform pose = body_->getWorldTransform();
    pose.setOrigin(ToBt(BodyPosition(position, rotation)));
    body_->setWorldTransform(pose);
    body_->setInterpolationWorldTransform(pose);
    syncedPosition_ = transform.Position();
    syncedRotation_ = transform.Rotation();
    body_->activate(true);
}

void Rigidbody::SetRotation(glm::quat rotation) {
    ApplySettings();
    rotation = glm::normalize(rotation);
    Transform& transform = GetTransform();
    if (!inWorld_) {
        transform.SetRotation(rotation);
        return;
    }
    const glm::vec3 position = Position();
    const btTransform pose = ToBt(BodyPosition(position, rotation), BodyRotation(rotation));
    body_->setWorldTransform(pose);
    body_->setInterpolationWorldTransform(pose);
    transform.SetPositionAndRotation(position, rotation);
    syncedPosition_ = transform.Position();
    syncedRotation_ = transform.Rotation();
    body_->activate(true);
}

void Rigidbody::MovePosition(glm::vec3 position) {
    hasMovePosition_ = true;
    movePosition_ = position;
}

void Rigidbody::MoveRotation(glm::quat rotation) {
    hasMoveRotation_ = true;
    moveRotation_ = rotation;
}

void Rigidbody::AddForce(glm::vec3 force, ForceMode mode) {
    ApplySettings();
    if (isKinematic)
        return;
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            body_->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            body_->applyCentralForce(f * glm::max(mass, 1e-6f));
            break;
        case ForceMode::Impulse:
            body_->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            body_->setLinearVelocity(body_->getLinearVelocity() + f * body_->getLinearFactor());
            break;
    }
    body_->activate(true);
}

void Rigidbody::AddForceAtPosition(glm::vec3 force, glm::vec3 position, ForceMode mode) {
    ApplySettings();
    if (isKinematic)
        return;
    const btVector3 f = ToBt(force);
    const btVector3 arm = ToBt(position - WorldCenterOfMass());
    switch (mode) {
        case ForceMode::Force:
            body_->applyForce(f, arm);
            break;
        case ForceMode::Acceleration:
            body_->applyForce(f * glm::max(mass, 1e-6f), arm);
            break;
        case ForceMode::Impulse:
            body_->applyImpulse(f, arm);
            break;
        case ForceMode::VelocityChange:
            body_->setLinearVelocity(body_->getLinearVelocity() + f * body_->getLinearFactor());
            body_->setAngularVelocity(body_->getAngularVelocity() + arm.cross(f) * body_->getAngularFactor());
            break;
    }
    body_->activate(true);
}

void Rigidbody::AddTorque(glm::vec3 torque, ForceMode mode) {
    ApplySettings();
    if (isKinematic)
        return;
    const btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force:
            body_->applyTorque(t);
            break;
        case ForceMode::Acceleration: {
            // An angular acceleration whatever the inertia: the torque that gives it.
            const btMatrix3x3& inverseInertia = body_->getInvInertiaTensorWorld();
            if (inverseInertia.determinant() != 0.0f)
                body_->applyTorque(inverseInertia.inverse() * t);
            break;
        }
        case ForceMode::Impulse:
            body_->applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            body_->setAngularVelocity(body_->getAngularVelocity() + t * body_->getAngularFactor());
            break;
    }
    body_->activate(true);
}

glm::vec3 Rigidbody::WorldCenterOfMass() const {
    if (!inWorld_)
        return BodyPosition(GetTransform().Position(), GetTransform().Rotation());
    return ToGlm(body_->getWorldTransform().getOrigin());
}

bool Rigidbody::IsSleeping() const {
    return inWorld_ && body_->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
    body_->activate(true);
}

}  // namespace engine
