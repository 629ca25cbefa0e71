/*
 * Simulates the rope in physics steps and draws it in late updates, with the points as the link
 * between the two. A step moves the first point to its origin, lets the free points coast and
 * fall, then repeats the floor and spacing corrections. No velocity is stored: it is the
 * difference between points and pointsOld, so whatever a correction moves also changes the next
 * step's motion.
 */
#include "game/arena/VerletRope.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/render/Gizmos.h"
#include "game/arena/MeshRope.h"
#include "game/arena/VacuumWire.h"
#include "game/geometry/CylinderGenerator.h"

namespace game {

using namespace engine;

void MeshRope::Describe(TypeBuilder<MeshRope>& type) {
    DescribeRope(type);
}

void VacuumWire::Describe(TypeBuilder<VacuumWire>& type) {
    DescribeRope(type);
}

void VerletRope::Start() {
    // A count of zero or less leaves the lists empty, which the physics step and the drawing both
    // skip.
    const int n = numPoints > 0 ? numPoints : 0;
    points.assign(static_cast<size_t>(n), glm::vec3(0.0f));
    pointsOld.assign(static_cast<size_t>(n), glm::vec3(0.0f));
    const PathObject& path = *pathInfo->path;
    for (int j = 0; j < n; ++j) {
        const float fraction = n > 1 ? static_cast<float>(j) / static_cast<float>(n - 1) : 0.0f;
        points[static_cast<size_t>(j)] = path.PointAtFraction(fraction);
        pointsOld[static_cast<size_t>(j)] = points[static_cast<size_t>(j)];
    }
    for (size_t j = 1; j < points.size(); ++j)
        pathLength += glm::length(points[j] - points[j - 1]);
    pointSpacing = n > 0 ? pathLength / static_cast<float>(n) : 0.0f;
}

void VerletRope::PhysicsStep() {
    if (points.empty())
        return;
    const size_t n = points.size();
    points[0] = pathInfo->origin->GetTransform().Position();

    const float dt = Time::FixedDeltaTime();
    const glm::vec3 fall = glm::vec3(0.0f, -1.0f, 0.0f) * gravity * dt * dt;
    for (size_t i = 0; i < n; ++i) {
        if ((i == 0 && pinStart) || (i == n - 1 && pinEnd))
            continue;
        const glm::vec3 p = points[i];
        // With damping 0.7, gravity 10 and a step of 0.02 s, a point that last moved 0.1 goes on
        // by 0.07 and falls 0.004.
        points[i] = p + (p - pointsOld[i]) * damping + fall;
        pointsOld[i] = p;
    }
    for (int pass = 0; pass < iterations; ++pass) {
        FloorConstraint();
        ConnectionConstraint();
    }
}

void VerletRope::FloorConstraint() {
    const float floor = meshThickness * 0.5f;
    for (size_t i = 1; i + 1 < points.size(); ++i) {
        if (points[i].y < floor)
            points[i].y = floor;
    }
}

// Links are corrected in order, each starting from what the previous one moved. A free pair
// reaches its spacing at once, but beside a pinned point only half the error goes: with spacing 1
// and a distance of 3, the free point lands at 2, then 1.5, then 1.25. That is why several passes
// are run.
void VerletRope::ConnectionConstraint() {
    const size_t n = points.size();
    for (size_t j = 0; j + 1 < n; ++j) {
        const glm::vec3 a = points[j];
        const glm::vec3 b = points[j + 1];
        const float distance = glm::length(a - b);
        // Two points on the same spot have no direction to part along; the next step's motion parts them.
        if (distance <= 0.0f)
            continue;
        const glm::vec3 centre = (a + b) * 0.5f;
        const glm::vec3 u = (a - b) / distance;
        if (!(j == 0 && pinStart))
            points[j] = centre + u * pointSpacing * 0.5f;
        if (!(j + 1 == n - 1 && pinEnd))
            points[j + 1] = centre - u * pointSpacing * 0.5f;
    }
}

void VerletRope::LateUpdate() {
    if (points.size() < 2)
        return;
    CylinderGenerator::CreateMesh(mesh, &points, cylinderResolution, meshThickness);
    MeshFilter& holder = *meshHolder;
    holder.GetTransform().SetPositionAndRotation(glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    holder.mesh = mesh;
}

void VerletRope::DrawGizmos() {
    for (const glm::vec3& point : points)
        Gizmos::DrawWireSphere(point, 0.05f);
}

}  // namespace game
