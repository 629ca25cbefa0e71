/*
 * Owns the GPU resources behind one swarm and runs its kernel. Build must come first: it copies
 * the shader and materials, creates and binds the buffers, and writes the draw arguments. Dispatch
 * can then run once per frame, setting the parameters before it starts the kernel. Release drops
 * everything, after which another Build is needed before the next Dispatch.
 */
#include "game/arena/GhostSwarm.h"

#include <glm/vec4.hpp>

#include "engine/render/Primitives.h"

#include "game/arena/Ghost.h"
#include "game/gpu/ComputeShaderUtility/ComputeHelper.h"
#include "game/gpu/IndirectArguments.h"

namespace game {

using ComputeShaderUtility::ComputeHelper;

engine::Mesh& GhostSwarm::FaceMesh() {
    return *engine::Primitives::Get(engine::PrimitiveType::Quad);
}

void GhostSwarm::Build(const engine::ComputeShader& sourceCompute, const engine::Material& sourceMaterial,
                       const engine::Mesh& mesh, int numParticles, const engine::Material* face) {
    compute = std::make_shared<engine::ComputeShader>(sourceCompute);
    material = std::make_shared<engine::Material>(sourceMaterial);
    ComputeHelper::CreateStructuredBuffer<Ghost::Particle>(particleBuffer, numParticles);
    ComputeHelper::CreateStructuredBuffer<glm::vec4>(positionBuffer, numParticles);
    compute->SetBuffer(0, "particles", particleBuffer);
    compute->SetBuffer(0, "positions", positionBuffer);
    material->SetBuffer("positionBuffer", &positionBuffer);
    // The tint eases every frame; its slot is made now rather than by the first ghost's first frame.
    material->SetColor(sourceMaterial.GetColor());
    WriteIndirectArguments(argsBuffer, mesh, 0, numParticles);
    // Without a face, faceMaterial stays null, and that is what Ghost::UpdateParticles tests
    // before it draws the face.
    if (face != nullptr) {
        faceMaterial = std::make_shared<engine::Material>(*face);
        // Every value the face takes each frame gets its slot now, not in the first ghost's frame.
        faceMaterial->SetVector("_Face", glm::vec4(0.0f));
        faceMaterial->SetVector("_Look", glm::vec4(0.0f));
        faceMaterial->SetColor(sourceMaterial.GetColor());
        WriteIndirectArguments(faceArgsBuffer, FaceMesh(), 0, 1);
    }
    material->SetVector("_Swarm", glm::vec4(0.0f));
    particleCount_ = numParticles;
    // Needs the compute copy made above. The zeros set here are placeholders that the next
    // Dispatch overwrites.
    SetParameters(Step{});
}

void GhostSwarm::WarmUp() {
    // The dispatch still spans the particles the swarm was built for; the zero count reaches the
    // kernel only as its numParticles parameter.
    Dispatch(Step{});
}

void GhostSwarm::Release() {
    ComputeHelper::Release({&particleBuffer, &positionBuffer, &argsBuffer, &faceArgsBuffer});
    compute.reset();
    material.reset();
    faceMaterial.reset();
    particleCount_ = 0;
}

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
    // Parameters go in first so that the kernel runs with this frame's values. particleCount_,
    // fixed by Build, sets the size of the dispatch, while step.numParticles is only the count the
    // kernel is told.
    SetParameters(step);
    ComputeHelper::Dispatch(*compute, particleCount_, 1, 1, 0);
}

}  // namespace game
