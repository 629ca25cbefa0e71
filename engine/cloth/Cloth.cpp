/*
 * Simulates a hanging grid of points with Verlet steps and shows it as a two-sided mesh. The
 * points live in world space, so a moving object drags the cloth along by its top row, which is
 * pinned to the transform. Awake builds the grid, its links and the mesh; LateUpdate then advances
 * the points through Simulate, Step and Collide, and FillMesh carries them back to local space.
 * The top row fills the first builtColumns_ entries of positions_, and pinned points are told from
 * free ones by that index alone.
 */
#include "engine/cloth/Cloth.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/physics/Physics.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

/// {"first": path, "second": path or null}, or [path] / [path, path].
template <>
struct FieldTraits<ClothSphereColliderPair> {
    using Sphere = FieldTraits<Ref<SphereCollider>>;

    static std::string Name() { return "ClothSphereColliderPair"; }

    // Parses into a local pair and assigns it at the end, so a read that throws halfway leaves
    // value as it was. A missing second sphere keeps its default.
    static void Read(ClothSphereColliderPair& value, const nlohmann::json& json, FieldReader& reader) {
        ClothSphereColliderPair read;
        if (json.is_array() && (json.size() == 1 || json.size() == 2)) {
            Sphere::Read(read.first, json[0], reader);
            if (json.size() == 2)
                Sphere::Read(read.second, json[1], reader);
        } else if (json.is_object() && json.contains("first")) {
            Sphere::Read(read.first, json["first"], reader);
            if (json.contains("second"))
                Sphere::Read(read.second, json["second"], reader);
        } else {
            detail::ThrowExpected("{\"first\": sphere, \"second\": sphere} or [sphere, sphere]", json);
        }
        value = read;
    }

    // Writes the object form with both keys, whichever form was read; the array form is accepted
    // as input only.
    static nlohmann::json Write(const ClothSphereColliderPair& value) {
        return {{"first", Sphere::Write(value.first)}, {"second", Sphere::Write(value.second)}};
    }

    static void Copy(ClothSphereColliderPair& copy, const ClothSphereColliderPair& original,
                     const CloneMap& map) {
        Sphere::Copy(copy.first, original.first, map);
        Sphere::Copy(copy.second, original.second, map);
    }

    static FieldValue Value(const ClothSphereColliderPair&) { return std::monostate{}; }
};

namespace {

// Up to 8/120 s, about 0.067 s, a frame is cut into substeps of at most 1/120 s. Beyond that the
// count stays at 8 and the substeps grow longer, which bounds the work per frame.
constexpr float MaxSubstep = 1.0f / 120.0f;
constexpr int MaxSubsteps = 8;

}  // namespace

Cloth::Cloth() = default;
Cloth::~Cloth() = default;

void Cloth::Describe(TypeBuilder<Cloth>& type) {
    type.Field("width", &Cloth::width);
    type.Field("length", &Cloth::length);
    type.Field("columns", &Cloth::columns);
    type.Field("rows", &Cloth::rows);
    type.Field("stretchingStiffness", &Cloth::stretchingStiffness);
    type.Field("bendingStiffness", &Cloth::bendingStiffness);
    type.Field("damping", &Cloth::damping);
    type.Field("useGravity", &Cloth::useGravity);
    type.Field("externalAcceleration", &Cloth::externalAcceleration);
    type.Field("randomAcceleration", &Cloth::randomAcceleration);
    type.Field("solverIterations", &Cloth::solverIterations);
    type.Field("thickness", &Cloth::thickness);
    // Its elements are read and written through the FieldTraits specialisation above, which has to
    // be declared before this use.
    type.Field("sphereColliders", &Cloth::sphereColliders_);
}

// Build has to run first, since it creates the mesh that the filter is given here. A filter or
// renderer already on the object is kept.
void Cloth::Awake() {
    Build();
    SceneObject& owner = Owner();
    MeshFilter* filter = owner.GetComponent<MeshFilter>();
    if (filter == nullptr)
        filter = &owner.AddComponent<MeshFilter>();
    if (owner.GetComponent<MeshRenderer>() == nullptr)
        owner.AddComponent<MeshRenderer>();
    filter->mesh = mesh_;
}

// The flat pose in local space: centred on x, hanging down from y = 0. With width 2 and 5 columns
// the spacing is 0.5, so column 0 lies at x = -1 and column 4 at x = 1. It uses the built counts,
// not the fields, to stay in step with the arrays.
glm::vec3 Cloth::Rest(int column, int row) const {
    const float dx = builtColumns_ > 1 ? width / static_cast<float>(builtColumns_ - 1) : 0.0f;
    const float dy = builtRows_ > 1 ? length / static_cast<float>(builtRows_ - 1) : 0.0f;
    return {-0.5f * width + dx * static_cast<float>(column), -dy * static_cast<float>(row), 0.0f};
}

