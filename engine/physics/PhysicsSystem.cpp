#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>

#include "engine/core/ComponentHooks.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace engine {

namespace detail {

Collider* ColliderOf(const btCollisionObject* object, int childIndex) {
    if (object->getUserIndex() < 0)
        return nullptr;
    const ObjectInfo info = ObjectInfo::Unpack(object->getUserIndex());
    if (info.kind == ObjectKind::Body) {
        const btCollisionShape* shape = object->getCollisionShape();
        if (shape == nullptr)
            return nullptr;
        if (!shape->isCompound())
            return static_cast<Collider*>(shape->getUserPointer());
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        const int count = compound->getNumChildShapes();
        if (count == 0)
            return nullptr;
        if (childIndex < 0 || childIndex >= count)
            childIndex = 0;
        return static_cast<Collider*>(compound->getChildShape(childIndex)->getUserPointer());
    }
    return static_cast<Collider*>(object->getUserPointer());
}

Rigidbody* BodyOf(const btCollisionObject* object) {
    if (object->getUserIndex() < 0)
        return nullptr;
    const ObjectInfo info = ObjectInfo::Unpack(object->getUserIndex());
    return info.kind == ObjectKind::Body ? static_cast<Rigidbody*>(object->getUserPointer()) : nullptr;
}

bool LayerFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
    const auto* a = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
    if (a->getUserIndex() < 0 || b->getUserIndex() < 0)
        return false;
    const ObjectInfo ia = ObjectInfo::Unpack(a->getUserIndex());
    const ObjectInfo ib = ObjectInfo::Unpack(b->getUserIndex());
    if ((Physics::LayerCollisionMask(ia.layer) & (1u << ib.layer)) == 0)
        return false;
    if (!(ia.dynamic || ib.dynamic || ia.trigger || ib.trigger))
        return false;
    // The shapes of one body never meet each other.
    Rigidbody* bodyA = ia.kind == ObjectKind::Body
                           ? BodyOf(a)
                           : static_cast<Collider*>(a->getUserPointer())->AttachedRigidbody();
    Rigidbody* bodyB = ib.kind == ObjectKind::Body
                           ? BodyOf(b)
                           : static_cast<Collider*>(b->getUserPointer())->AttachedRigidbody();
    return bodyA == nullptr || bodyA != bodyB;
}

bool StepDispatcher::needsCollision(const btCollisionObject* body0, const btCollisionObject* body1) {
    if (!body0->isActive() && !body1->isActive() && body0->getUserIndex2() != step &&
        body1->getUserIndex2() != step) {
        return false;
    }
    return body0->checkCollideWith(body1) && body1->checkCollideWith(body0);
}

PhysicsWorld::PhysicsWorld() {
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Static colliders rest; the system updates their bounds when it moves them.
    world.setForceUpdateAllAabbs(false);
    world.setGravity(ToBt(Physics::Gravity()));
    // Reserved so that a steady step allocates nothing.
    touching.reserve(2048);
    nextTouching.reserve(2048);
    entries.reserve(512);
    candidates.reserve(512);
}

PhysicsWorld::~PhysicsWorld() = default;

}  // namespace detail

namespace {

using detail::ObjectInfo;
using detail::ObjectKind;
using detail::ToBt;
using detail::ToGlm;

PhysicsSystem* current = nullptr;

constexpr float SleepLinear = 0.1f;
constexpr float SleepAngular = 0.1f;

void* UserPointer(Collider& collider) {
    return static_cast<void*>(&collider);
}
void* UserPointer(Rigidbody& body) {
    return static_cast<void*>(&body);
}

template <class T>
void EraseValue(std::vector<T*>& list, T* value) {
    auto it = std::find(list.begin(), list.end(), value);
    if (it != list.end())
        list.erase(it);
}

/// The collider's centre and rotation relative to its body's scene object (unrotated by it, in world
/// units), from the local placements between them: exact, whatever the body's pose.
void RelativePlacement(const Collider& collider, const Transform& bodyTransform, glm::vec3& position,
                       glm::quat& rotation) {
    glm::vec3 point = collider.center;
    glm::quat turn(1.0f, 0.0f, 0.0f, 0.0f);
    for (const Transform* t = &collider.GetTransform(); t != nullptr && t != &bodyTransform;
         t = t->Parent()) {
        point = t->LocalRotation() * (t->LocalScale() * point) + t->LocalPosition();
        turn = t->LocalRotation() * turn;
    }
    position = bodyTransform.LossyScale() * point;
    rotation = glm::normalize(turn);
}

int Depth(const Transform& transform) {
    int depth = 0;
    for (const Transform* t = transform.Parent(); t != nullptr; t = t->Parent())
        ++depth;
    return depth;
}

glm::quat Basis(glm::vec3 x, glm::vec3 yHint) {
    x = glm::length(x) > 1e-6f ? glm::normalize(x) : glm::vec3(1.0f, 0.0f, 0.0f);
    glm::vec3 y = yHint - x * glm::dot(x, yHint);
    if (glm::length(y) < 1e-6f) {
        y = glm::abs(x.y) < 0.9f ? glm::vec3(0.0f, 1.0f, 0.0f) : glm::vec3(0.0f, 0.0f, 1.0f);
        y = y - x * glm::dot(x, y);
    }
    y = glm::normalize(y);
    const glm::vec3 z = glm::cross(x, y);
    return glm::quat_cast(glm::mat3(x, y, z));
}

/// The first hit along a ray on the layers of a mask, triggers only when asked.
struct RayCallback final : btCollisionWorld::RayResultCallback {
    RayCallback(uint32_t layerMask, bool hitTriggers) : mask(layerMask), triggers(hitTriggers) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object->getUserIndex() < 0)
            return false;
        const ObjectInfo info = ObjectInfo::Unpack(object->getUserIndex());
        if ((mask & (1u << info.layer)) == 0)
            return false;
        return triggers || !info.trigger;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        const int child = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
        Collider* found = detail::ColliderOf(result.m_collisionObject, child);
        if (found == nullptr)
            return m_closestHitFraction;
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;
        normal = normalInWorldSpace
                     ? result.m_hitNormalLocal
                     : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        collider = found;
        return result.m_hitFraction;
    }

    uint32_t mask;
    bool triggers;
    Collider* collider = nullptr;
    btVector3 normal{0, 0, 0};
};

