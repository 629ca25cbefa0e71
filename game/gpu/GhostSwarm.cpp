/*
 * Holds the GPU state of one swarm from creation to release. Build copies the kernel and material,
 * makes the buffers and binds them; after that each Dispatch only writes the step's parameters and
 * runs the kernel. Build must come first, and again after Release, because the other steps
 * dereference the kernel copy.
 */
#include "game/gpu/GhostSwarm.h"

#include <glm/vec4.hpp>

#include "game/gpu/ComputeShaderUtility/ComputeHelper.h"
#include "game/gpu/Ghost.h"
#include "game/gpu/IndirectArguments.h"

using ComputeShaderUtility::ComputeHelper;

void GhostSwarm::Build(const engine::ComputeShader& sourceCompute, const engine::Material& sourceMaterial,
                       const engine::Mesh& mesh, int numParticles) {
    compute = std::make_shared<engine::ComputeShader>(sourceCompute);
    material = std::make_shared<engine::Material>(sourceMaterial);
    ComputeHelper::CreateStructuredBuffer<Ghost::Particle>(particleBuffer, numParticles);
    ComputeHelper::CreateStructuredBuffer<glm::vec4>(positionBuffer, numParticles);
    compute->SetBuffer(0, "particles", particleBuffer);
    compute->SetBuffer(0, "positions", positionBuffer);
    // The material gets the address of the member, not a copy, so this swarm has to stay where it
    // is in memory while the material is in use.
    material->SetBuffer("positionBuffer", &positionBuffer);
    // The tint eases every frame; its slot is made now rather than by the first ghost's first frame.
    material->SetColor(sourceMaterial.GetColor());
    WriteIndirectArguments(argsBuffer, mesh, 0, numParticles);
    particleCount_ = numParticles;
    SetParameters(Step{});
}

void GhostSwarm::WarmUp() {
    Dispatch(Step{});
}

void GhostSwarm::Release() {
    ComputeHelper::Release({&particleBuffer, &positionBuffer, &argsBuffer});
    compute.reset();
    material.reset();
    particleCount_ = 0;
}

// One position feeds both vectors, so the swarm orbits the same point it is drawn towards.
void GhostSwarm::SetParameters(const Step& step) {
    const glm::vec4 position(step.position, 0.0f);
    engine::ComputeShader& cs = *compute;
    cs.SetFloat("deltaTime", step.deltaTime);
    cs.SetVector("attractorPos", position);
    cs.SetInt("numParticles", step.numParticles);
    cs.SetFloat("size", step.size);
    cs.SetVector("target", position);
    cs.SetFloat("speedMultiplier", step.speedMultiplier);
    cs.SetFloat("orbitRadiusMultiplier", step.orbitRadiusMultiplier);
    cs.SetFloat("time", step.time);
    cs.SetFloat("moveToTargetSpeed", step.moveToTargetSpeed);
}

void GhostSwarm::Dispatch(const Step& step) {
    SetParameters(step);
    // The size of the run comes from the count given to Build, not from `step.numParticles`, which
    // the kernel only sees as a parameter. That is how WarmUp can run the kernel at full size with
    // a count of 0.
    ComputeHelper::Dispatch(*compute, particleCount_, 1, 1, 0);
}
