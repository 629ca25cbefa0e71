#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "game/arena/PathAutoEndPoints.h"

namespace game {

/// A hanging rope (the vacuum's power cord): a chain of points under gravity, integrated by Verlet in
/// every physics step with neighbour distance constraints and a floor, drawn as a tube in every late
/// step. Its rest shape is the path of `pathInfo`, sampled once at the start step; the first point
/// then follows the path's `origin`, and with `pinEnd` the last point stays where the path ended.
///
/// The rest spacing is the sampled length divided by the number of points (not of segments), so the
/// rope rests at (n − 1) / n of its path and hangs a little taut. VacuumWire and MeshRope are the two
/// names scenes use for it; they behave identically.
class VerletRope : public engine::Component {
public:
    /// Constraint passes per physics step.
    int iterations = 5;
    /// Downward acceleration, units per second squared.
    float gravity = 10.0f;
    /// Share of each point's last displacement that carries into the next step (1 keeps all motion).
    float damping = 0.7f;
    engine::Ref<PathAutoEndPoints> pathInfo;
    int numPoints = 20;
    /// Tube radius; the floor holds the centre line at half of it.
    float meshThickness = 1.0f;
    /// Shows the tube; put at the world origin, as the mesh is built in world space.
    engine::Ref<engine::MeshFilter> meshHolder;
    int cylinderResolution = 5;

    /// The rope's points in world space, as the last physics step left them.
    const std::vector<glm::vec3>& Points() const { return points; }
    float PointSpacing() const { return pointSpacing; }

protected:
    template <class C>
    static void DescribeRope(engine::TypeBuilder<C>& type) {
        type.Field("iterations", &C::iterations)
            .Field("gravity", &C::gravity)
            .Field("damping", &C::damping)
            .Field("pathInfo", &C::pathInfo)
            .Field("numPoints", &C::numPoints)
            .Field("meshThickness", &C::meshThickness)
            .Field("meshHolder", &C::meshHolder)
            .Field("cylinderResolution", &C::cylinderResolution)
            .State("pathLength", &C::pathLength)
            .State("pointSpacing", &C::pointSpacing)
            .State("points", &C::points)
            .State("pinStart", &C::pinStart)
            .State("pinEnd", &C::pinEnd);
    }

    void Start() override;
    void PhysicsStep() override;
    void LateUpdate() override;
    void DrawGizmos() override;

    float pathLength = 0.0f;
    float pointSpacing = 0.0f;
    std::vector<glm::vec3> points;
    std::vector<glm::vec3> pointsOld;
    std::shared_ptr<engine::Mesh> mesh;
    bool pinStart = true;
    bool pinEnd = true;

private:
    friend class VerletRopeProbe;  // tests unpin the ends

    void FloorConstraint();
    void ConnectionConstraint();
};

}  // namespace game