struct CandidateCallback final : btBroadphaseAabbCallback {
    explicit CandidateCallback(std::vector<const btCollisionObject*>& list) : out(list) {}
    bool process(const btBroadphaseProxy* proxy) override {
        out.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
    std::vector<const btCollisionObject*>& out;
};

/// Runs `call` for every active and enabled component of `object`; an entry may destroy or add
/// components, so the list is read anew for each one.
template <class F>
void ForEachReceiver(SceneObject& object, F&& call) {
    Ref<SceneObject> ref(object);
    for (size_t i = 0;; ++i) {
        SceneObject* live = ref.Get();
        if (live == nullptr)
            return;
        const auto& components = live->Components();
        if (i >= components.size())
            return;
        Component* component = components[i].get();
        if (component->IsActiveAndEnabled())
            call(*component);
    }
}

/// The scene objects that hear of a collider's entries: its own, and its rigid body's when that is a parent.
template <class F>
void ForEachReceiverOf(Collider& collider, F&& call) {
    Ref<SceneObject> bodyObject;
    if (Rigidbody* body = collider.AttachedRigidbody();
        body != nullptr && &body->Owner() != &collider.Owner()) {
        bodyObject = &body->Owner();
    }
    ForEachReceiver(collider.Owner(), call);
    if (SceneObject* other = bodyObject.Get())
        ForEachReceiver(*other, call);
}

Collider* ResolveCollider(ObjectId id) {
    return dynamic_cast<Collider*>(Object::Resolve(id));
}

}  // namespace

PhysicsSystem::PhysicsSystem(Engine& engine)
    : world_(std::make_unique<detail::PhysicsWorld>()), engine_(&engine) {
    if (current != nullptr)
        throw std::logic_error("only one physics system may exist at a time");
    current = this;
    colliders_.reserve(1024);
    bodies_.reserve(256);
    joints_.reserve(64);
    writeOrder_.reserve(256);
    settingsVersion_ = Physics::SettingsVersion();
    engine.AddSystem(*this);
    for (const auto& object : engine.ActiveScene().Objects())
        Adopt(*object);
}

PhysicsSystem::~PhysicsSystem() {
    for (Joint* joint : joints_) {
        DropJoint(*joint);
        joint->registered_ = false;
    }
    for (Collider* collider : colliders_) {
        if (collider->ownInWorld_) {
            world_->world.removeCollisionObject(collider->object_.get());
            collider->ownInWorld_ = false;
        }
        collider->registered_ = false;
        collider->body_ = nullptr;
        collider->childIndex_ = -1;
    }
    for (Rigidbody* body : bodies_) {
        if (body->inWorld_)
            world_->world.removeRigidBody(body->body_.get());
        body->inWorld_ = false;
        body->registered_ = false;
        body->colliders_.clear();
        while (body->compound_->getNumChildShapes() > 0) {
            body->compound_->removeChildShapeByIndex(body->compound_->getNumChildShapes() - 1);
        }
    }
    if (Engine::Exists() && &Engine::Current() == engine_)
        engine_->RemoveSystem(*this);
    current = nullptr;
}

PhysicsSystem* PhysicsSystem::Current() {
    return current;
}

void PhysicsSystem::Adopt(SceneObject& object) {
    for (const auto& component : object.Components()) {
        if (!component->IsActiveAndEnabled())
            continue;
        if (auto* body = dynamic_cast<Rigidbody*>(component.get()))
            Add(*body);
    }
    for (const auto& component : object.Components()) {
        if (!component->IsActiveAndEnabled())
            continue;
        if (auto* collider = dynamic_cast<Collider*>(component.get()))
            Add(*collider);
        if (auto* joint = dynamic_cast<Joint*>(component.get()))
            Add(*joint);
    }
}

int PhysicsSystem::TouchingPairCount() const {
    return static_cast<int>(world_->touching.size());
}

void PhysicsSystem::BeginFrame() {
    lastFrameSeconds_ = 0.0;
}

void PhysicsSystem::SceneUnloading(Scene&) {
    unloading_ = true;
}

// ---------------------------------------------------------------------------------------------------
// Membership

Rigidbody* PhysicsSystem::FindBody(const Collider& collider) const {
    for (const Transform* t = &collider.GetTransform(); t != nullptr; t = t->Parent()) {
        for (const auto& component : t->Owner().Components()) {
            auto* body = dynamic_cast<Rigidbody*>(component.get());
            if (body != nullptr && body->registered_)
                return body;
        }
    }
    return nullptr;
}