// Sizes every array for the grid and starts the cloth again from its flat pose, so any motion is
// lost. It can run more than once, which is why the links and triangles are cleared first.
void Cloth::Build() {
    // Two points each way are the least that make a cell, and the UVs below divide by c - 1 and r
    // - 1.
    builtColumns_ = std::max(columns, 2);
    builtRows_ = std::max(rows, 2);
    const int c = builtColumns_;
    const int r = builtRows_;
    const auto count = static_cast<size_t>(c) * static_cast<size_t>(r);
    positions_.resize(count);
    previous_.resize(count);
    pinFrom_.resize(static_cast<size_t>(c));
    pinTo_.resize(static_cast<size_t>(c));
    constraints_.clear();
    auto index = [c](int column, int row) { return static_cast<uint32_t>(row * c + column); };
    // Links that would leave the grid are dropped here, so the loop below needs no edge cases. Row
    // r1 is checked only at the lower end because the calls never link upwards.
    auto link = [&](int c0, int r0, int c1, int r1, float stiffness) {
        if (c1 < 0 || c1 >= c || r1 >= r)
            return;
        const float rest = glm::length(Rest(c1, r1) - Rest(c0, r0));
        constraints_.push_back({index(c0, r0), index(c1, r1), rest, stiffness});
    };
    for (int row = 0; row < r; ++row) {
        for (int column = 0; column < c; ++column) {
            // The negative numbers are markers, not stiffnesses: -1 for stretch and shear, -2 for
            // bend. Step swaps in the current field values, so changing a stiffness needs no
            // rebuild.
            link(column, row, column + 1, row, -1.0f);  // stretch
            link(column, row, column, row + 1, -1.0f);
            link(column, row, column + 1, row + 1, -1.0f);  // shear
            link(column, row, column - 1, row + 1, -1.0f);
            link(column, row, column + 2, row, -2.0f);  // bend
            link(column, row, column, row + 2, -2.0f);
        }
    }
    obstacles_.reserve(64);

    // Two copies of every vertex, one per side, so that each side has its own normals.
    vertices_.resize(count * 2);
    normals_.resize(count * 2);
    uvs_.resize(count * 2);
    triangles_.clear();
    // Each cell takes 12 indices: two triangles of three, on two sides. A grid of 4 by 3 points
    // has 6 cells and so 72 indices.
    triangles_.reserve(static_cast<size_t>(c - 1) * static_cast<size_t>(r - 1) * 12);
    for (int row = 0; row < r; ++row) {
        for (int column = 0; column < c; ++column) {
            const glm::vec2 uv(static_cast<float>(column) / static_cast<float>(c - 1),
                               static_cast<float>(row) / static_cast<float>(r - 1));
            uvs_[index(column, row)] = uv;
            uvs_[index(column, row) + count] = uv;
        }
    }
    const auto back = static_cast<uint32_t>(count);
    for (int row = 0; row + 1 < r; ++row) {
        for (int column = 0; column + 1 < c; ++column) {
            const uint32_t a = index(column, row), b = index(column + 1, row);
            const uint32_t d = index(column, row + 1), e = index(column + 1, row + 1);
            // In the flat pose these two triangles have their cross product along -z, the same
            // direction FillMesh falls back to. The back pair uses the second copy of the vertices
            // in reverse winding.
            triangles_.insert(triangles_.end(), {a, b, e, a, e, d});
            triangles_.insert(triangles_.end(), {a + back, e + back, b + back, a + back, d + back, e + back});
        }
    }
    ClearSimulation();
    // The mesh is created once and refilled on later builds, so the pointer handed to the filter
    // in Awake stays the right one.
    if (!mesh_)
        mesh_ = std::make_shared<Mesh>("Cloth");
    FillMesh();
}

// Puts the points in the flat pose at the transform's present place. Equal current and previous
// positions mean zero velocity in the next Step. The arrays must already have the built size.
void Cloth::ClearSimulation() {
    const Transform& transform = GetTransform();
    for (int row = 0; row < builtRows_; ++row) {
        for (int column = 0; column < builtColumns_; ++column) {
            const auto i =
                static_cast<size_t>(row) * static_cast<size_t>(builtColumns_) + static_cast<size_t>(column);
            positions_[i] = transform.TransformPoint(Rest(column, row));
            previous_[i] = positions_[i];
        }
    }
}

float Cloth::NextRandom() {
    // xorshift32: the cloth's own sequence, so that the game's random numbers are not drawn from.
    random_ ^= random_ << 13;
    random_ ^= random_ >> 17;
    random_ ^= random_ << 5;
    // The top 24 bits are scaled to the range from -1 up to, but not including, 1: 8388608 gives
    // 0. The state must not be zero, because xorshift would then stay at zero.
    return static_cast<float>(random_ >> 8) * (2.0f / 16777216.0f) - 1.0f;
}

