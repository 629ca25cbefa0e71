#pragma once

#include <memory>

#include <glm/vec3.hpp>

#include "engine/compute/ComputeShader.h"
#include "engine/render/GpuBuffer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace game {

/// The GPU side of one ghost's swarm: its own copies of the swarm kernel and of the swarm material,
/// the particle and positions buffers the kernel works on (bound to both), and the arguments of the
/// swarm's instanced draw. Built once and then lent to ghost after ghost by a GhostSwarmPool; a ghost
/// that no pool serves builds its own.
///
/// Main thread, with a graphics context current; Release (or destroy) while one is.
class GhostSwarm {
public:
    /// What the swarm kernel takes each frame, set in this order as the parameters of the same names.
    struct Step {
        float deltaTime = 0.0f;
        /// "attractorPos" and "target" (w = 0).
        glm::vec3 position{0.0f};
        int numParticles = 0;
        float size = 0.0f;
        float speedMultiplier = 0.0f;
        float orbitRadiusMultiplier = 0.0f;
        float time = 0.0f;
        float moveToTargetSpeed = 0.0f;
    };

    /// Copies `compute` and `material`, makes the buffers for `numParticles` particles, binds them as
    /// "particles" and "positions" of kernel 0 and as "positionBuffer" of the material, and writes the
    /// draw of `numParticles` instances of sub-mesh 0 of `mesh`. Every parameter that Dispatch sets
    /// is set once here too, so that a dispatch afterwards finds them all in place.
    /// With `face`, also copies it and writes the draw of one face quad (FaceMesh).
    void Build(const engine::ComputeShader& compute, const engine::Material& material,
               const engine::Mesh& mesh, int numParticles, const engine::Material* face = nullptr);
    /// Runs the kernel over the swarm with a particle count of 0, which touches no particle: the
    /// driver prepares the kernel now, at load, rather than in the first frame of the first ghost.
    void WarmUp();
    /// Frees the buffers and the copies.
    void Release();

    /// Sets the kernel's parameters from `step` and dispatches kernel 0 over the particles the swarm
    /// was built for.
    void Dispatch(const Step& step);

    int ParticleCount() const { return particleCount_; }

    std::shared_ptr<engine::ComputeShader> compute;
    std::shared_ptr<engine::Material> material;
    engine::GpuBuffer particleBuffer;
    engine::GpuBuffer positionBuffer;
    engine::GpuBuffer argsBuffer;
    /// The face's own material copy and the arguments of its one-instance draw; null without a face.
    std::shared_ptr<engine::Material> faceMaterial;
    engine::GpuBuffer faceArgsBuffer;
    /// The quad the face is drawn on.
    static engine::Mesh& FaceMesh();

private:
    void SetParameters(const Step& step);

    int particleCount_ = 0;
};

}  // namespace game