void PhysicsSystem::Add(Collider& collider) {
    structureChanged_ = true;
    if (collider.registered_)
        return;
    collider.registered_ = true;
    colliders_.push_back(&collider);
    BuildShape(collider);
    Attach(collider, FindBody(collider));
}

void PhysicsSystem::Remove(Collider& collider) {
    structureChanged_ = true;
    if (!collider.registered_)
        return;
    ForgetPairs(collider);
    Detach(collider);
    EraseValue(colliders_, &collider);
    collider.registered_ = false;
}

void PhysicsSystem::Attach(Collider& collider, Rigidbody* body) {
    collider.body_ = body;
    collider.builtTrigger_ = collider.isTrigger;
    collider.builtLayer_ = collider.Owner().Layer();
    if (body == nullptr) {
        EnterOwnObject(collider);
        return;
    }
    body->colliders_.push_back(&collider);
    // A trigger, a collider on another layer or a mesh moves with the body as an object of its own: one
    // Bullet object has one layer, and its shape responds to contacts as a whole.
    const bool member =
        collider.IsConvex() && !collider.isTrigger && collider.builtLayer_ == body->Owner().Layer();
    if (member) {
        LeaveBody(*body);
        collider.childIndex_ = 0;  // placed when the body's shape is rebuilt
        body->shapeDirty_ = true;
    } else {
        EnterOwnObject(collider);
    }
}

void PhysicsSystem::Detach(Collider& collider) {
    if (collider.ownInWorld_)
        LeaveOwnObject(collider);
    if (Rigidbody* body = collider.body_) {
        EraseValue(body->colliders_, &collider);
        if (collider.childIndex_ >= 0) {
            LeaveBody(*body);
            body->compound_->removeChildShape(collider.shape_.get());
            body->body_->setCollisionShape(&world_->emptyShape);
            body->shapeDirty_ = true;
        }
    }
    collider.body_ = nullptr;
    collider.childIndex_ = -1;
}

void PhysicsSystem::BuildShape(Collider& collider) {
    collider.builtParameters_ = collider.ShapeParameters();
    collider.builtCenter_ = collider.center;
    collider.builtScale_ = collider.WorldScale();
    collider.shape_ = collider.BuildShape(collider.builtScale_);
    collider.shape_->setUserPointer(UserPointer(collider));
}

void PhysicsSystem::EnterOwnObject(Collider& collider) {
    if (!collider.object_)
        collider.object_ = std::make_unique<btCollisionObject>();
    btCollisionObject& object = *collider.object_;
    object.setCollisionShape(collider.shape_.get());
    collider.syncedPosition_ = collider.WorldCenter();
    collider.syncedRotation_ = collider.WorldRotation();
    object.setWorldTransform(ToBt(collider.syncedPosition_, collider.syncedRotation_));
    object.setInterpolationWorldTransform(object.getWorldTransform());
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (collider.isTrigger)
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object.setCollisionFlags(flags);
    object.setUserPointer(UserPointer(collider));
    object.setUserIndex(
        ObjectInfo{collider.builtLayer_, collider.isTrigger, false, ObjectKind::Collider}.Pack());
    // Looked at in its first step like a collider that moved.
    object.setUserIndex2(static_cast<int>(stepCount_ + 1));
    object.forceActivationState(ISLAND_SLEEPING);
    world_->world.addCollisionObject(&object, btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter);
    collider.ownInWorld_ = true;
}

void PhysicsSystem::LeaveOwnObject(Collider& collider) {
    if (!collider.ownInWorld_)
        return;
    WakeTouching(collider.object_.get());
    world_->world.removeCollisionObject(collider.object_.get());
    collider.ownInWorld_ = false;
}

void PhysicsSystem::Add(Rigidbody& body) {
    structureChanged_ = true;
    if (body.registered_)
        return;
    body.registered_ = true;
    bodies_.push_back(&body);
    body.ApplySettings();
    body.syncedPosition_ = body.GetTransform().Position();
    body.syncedRotation_ = body.GetTransform().Rotation();
    body.shapeDirty_ = true;
    // Colliders under it that moved with a body higher up, or were static, now move with it.
    const Transform& bodyTransform = body.GetTransform();
    for (Collider* collider : colliders_) {
        const Transform& t = collider->GetTransform();
        if (&t != &bodyTransform && !t.IsChildOf(bodyTransform))
            continue;
        if (collider->body_ == &body || FindBody(*collider) != &body)
            continue;
        Detach(*collider);
        Attach(*collider, &body);
    }
}

void PhysicsSystem::Remove(Rigidbody& body) {
    structureChanged_ = true;
    if (!body.registered_)
        return;
    LeaveBody(body);
    body.registered_ = false;
    EraseValue(bodies_, &body);
    std::vector<Collider*> attached;
    attached.swap(body.colliders_);
    while (body.compound_->getNumChildShapes() > 0) {
        body.compound_->removeChildShapeByIndex(body.compound_->getNumChildShapes() - 1);
    }
    for (Collider* collider : attached) {
        ForgetPairs(*collider);
        if (collider->ownInWorld_)
            LeaveOwnObject(*collider);
        collider->body_ = nullptr;
        collider->childIndex_ = -1;
        Attach(*collider, FindBody(*collider));
    }
    body.hasMovePosition_ = false;
    body.hasMoveRotation_ = false;
}