// The size check comes first so that the simulation and the mesh work on arrays of the same grid.
void Cloth::LateUpdate() {
    if (columns != builtColumns_ || rows != builtRows_)
        Build();
    Simulate(Time::DeltaTime());
    FillMesh();
}

void Cloth::Simulate(float seconds) {
    // Written as a negation so that NaN is turned away along with zero and negative times; a frame
    // of no length leaves the cloth as it is.
    if (!(seconds > 0.0f))
        return;
    // For 0.02 s the quotient is 2.4, which gives 3 substeps of about 0.0067 s. For 0.1 s it is
    // 12, cut to 8 substeps of 0.0125 s.
    const int substeps = std::clamp(static_cast<int>(std::ceil(seconds / MaxSubstep)), 1, MaxSubsteps);
    const float h = seconds / static_cast<float>(substeps);
    const Transform& transform = GetTransform();
    // The pinned row slides from where it was to where the transform now puts it, a part in each
    // substep, instead of jumping and jerking the links. With two substeps the fractions are 0.5
    // and 1, so it ends exactly on the target.
    for (int column = 0; column < builtColumns_; ++column) {
        const auto c = static_cast<size_t>(column);
        pinFrom_[c] = positions_[c];
        pinTo_[c] = transform.TransformPoint(Rest(column, 0));
    }
    // Colliders are sampled once per call and stand still through the substeps.
    GatherObstacles();
    for (int s = 1; s <= substeps; ++s)
        Step(h, static_cast<float>(s) / static_cast<float>(substeps));
}

// Turns each pair into a capsule whose ends may differ in radius, copied as world-space values. A
// lone sphere, or the same one given twice, becomes a capsule with both ends in one point. Without
// an active first sphere the pair is skipped, even if the second is active.
void Cloth::GatherObstacles() {
    obstacles_.clear();
    for (const ClothSphereColliderPair& pair : sphereColliders_) {
        const SphereCollider* first = pair.first.Get();
        const SphereCollider* second = pair.second.Get();
        if (first == nullptr || !first->IsActiveAndEnabled())
            continue;
        Obstacle obstacle;
        obstacle.a = first->WorldSphereCenter();
        obstacle.radiusA = first->WorldRadius();
        if (second != nullptr && second != first && second->IsActiveAndEnabled()) {
            obstacle.b = second->WorldSphereCenter();
            obstacle.radiusB = second->WorldRadius();
        } else if (second != nullptr && second != first) {
            continue;  // half a capsule is no collider
        } else {
            obstacle.b = obstacle.a;
            obstacle.radiusB = obstacle.radiusA;
        }
        obstacles_.push_back(obstacle);
    }
}

void Cloth::Step(float h, float fraction) {
    const glm::vec3 gravity = useGravity ? Physics::Gravity() : glm::vec3(0.0f);
    const glm::vec3 acceleration = gravity + externalAcceleration;
    const bool random = randomAcceleration != glm::vec3(0.0f);
    // Damping is the share of velocity lost per 1/60 s, whatever the substep length. With damping
    // 0.1 and h = 1/120 the factor is 0.9 to the power 0.5, about 0.949, and two such substeps
    // keep 0.9.
    const float kept = std::pow(glm::clamp(1.0f - damping, 0.0f, 1.0f), h * 60.0f);
    const size_t pinned = static_cast<size_t>(builtColumns_);
    for (size_t c = 0; c < pinned; ++c) {
        previous_[c] = positions_[c];
        positions_[c] = glm::mix(pinFrom_[c], pinTo_[c], fraction);
    }
    for (size_t i = pinned; i < positions_.size(); ++i) {
        glm::vec3 a = acceleration;
        if (random)
            a += randomAcceleration * glm::vec3(NextRandom(), NextRandom(), NextRandom());
        // Velocity is not stored: it is the distance moved since previous_, per substep rather
        // than per second. It must be taken before previous_ is overwritten. Later corrections
        // move only positions_, so they count as velocity in the next step.
        const glm::vec3 velocity = (positions_[i] - previous_[i]) * kept;
        previous_[i] = positions_[i];
        positions_[i] += velocity + a * (h * h);
    }
    const float stretch = glm::clamp(stretchingStiffness, 0.0f, 1.0f);
    const float bend = glm::clamp(bendingStiffness, 0.0f, 1.0f);
    // At least one pass runs, even with solverIterations at zero, as collisions are handled in
    // here too. Links are solved one after another, each seeing the corrections of those before
    // it.
    for (int iteration = 0; iteration < std::max(solverIterations, 1); ++iteration) {
        for (const Constraint& constraint : constraints_) {
            const float stiffness = constraint.stiffness < -1.5f ? bend : stretch;
            // A pinned end has weight 0 and does not move. With rest 1, distance 1.2 and stiffness
            // 1, two free ends move 0.1 each, while a free end linked to a pinned one moves the
            // whole 0.2.
            const float wa = constraint.a < pinned ? 0.0f : 1.0f;
            const float wb = constraint.b < pinned ? 0.0f : 1.0f;
            // Links within the top row have no free end, and their zero weight sum would be a
            // divisor below.
            if (wa + wb == 0.0f || stiffness == 0.0f)
                continue;
            glm::vec3& pa = positions_[constraint.a];
            glm::vec3& pb = positions_[constraint.b];
            const glm::vec3 d = pb - pa;
            const float distance = glm::length(d);
            // Points that coincide give no direction to push along, and the distance is a divisor.
            if (distance < 1e-9f)
                continue;
            const glm::vec3 correction =
                d * ((distance - constraint.rest) / distance * stiffness / (wa + wb));
            pa += correction * wa;
            pb -= correction * wb;
        }
        // Collisions come after the links in every pass, so no link can pull a point back into a
        // collider at the end of the substep.
        Collide();
    }
}

