/*
 * Gives static access to the running physics system and to the settings it works from. Queries are
 * forwarded to the current PhysicsSystem and find nothing when there is none. The settings
 * (gravity and one collision mask per layer) belong to the engine context, not the system, so they
 * can be set before a system exists. Each change raises a version, which the system compares with
 * its own to see that it has to apply them.
 */
#include "engine/physics/Physics.h"

#include <array>

#include "engine/EngineContext.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/detail/PhysicsSettings.h"
#include "engine/render/Ray.h"

namespace engine {

namespace {

using Settings = detail::PhysicsSettings;

// The current engine context's; a spare set that no world reads when no context lives.
Settings& TheSettings() {
    if (EngineContext* context = EngineContext::Current())
        return context->PhysicsSettings();
    // Shared by the calls made without a context; nothing set here is carried over to a context
    // made later.
    static Settings spare;
    return spare;
}

// Guards the index into the masks and the shift by the layer number.
bool ValidLayer(int layer) {
    return layer >= 0 && layer < Physics::LayerCount;
}

}  // namespace

bool Physics::Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask, QueryTriggerInteraction triggers) {
    PhysicsSystem* system = PhysicsSystem::Current();
    if (system == nullptr)
        return false;
    return system->Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
}

// The list is cleared before the system is looked up, so a caller never keeps results of an
// earlier query.
int Physics::OverlapSphere(glm::vec3 center, float radius, std::vector<Collider*>& out, uint32_t layerMask,
                           QueryTriggerInteraction triggers) {
    out.clear();
    PhysicsSystem* system = PhysicsSystem::Current();
    if (system == nullptr)
        return 0;
    return system->OverlapSphere(center, radius, out, layerMask, triggers);
}

// Both masks are changed so that the matrix stays symmetric: ignoring 8 and 9 clears bit 9 in mask
// 8 and bit 8 in mask 9. A layer may be paired with itself, and an invalid layer changes nothing.
void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!ValidLayer(a) || !ValidLayer(b))
        return;
    Settings& settings = TheSettings();
    const uint32_t bitA = 1u << a;
    const uint32_t bitB = 1u << b;
    const auto ua = static_cast<size_t>(a);
    const auto ub = static_cast<size_t>(b);
    if (ignore) {
        settings.masks[ua] &= ~bitB;
        settings.masks[ub] &= ~bitA;
    } else {
        settings.masks[ua] |= bitB;
        settings.masks[ub] |= bitA;
    }
    ++settings.version;
}

// One mask is enough to read, because IgnoreLayerCollision changes both sides together.
bool Physics::GetIgnoreLayerCollision(int a, int b) {
    if (!ValidLayer(a) || !ValidLayer(b))
        return false;
    return (TheSettings().masks[static_cast<size_t>(a)] & (1u << b)) == 0;
}

void Physics::ResetLayerCollisions() {
    TheSettings().masks.fill(AllLayers);
    ++TheSettings().version;
}

// An invalid layer collides with nothing.
uint32_t Physics::LayerCollisionMask(int layer) {
    return ValidLayer(layer) ? TheSettings().masks[static_cast<size_t>(layer)] : 0u;
}

glm::vec3 Physics::Gravity() {
    return TheSettings().gravity;
}

void Physics::SetGravity(glm::vec3 gravity) {
    TheSettings().gravity = gravity;
    // Without the new version the running world would keep its old gravity, since SyncStructure
    // sets it only when the version differs.
    ++TheSettings().version;
}

uint32_t Physics::SettingsVersion() {
    return TheSettings().version;
}

}  // namespace engine