void PhysicsSystem::RebuildBody(Rigidbody& body) {
    LeaveBody(body);
    btCompoundShape& compound = *body.compound_;
    while (compound.getNumChildShapes() > 0)
        compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);

    const Transform& bodyTransform = body.GetTransform();
    glm::vec3 weighted(0.0f);
    glm::vec3 plain(0.0f);
    float total = 0.0f;
    int members = 0;
    for (Collider* collider : body.colliders_) {
        if (collider->childIndex_ < 0)
            continue;
        RelativePlacement(*collider, bodyTransform, collider->relativePosition_, collider->relativeRotation_);
        const float volume = collider->Volume(collider->builtScale_);
        weighted += collider->relativePosition_ * volume;
        plain += collider->relativePosition_;
        total += volume;
        ++members;
    }
    btVector3 inertia(0.1f, 0.1f, 0.1f);  // a sphere of radius 0.5 and unit mass, for a body without a shape
    body.frameOffset_ = glm::vec3(0.0f);
    body.frameTurn_ = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    if (members == 0) {
        body.body_->setCollisionShape(&world_->emptyShape);
    } else if (members == 1) {
        // One collider is the body's shape itself: the body's frame sits on it. Bullet's compound shapes
        // allocate whenever their contacts begin or end.
        for (Collider* collider : body.colliders_) {
            if (collider->childIndex_ < 0)
                continue;
            collider->childIndex_ = 0;
            body.frameOffset_ = collider->relativePosition_;
            body.frameTurn_ = collider->relativeRotation_;
            body.body_->setCollisionShape(collider->shape_.get());
            collider->shape_->calculateLocalInertia(1.0f, inertia);
        }
    } else {
        body.frameOffset_ = total > 0.0f ? weighted / total : plain / static_cast<float>(members);
        for (Collider* collider : body.colliders_) {
            if (collider->childIndex_ < 0)
                continue;
            collider->childIndex_ = compound.getNumChildShapes();
            compound.addChildShape(
                ToBt(collider->relativePosition_ - body.frameOffset_, collider->relativeRotation_),
                collider->shape_.get());
        }
        body.body_->setCollisionShape(&compound);
        compound.calculateLocalInertia(1.0f, inertia);
    }
    body.localInertia_ = ToGlm(inertia);
    body.ApplyMassProperties();
    body.shapeDirty_ = false;
    EnterBody(body);
}