void Cloth::Collide() {
    const size_t pinned = static_cast<size_t>(builtColumns_);
    for (const Obstacle& obstacle : obstacles_) {
        const glm::vec3 axis = obstacle.b - obstacle.a;
        const float axisSquared = glm::dot(axis, axis);
        for (size_t i = pinned; i < positions_.size(); ++i) {
            glm::vec3& p = positions_[i];
            // Nearest place on the axis, from 0 at a to 1 at b; a plain sphere has no axis length
            // to divide by and uses 0.
            const float t = axisSquared > 0.0f
                                ? glm::clamp(glm::dot(p - obstacle.a, axis) / axisSquared, 0.0f, 1.0f)
                                : 0.0f;
            const glm::vec3 onAxis = obstacle.a + axis * t;
            // The radius is blended along the axis: radii 0.5 and 1 at t = 0.5 with thickness 0.1
            // give a reach of 0.85.
            const float reach = obstacle.radiusA + (obstacle.radiusB - obstacle.radiusA) * t + thickness;
            const glm::vec3 offset = p - onAxis;
            const float distanceSquared = glm::dot(offset, offset);
            if (distanceSquared >= reach * reach)
                continue;
            const float distance = std::sqrt(distanceSquared);
            glm::vec3 normal = distance > 1e-7f ? offset / distance : glm::vec3(0.0f, 0.0f, -1.0f);
            // The y axis serves for the cross product unless the capsule is within about 26
            // degrees of it, where the product would shrink towards zero; x is used then.
            if (distance <= 1e-7f && axisSquared > 0.0f) {
                // On the axis: any direction across it will do.
                normal = glm::normalize(glm::cross(axis, std::abs(axis.y) < 0.9f * std::sqrt(axisSquared)
                                                             ? glm::vec3(0.0f, 1.0f, 0.0f)
                                                             : glm::vec3(1.0f, 0.0f, 0.0f)));
            }
            p = onAxis + normal * reach;
        }
    }
}

void Cloth::FillMesh() {
    if (!mesh_)
        return;
    const Transform& transform = GetTransform();
    const size_t count = positions_.size();
    for (size_t i = 0; i < count; ++i) {
        // The mesh holds local coordinates, so the world-space points are taken back through the
        // transform.
        vertices_[i] = transform.InverseTransformPoint(positions_[i]);
        vertices_[i + count] = vertices_[i];
        normals_[i] = glm::vec3(0.0f);
    }
    const size_t front = triangles_.size() / 2;
    for (size_t t = 0; t < front; t += 3) {
        const glm::vec3& a = vertices_[triangles_[t]];
        const glm::vec3& b = vertices_[triangles_[t + 1]];
        const glm::vec3& c = vertices_[triangles_[t + 2]];
        const glm::vec3 face = glm::cross(b - a, c - a);
        normals_[triangles_[t]] += face;
        normals_[triangles_[t + 1]] += face;
        normals_[triangles_[t + 2]] += face;
    }
    for (size_t i = 0; i < count; ++i) {
        const float size = glm::length(normals_[i]);
        // A sum too short to normalise gets a fixed direction instead of a division by nearly
        // zero.
        normals_[i] = size > 1e-12f ? normals_[i] / size : glm::vec3(0.0f, 0.0f, -1.0f);
        normals_[i + count] = -normals_[i];
    }
    const bool fresh = mesh_->VertexCount() != static_cast<int>(vertices_.size());
    mesh_->SetVertices(vertices_);
    mesh_->SetNormals(normals_);
    if (fresh) {
        mesh_->SetUVs(uvs_);
        mesh_->SetTriangles(triangles_);
    } else {
        mesh_->RecalculateBounds();
    }
}

}  // namespace engine
