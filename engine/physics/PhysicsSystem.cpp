/*
 * Runs the physics world in the frame loop and hands the work to its parts: stores for bodies with
 * their colliders and for joints, a pose sync, a contact tracker and the queries. Components enter
 * and leave through Add, Remove and Forget, and the changes reach Bullet in SyncStructure, before
 * a step or a query. PhysicsStep then pushes poses in, simulates, pulls poses out and reports
 * contacts, in that order.
 */
#include "engine/physics/PhysicsSystem.h"

#include <chrono>
#include <cmath>
#include <stdexcept>

#include "engine/EngineContext.h"
#include "engine/core/Assert.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BodyStore.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/ContactTracker.h"
#include "engine/physics/detail/JointStore.h"
#include "engine/physics/detail/PhysicsQueries.h"
#include "engine/physics/detail/PhysicsWorld.h"
#include "engine/physics/detail/PoseSync.h"

namespace engine {

// The stores are given references to the world, and the body store also to the contacts and
// joints, so those have to be constructed first. Objects already in the active scene are adopted
// last, when each part is ready.
PhysicsSystem::PhysicsSystem(Engine& engine)
    : world_(std::make_unique<detail::PhysicsWorld>()),
      contacts_(std::make_unique<detail::ContactTracker>(*world_)),
      joints_(std::make_unique<detail::JointStore>(*world_)),
      bodies_(std::make_unique<detail::BodyStore>(*world_, *contacts_, *joints_)),
      poses_(std::make_unique<detail::PoseSync>()),
      queries_(std::make_unique<detail::PhysicsQueries>(*world_)),
      engine_(&engine) {
    settingsVersion_ = Physics::SettingsVersion();
    for (const auto& object : engine.ActiveScene().Objects())
        Adopt(*object);
}

PhysicsSystem::~PhysicsSystem() {
    // Constraints go before the bodies they hold.
    joints_.reset();
    bodies_.reset();
}

PhysicsSystem* PhysicsSystem::Current() {
    EngineContext* context = EngineContext::Current();
    return context != nullptr ? context->Physics() : nullptr;
}

// Goes through the components twice, so that a body is registered before the colliders and joints
// of its object, whatever their order in the list. Disabled components are passed over.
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

void PhysicsSystem::Add(Collider& collider) {
    bodies_->Add(collider);
}
void PhysicsSystem::Remove(Collider& collider) {
    bodies_->Remove(collider);
}
void PhysicsSystem::Forget(const Collider& collider) {
    bodies_->Forget(collider);
}
void PhysicsSystem::Add(Rigidbody& body) {
    bodies_->Add(body);
}
void PhysicsSystem::Remove(Rigidbody& body) {
    bodies_->Remove(body);
}
// Called from the destructor of a Rigidbody, while Remove is called when one is disabled.
void PhysicsSystem::Forget(const Rigidbody& body) {
    bodies_->Forget(body);
}
void PhysicsSystem::Add(Joint& joint) {
    joints_->Add(joint);
}
void PhysicsSystem::Remove(Joint& joint) {
    joints_->Remove(joint);
}
void PhysicsSystem::Forget(const Joint& joint) {
    joints_->Forget(joint);
}

uint64_t PhysicsSystem::StepCount() const {
    return world_->stepCount;
}

int PhysicsSystem::ColliderCount() const {
    return static_cast<int>(bodies_->Colliders().size());
}

int PhysicsSystem::RigidbodyCount() const {
    return static_cast<int>(bodies_->Bodies().size());
}

int PhysicsSystem::TouchingPairCount() const {
    return contacts_->TouchingCount();
}

// PhysicsStep adds to this time, so a frame with several steps reports their sum.
void PhysicsSystem::BeginFrame() {
    lastFrameSeconds_ = 0.0;
}

// The flag stays set until the next PhysicsStep clears it.
void PhysicsSystem::SceneUnloading(Scene&) {
    // Removals need not wake what they touched.
    world_->unloading = true;
}

void PhysicsSystem::SyncStructure() {
    if (settingsVersion_ != Physics::SettingsVersion()) {
        settingsVersion_ = Physics::SettingsVersion();
        world_->world.setGravity(detail::ToBt(Physics::Gravity()));
        // The layer matrix decides which pairs the broadphase keeps.
        bodies_->ReenterAll();
    }
    // Bodies come before joints, because the joints are built from the body store.
    bodies_->SyncStructure();
    joints_->BuildPending(*bodies_);
}

// Looks only at the body store, so a change of gravity or layers alone waits for the next full
// sync.
void PhysicsSystem::SyncStructureForQuery() {
    if (bodies_->StructureChanged())
        SyncStructure();
}

void PhysicsSystem::PhysicsStep(float step) {
    ENGINE_ASSERT(step > 0.0f && std::isfinite(step), "the engine steps physics forward by a finite step");
    const auto begin = std::chrono::steady_clock::now();
    world_->unloading = false;
    ++world_->stepCount;
    // Set before the simulation, so that the dispatcher works under the number of the step in
    // progress.
    world_->dispatcher.step = static_cast<int>(world_->stepCount);
    SyncStructure();
    poses_->Push(*bodies_, *world_);
    // Zero substeps make Bullet advance once by exactly this step, without collecting leftover
    // time or interpolating; the engine already provides fixed steps.
    world_->world.stepSimulation(step, 0, step);
    poses_->Pull(*bodies_);
    contacts_->Collect();
    // Taken before the dispatch, so that the time spent in the game's contact hooks is not
    // counted.
    lastFrameSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    // Comes last because the hooks may destroy or deactivate objects; by now the poses are written
    // back and the contacts collected.
    contacts_->Dispatch(*bodies_);
}

bool PhysicsSystem::Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance,
                            uint32_t layerMask, QueryTriggerInteraction triggers) {
    SyncStructureForQuery();
    return queries_->Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

int PhysicsSystem::OverlapSphere(glm::vec3 center, float radius, std::vector<Collider*>& out,
                                 uint32_t layerMask, QueryTriggerInteraction triggers) {
    out.clear();
    // Written as a negation so that NaN is refused along with negative radii; a radius of zero is
    // allowed.
    if (!(radius >= 0.0f))
        return 0;
    SyncStructureForQuery();
    return queries_->OverlapSphere(center, radius, out, layerMask, triggers);
}

}  // namespace engine