void PhysicsSystem::EnterBody(Rigidbody& body) {
    if (body.inWorld_)
        return;
    btRigidBody& rigid = *body.body_;
    const glm::vec3 position = body.GetTransform().Position();
    const glm::quat rotation = body.GetTransform().Rotation();
    const btTransform pose = ToBt(body.BodyPosition(position, rotation), body.BodyRotation(rotation));
    rigid.setWorldTransform(pose);
    rigid.setInterpolationWorldTransform(pose);
    body.syncedPosition_ = position;
    body.syncedRotation_ = rotation;
    const bool hasShape = rigid.getCollisionShape() != &world_->emptyShape;
    int flags = rigid.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (body.isKinematic)
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (!hasShape)
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    rigid.setCollisionFlags(flags);
    rigid.setUserPointer(UserPointer(body));
    rigid.setUserIndex(
        ObjectInfo{body.Owner().Layer(), false, !body.isKinematic && hasShape, ObjectKind::Body}.Pack());
    rigid.setUserIndex2(static_cast<int>(stepCount_ + 1));
    rigid.setSleepingThresholds(SleepLinear, SleepAngular);
    world_->world.addRigidBody(&rigid);
    // Adding a body gives it the world's gravity; a body without gravity keeps none.
    if (!body.useGravity) {
        rigid.setFlags(rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rigid.setGravity(btVector3(0, 0, 0));
    } else {
        rigid.setFlags(rigid.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rigid.setGravity(ToBt(Physics::Gravity()));
    }
    if (body.isKinematic) {
        rigid.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        rigid.forceActivationState(ACTIVE_TAG);
        rigid.setDeactivationTime(0.0f);
    }
    body.inWorld_ = true;
}

void PhysicsSystem::LeaveBody(Rigidbody& body) {
    if (!body.inWorld_)
        return;
    DropJointsOf(body);
    WakeTouching(body.body_.get());
    world_->world.removeRigidBody(body.body_.get());
    body.inWorld_ = false;
}

void PhysicsSystem::Add(Joint& joint) {
    structureChanged_ = true;
    if (joint.registered_)
        return;
    joint.registered_ = true;
    joints_.push_back(&joint);
}

void PhysicsSystem::Remove(Joint& joint) {
    structureChanged_ = true;
    if (!joint.registered_)
        return;
    DropJoint(joint);
    EraseValue(joints_, &joint);
    joint.registered_ = false;
}

void PhysicsSystem::DropJointsOf(Rigidbody& body) {
    for (Joint* joint : joints_) {
        if (joint->builtA_ == &body || joint->builtB_ == &body)
            DropJoint(*joint);
    }
}

void PhysicsSystem::DropJoint(Joint& joint) {
    if (!joint.constraint_)
        return;
    world_->world.removeConstraint(joint.constraint_.get());
    joint.constraint_.reset();
    joint.builtA_ = nullptr;
    joint.builtB_ = nullptr;
}

void PhysicsSystem::BuildJoint(Joint& joint) {
    if (joint.constraint_)
        return;
    Rigidbody* a = joint.Owner().GetComponent<Rigidbody>();
    if (a == nullptr || !a->inWorld_)
        return;
    Rigidbody* b = joint.connectedBody.Get();
    // A joint whose connected body is gone holds nothing (it does not fall back to the world).
    if (b == nullptr && joint.connectedBody.Id().slot != 0)
        return;
    if (b != nullptr && (!b->inWorld_ || b == a))
        return;

    const Transform& own = joint.GetTransform();
    const glm::quat ownRotation = own.Rotation();
    const glm::vec3 worldAnchor = own.TransformPoint(joint.anchor);
    const glm::quat worldBasis = glm::normalize(ownRotation * Basis(joint.axis, joint.SecondAxis()));

    // The connected side keeps the frame it had when the joint was first made, so that a rebuild after a
    // body changed does not move the rest pose.
    if (!joint.restKnown_ || joint.restBody_ != joint.connectedBody.Id()) {
        joint.restBody_ = joint.connectedBody.Id();
        joint.restKnown_ = true;
        if (b != nullptr) {
            const glm::quat bRotation = b->GetTransform().Rotation();
            joint.restPosition_ = glm::inverse(bRotation) * (worldAnchor - b->GetTransform().Position());
            joint.restRotation_ = glm::normalize(glm::inverse(bRotation) * worldBasis);
        } else {
            joint.restPosition_ = worldAnchor;
            joint.restRotation_ = worldBasis;
        }
    }
    const btTransform frameWorldA = ToBt(worldAnchor, worldBasis);
    const btTransform frameA = a->body_->getWorldTransform().inverse() * frameWorldA;
    btTransform frameB;
    btRigidBody* rigidB = nullptr;
    if (b != nullptr) {
        const glm::quat bRotation = b->GetTransform().Rotation();
        const glm::vec3 bPosition = b->GetTransform().Position();
        const btTransform frameWorldB = ToBt(bPosition + bRotation * joint.restPosition_,
                                             glm::normalize(bRotation * joint.restRotation_));
        frameB = b->body_->getWorldTransform().inverse() * frameWorldB;
        rigidB = b->body_.get();
    } else {
        frameB = ToBt(joint.restPosition_, joint.restRotation_);
        rigidB = &btTypedConstraint::getFixedBody();
    }
    joint.constraint_ = joint.BuildConstraint(*a->body_, *rigidB, frameA, frameB);
    world_->world.addConstraint(joint.constraint_.get(), !joint.enableCollision);
    joint.builtA_ = a;
    joint.builtB_ = b;
    a->body_->activate(true);
    if (b != nullptr)
        b->body_->activate(true);
}

void PhysicsSystem::ForgetPairs(const Collider& collider) {
    const uint64_t key = detail::KeyOf(collider.Id());
    std::erase_if(world_->touching,
                  [key](const detail::PairKey& pair) { return pair.a == key || pair.b == key; });
}

void PhysicsSystem::WakeTouching(const void* collisionObject) {
    if (unloading_)
        return;
    btCollisionDispatcher& dispatcher = world_->dispatcher;
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* other = nullptr;
        if (manifold->getBody0() == collisionObject)
            other = manifold->getBody1();
        if (manifold->getBody1() == collisionObject)
            other = manifold->getBody0();
        if (other != nullptr && manifold->getNumContacts() > 0)
            const_cast<btCollisionObject*>(other)->activate(true);
    }
}

// ---------------------------------------------------------------------------------------------------
// The step

void PhysicsSystem::ApplySettingsVersion() {
    if (settingsVersion_ == Physics::SettingsVersion())
        return;
    settingsVersion_ = Physics::SettingsVersion();
    world_->world.setGravity(ToBt(Physics::Gravity()));
    // The layer matrix decides which pairs the broadphase keeps: every object enters anew.
    for (Rigidbody* body : bodies_) {
        if (body->inWorld_) {
            LeaveBody(*body);
            EnterBody(*body);
        }
    }
    for (Collider* collider : colliders_) {
        if (collider->ownInWorld_) {
            LeaveOwnObject(*collider);
            EnterOwnObject(*collider);
        }
    }
}

bool PhysicsSystem::ResizeInPlace(Collider& collider) {
    // Only a new world scale: a collider of its own keeps its place in the world (and allocates nothing)
    // when its kind of shape can be resized.
    if (collider.ShapeParameters() != collider.builtParameters_ || collider.center != collider.builtCenter_)
        return false;
    const glm::vec3 scale = collider.WorldScale();
    if (!collider.ResizeShape(*collider.shape_, scale))
        return false;
    collider.builtScale_ = scale;
    btCollisionObject* object = collider.object_.get();
    if (!collider.isTrigger)
        WakeTouching(object);
    // Points kept from the old size would be wrong; the step finds them anew.
    btCollisionDispatcher& dispatcher = world_->dispatcher;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        if (manifold->getBody0() == object || manifold->getBody1() == object)
            manifold->clearManifold();
    }
    object->setUserIndex2(static_cast<int>(stepCount_));
    world_->world.updateSingleAabb(object);
    return true;
}

