#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Mesh.h"

namespace game {

/// Builds a closed tube of constant radius around a polyline into a mesh: the runner's tail, the
/// vacuum hose and the ropes. Ring frames are carried from point to point by double reflection, so
/// the tube does not twist about its axis as the line bends.
///
/// With n points and R corners per ring the mesh holds n·R vertices, ring-major (corner j of ring i is
/// vertex i·R + j), and 6·R·(n − 1) indices in sub-mesh 0, with no end caps. Corner 0 of a ring lies at
/// the point plus `thickness` along cross(normal, tangent); the corners turn by 2π/R about the tangent.
/// Every triangle faces away from the polyline, so the outside is the front. Positions are in the
/// space of the points. A vertex's normal is the engine's recalculation from the faces (Mesh::
/// RecalculateNormals: the sum of cross(b - a, c - a) over the triangles that use the vertex, over its
/// length), within 1e-5: the faces around a vertex are known from the grid, so each band of quads adds
/// its faces to its two rings' sums as it is written, and a ring's normals follow one band behind.
///
/// Each point's frame (its tangent and its ring's first axis, a PathVertex's two fields) is computed in
/// the same pass that writes the rings, a few points ahead of the ring being written, rather than into
/// an array of frames first: the frames are a chain of square roots and divisions that the processor
/// works through while it stores the rings. The positions, indices and bounds are the bytes of the
/// plain, frame-array build.
/// Main thread only: the ring tables are shared by every caller.
class CylinderGenerator {
public:
    /// Fills `mesh` (creating it when the slot is empty; clearing and refilling it otherwise).
    /// A missing point array throws engine::MissingReferenceError and a single point std::out_of_range,
    /// both before the mesh is touched. An empty array or resolutionU <= 0 leaves an empty mesh.
    /// A ring table (each corner's sine and cosine, the indices of one band of quads) is kept for each
    /// of the last four corner counts, and the mesh keeps its storage, so a rebuild allocates only for
    /// a new corner count or a larger mesh.
    static void CreateMesh(std::shared_ptr<engine::Mesh>& mesh, const std::vector<glm::vec3>* points,
                           int resolutionU, float thickness);

    /// Makes room for tubes of up to `maxPoints` points at `resolutionU` corners: the corner count's
    /// ring table and `mesh` (created when the slot is empty), so that building such a tube later
    /// allocates nothing and keeps the mesh's vertex layout. Called while a level loads.
    static void Reserve(std::shared_ptr<engine::Mesh>& mesh, size_t maxPoints, int resolutionU);
};

}  // namespace game