void PhysicsSystem::SyncStructure() {
    structureChanged_ = false;
    ApplySettingsVersion();
    for (size_t i = 0; i < colliders_.size(); ++i) {
        Collider& collider = *colliders_[i];
        const bool membershipChanged =
            collider.isTrigger != collider.builtTrigger_ || collider.Owner().Layer() != collider.builtLayer_;
        const bool shapeChanged = collider.ShapeParameters() != collider.builtParameters_ ||
                                  collider.center != collider.builtCenter_ ||
                                  collider.WorldScale() != collider.builtScale_;
        if (!membershipChanged && !shapeChanged)
            continue;
        if (!membershipChanged && collider.ownInWorld_ && ResizeInPlace(collider))
            continue;
        // A pair is keyed by the collider, which a new shape leaves as it is: only a new trigger flag or
        // layer can end what it touches (and an entry of the same pair must not fire again).
        if (membershipChanged)
            ForgetPairs(collider);
        Rigidbody* body = collider.body_;
        Detach(collider);
        if (shapeChanged)
            BuildShape(collider);
        Attach(collider, body);
    }
    for (Rigidbody* body : bodies_) {
        body->ApplySettings();
        if (body->reenter_) {
            body->reenter_ = false;
            LeaveBody(*body);
        }
        if (body->shapeDirty_) {
            RebuildBody(*body);
        } else if (!body->inWorld_) {
            EnterBody(*body);
        }
    }
    for (Joint* joint : joints_) {
        if (!joint->constraint_)
            BuildJoint(*joint);
    }
}

void PhysicsSystem::SyncPoses() {
    const int step = static_cast<int>(stepCount_);
    for (Rigidbody* body : bodies_) {
        const Transform& transform = body->GetTransform();
        for (Collider* collider : body->colliders_) {
            if (collider->childIndex_ < 0)
                continue;
            glm::vec3 position;
            glm::quat rotation;
            RelativePlacement(*collider, transform, position, rotation);
            if (position != collider->relativePosition_ || rotation != collider->relativeRotation_) {
                body->shapeDirty_ = true;
            }
        }
        if (body->shapeDirty_)
            RebuildBody(*body);

        btRigidBody& rigid = *body->body_;
        const glm::vec3 position = transform.Position();
        const glm::quat rotation = transform.Rotation();
        if (position != body->syncedPosition_ || rotation != body->syncedRotation_) {
            // Moved by something else: a teleport.
            const btTransform pose =
                ToBt(body->BodyPosition(position, rotation), body->BodyRotation(rotation));
            rigid.setWorldTransform(pose);
            rigid.setInterpolationWorldTransform(pose);
            if (body->isKinematic) {
                rigid.setLinearVelocity(btVector3(0, 0, 0));
                rigid.setAngularVelocity(btVector3(0, 0, 0));
            }
            body->syncedPosition_ = position;
            body->syncedRotation_ = rotation;
            rigid.setUserIndex2(step);
            world_->world.updateSingleAabb(&rigid);
            rigid.activate(true);
        }
        if (body->hasMovePosition_ || body->hasMoveRotation_) {
            const glm::vec3 targetPosition = body->hasMovePosition_ ? body->movePosition_ : body->Position();
            const glm::quat targetRotation =
                body->hasMoveRotation_ ? glm::normalize(body->moveRotation_) : body->Rotation();
            const btTransform pose =
                ToBt(body->BodyPosition(targetPosition, targetRotation), body->BodyRotation(targetRotation));
            rigid.setWorldTransform(pose);
            // A kinematic body keeps its previous pose as the start of the drive, from which the world
            // takes its velocity; a dynamic one is simply placed.
            if (!body->isKinematic)
                rigid.setInterpolationWorldTransform(pose);
            body->hasMovePosition_ = false;
            body->hasMoveRotation_ = false;
            rigid.setUserIndex2(step);
            world_->world.updateSingleAabb(&rigid);
            rigid.activate(true);
        }
    }
    for (Collider* collider : colliders_) {
        if (!collider->ownInWorld_)
            continue;
        const glm::vec3 position = collider->WorldCenter();
        const glm::quat rotation = collider->WorldRotation();
        if (position == collider->syncedPosition_ && rotation == collider->syncedRotation_)
            continue;
        collider->syncedPosition_ = position;
        collider->syncedRotation_ = rotation;
        btCollisionObject& object = *collider->object_;
        // A body asleep on it would not notice it is gone: once moved away, no contact is left to wake it.
        // A trigger holds nothing up, and waking what it sweeps over would keep it from resting.
        if (!collider->isTrigger)
            WakeTouching(&object);
        object.setWorldTransform(ToBt(position, rotation));
        object.setInterpolationWorldTransform(object.getWorldTransform());
        object.setUserIndex2(step);
        world_->world.updateSingleAabb(&object);
    }
}

void PhysicsSystem::WriteBack() {
    writeOrder_.clear();
    for (Rigidbody* body : bodies_) {
        if (!body->inWorld_ || body->body_->getActivationState() == ISLAND_SLEEPING)
            continue;
        body->depth_ = Depth(body->GetTransform());
        writeOrder_.push_back(body);
    }
    // Parents first, so that a child's pose is not moved again by its parent's. An insertion sort keeps
    // the order of equals (the order stays the same from run to run) and needs no buffer.
    for (size_t i = 1; i < writeOrder_.size(); ++i) {
        Rigidbody* body = writeOrder_[i];
        size_t j = i;
        for (; j > 0 && writeOrder_[j - 1]->depth_ > body->depth_; --j)
            writeOrder_[j] = writeOrder_[j - 1];
        writeOrder_[j] = body;
    }
    for (Rigidbody* body : writeOrder_) {
        const btTransform& pose = body->body_->getWorldTransform();
        const glm::quat rotation = body->ObjectRotation(ToGlm(pose.getRotation()));
        const glm::vec3 position = body->ObjectPosition(ToGlm(pose.getOrigin()), rotation);
        body->GetTransform().SetPositionAndRotation(position, rotation);
    }
    for (Rigidbody* body : writeOrder_) {
        body->syncedPosition_ = body->GetTransform().Position();
        body->syncedRotation_ = body->GetTransform().Rotation();
    }
}

void PhysicsSystem::CollectPairs() {
    detail::PhysicsWorld& w = *world_;
    w.nextTouching.clear();
    w.entries.clear();
    const int step = static_cast<int>(stepCount_);
    const int count = w.dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* manifold = w.dispatcher.getManifoldByIndexInternal(i);
        const int points = manifold->getNumContacts();
        if (points == 0)
            continue;
        const btCollisionObject* object0 = manifold->getBody0();
        const btCollisionObject* object1 = manifold->getBody1();
        const btManifoldPoint& first = manifold->getContactPoint(0);
        Collider* a = detail::ColliderOf(object0, first.m_index0);
        Collider* b = detail::ColliderOf(object1, first.m_index1);
        if (a == nullptr || b == nullptr || a == b)
            continue;

        // A resting body on a static collider that moved does not notice by itself.
        if (object0->getUserIndex2() == step && !object1->isActive())
            const_cast<btCollisionObject*>(object1)->activate();
        if (object1->getUserIndex2() == step && !object0->isActive())
            const_cast<btCollisionObject*>(object0)->activate();

        const uint64_t keyA = detail::KeyOf(a->Id());
        const uint64_t keyB = detail::KeyOf(b->Id());
        const detail::PairKey key = keyA < keyB ? detail::PairKey{keyA, keyB} : detail::PairKey{keyB, keyA};
        const bool before = std::binary_search(w.touching.begin(), w.touching.end(), key);
        bool overlapping = false;
        for (int p = 0; p < points && !overlapping; ++p)
            overlapping = manifold->getContactPoint(p).getDistance() < 0.0f;
        // Points are kept a little beyond contact, so a pair begins on overlap and ends when none is left.
        if (!before && !overlapping)
            continue;
        w.nextTouching.push_back(key);
        if (before)
            continue;

        bool known = false;
        for (const detail::PendingEntry& entry : w.entries) {
            known = known || (detail::KeyOf(entry.a) == key.a && detail::KeyOf(entry.b) == key.b) ||
                    (detail::KeyOf(entry.a) == key.b && detail::KeyOf(entry.b) == key.a);
        }
        if (known)
            continue;
        detail::PendingEntry& entry = w.entries.emplace_back();
        entry.a = a->Id();
        entry.b = b->Id();
        entry.trigger = a->isTrigger || b->isTrigger;
        entry.contactCount = std::min(points, Collision::MaxContacts);
        for (int p = 0; p < entry.contactCount; ++p) {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            entry.contacts[p].pointOnA = ToGlm(point.getPositionWorldOnA());
            entry.contacts[p].pointOnB = ToGlm(point.getPositionWorldOnB());
            entry.contacts[p].normalOnB = ToGlm(point.m_normalWorldOnB);
            entry.contacts[p].distance = point.getDistance();
        }
    }
    std::sort(w.nextTouching.begin(), w.nextTouching.end());
    w.nextTouching.erase(std::unique(w.nextTouching.begin(), w.nextTouching.end()), w.nextTouching.end());
    w.touching.swap(w.nextTouching);
}

void PhysicsSystem::DispatchEntries() {
    detail::PhysicsWorld& w = *world_;
    for (size_t i = 0; i < w.entries.size(); ++i) {
        const detail::PendingEntry entry = w.entries[i];
        for (int side = 0; side < 2; ++side) {
            Collider* self = ResolveCollider(side == 0 ? entry.a : entry.b);
            Collider* other = ResolveCollider(side == 0 ? entry.b : entry.a);
            // An earlier entry may have destroyed or deactivated either of them.
            if (self == nullptr || other == nullptr || !self->registered_ || !other->registered_)
                break;
            const ObjectId selfId = self->Id();
            const ObjectId otherId = other->Id();
            // A receiver may destroy either collider or a rigid body: each one is handed the pair as it is
            // now, and none once a side is gone.
            auto live = [&](Collider*& liveSelf, Collider*& liveOther) {
                liveSelf = ResolveCollider(selfId);
                liveOther = ResolveCollider(otherId);
                return liveSelf != nullptr && liveOther != nullptr && liveSelf->registered_ &&
                       liveOther->registered_;
            };
            if (entry.trigger) {
                ForEachReceiverOf(*self, [&](Component& component) {
                    Collider* liveSelf = nullptr;
                    Collider* liveOther = nullptr;
                    if (live(liveSelf, liveOther))
                        ComponentHooks::TriggerEntry(component, *liveOther);
                });
                continue;
            }
            Collision collision;
            collision.contactCount = entry.contactCount;
            const float sign = side == 0 ? 1.0f : -1.0f;
            for (int p = 0; p < entry.contactCount; ++p) {
                ContactPoint& contact = collision.contacts[static_cast<size_t>(p)];
                contact.point = (entry.contacts[p].pointOnA + entry.contacts[p].pointOnB) * 0.5f;
                contact.normal = entry.contacts[p].normalOnB * sign;
                contact.separation = entry.contacts[p].distance;
            }
            ForEachReceiverOf(*self, [&](Component& component) {
                Collider* liveSelf = nullptr;
                Collider* liveOther = nullptr;
                if (!live(liveSelf, liveOther))
                    return;
                collision.collider = liveOther;
                collision.rigidbody = liveOther->AttachedRigidbody();
                for (int p = 0; p < entry.contactCount; ++p) {
                    ContactPoint& contact = collision.contacts[static_cast<size_t>(p)];
                    contact.thisCollider = liveSelf;
                    contact.otherCollider = liveOther;
                }
                ComponentHooks::CollisionEntry(component, collision);
            });
        }
    }
    w.entries.clear();
}

void PhysicsSystem::PhysicsStep(float step) {
    const auto begin = std::chrono::steady_clock::now();
    unloading_ = false;
    ++stepCount_;
    world_->dispatcher.step = static_cast<int>(stepCount_);
    SyncStructure();
    SyncPoses();
    world_->world.stepSimulation(step, 0, step);
    WriteBack();
    CollectPairs();
    lastFrameSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    DispatchEntries();
}

// ---------------------------------------------------------------------------------------------------
// Queries

bool PhysicsSystem::Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance,
                            uint32_t layerMask, QueryTriggerInteraction triggers) {
    SyncStructureForQuery();
    const float length = glm::length(direction);
    if (!(length > 0.0f) || !(maxDistance > 0.0f))
        return false;
    const glm::vec3 unit = direction / length;
    float distance = maxDistance;
    if (!std::isfinite(distance)) {
        // An unlimited ray ends where it leaves the world's bounds: a shorter ray keeps Bullet's hit
        // fraction precise.
        btVector3 low, high;
        world_->broadphase.getBroadphaseAabb(low, high);
        float enter = 0.0f;
        float leave = std::numeric_limits<float>::infinity();
        for (int axis = 0; axis < 3; ++axis) {
            const float o = origin[axis];
            const float d = unit[axis];
            const float lo = low[axis];
            const float hi = high[axis];
            if (std::abs(d) < 1e-12f) {
                if (o < lo || o > hi)
                    return false;
                continue;
            }
            float t0 = (lo - o) / d;
            float t1 = (hi - o) / d;
            if (t0 > t1)
                std::swap(t0, t1);
            enter = std::max(enter, t0);
            leave = std::min(leave, t1);
        }
        if (leave < enter)
            return false;
        distance = leave + 1.0f;
    }
    RayCallback callback(layerMask, triggers == QueryTriggerInteraction::Collide);
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + unit * distance);
    world_->world.rayTest(from, to, callback);
    if (callback.collider == nullptr)
        return false;
    hit.distance = callback.m_closestHitFraction * distance;
    hit.point = origin + unit * hit.distance;
    const glm::vec3 normal = ToGlm(callback.normal);
    hit.normal = glm::length(normal) > 0.0f ? glm::normalize(normal) : glm::vec3(0.0f);
    hit.collider = callback.collider;
    hit.rigidbody = callback.collider->AttachedRigidbody();
    return true;
}

int PhysicsSystem::OverlapSphere(glm::vec3 center, float radius, std::vector<Collider*>& out,
                                 uint32_t layerMask, QueryTriggerInteraction triggers) {
    out.clear();
    if (!(radius >= 0.0f))
        return 0;
    SyncStructureForQuery();
    detail::PhysicsWorld& w = *world_;
    w.candidates.clear();
    CandidateCallback callback(w.candidates);
    w.broadphase.aabbTest(ToBt(center - glm::vec3(radius)), ToBt(center + glm::vec3(radius)), callback);
    const bool withTriggers = triggers == QueryTriggerInteraction::Collide;
    const float radiusSquared = radius * radius;
    auto test = [&](Collider* collider) {
        if (collider == nullptr)
            return;
        if ((layerMask & (1u << (collider->Owner().Layer() & 31))) == 0)
            return;
        if (collider->isTrigger && !withTriggers)
            return;
        const glm::vec3 offset = collider->ClosestPoint(center) - center;
        if (glm::dot(offset, offset) <= radiusSquared)
            out.push_back(collider);
    };
    for (const btCollisionObject* object : w.candidates) {
        if (object->getUserIndex() < 0)
            continue;
        if (ObjectInfo::Unpack(object->getUserIndex()).kind == ObjectKind::Body) {
            const btCollisionShape* shape = object->getCollisionShape();
            if (!shape->isCompound()) {
                test(static_cast<Collider*>(shape->getUserPointer()));
                continue;
            }
            const auto* compound = static_cast<const btCompoundShape*>(shape);
            for (int c = 0; c < compound->getNumChildShapes(); ++c) {
                test(static_cast<Collider*>(compound->getChildShape(c)->getUserPointer()));
            }
        } else {
            test(static_cast<Collider*>(object->getUserPointer()));
        }
    }
    return static_cast<int>(out.size());
}

}  // namespace engine
