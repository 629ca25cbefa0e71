// The arena's per-frame work on its own: the hose's IK solve and tube, and the power cord's verlet steps.
#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/EngineContext.h"
#include "engine/EngineTypes.h"
#include "engine/core/AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/path/PathObject.h"
#include "engine/render/MeshFilter.h"
#include "game/GameRegistry.h"
#include "game/arena/IK.h"
#include "game/arena/PathAutoEndPoints.h"
#include "game/arena/VacuumWire.h"
#include "game/geometry/CylinderGenerator.h"

namespace {

using namespace engine;
using namespace game;

/// A hose of 40 points hanging in an arc from the head to the body, as the vacuum starts it.
std::vector<glm::vec3> Hose() {
    std::vector<glm::vec3> points;
    for (int i = 0; i < 40; ++i) {
        const float t = static_cast<float>(i) / 39.0f;
        points.push_back({3.0f * t, 1.0f + 1.5f * std::sin(t * 3.14159f), 0.5f * t});
    }
    return points;
}

/// The hose's solve as the vacuum runs it: the head walks a circle, the body end reaches for its anchor,
/// the bias on, each frame starting from the last frame's shape.
void HoseSolve(benchmark::State& state) {
    std::vector<glm::vec3> hose = Hose();
    IK solver;
    solver.useDirBias = true;
    solver.w1 = 3.0f;
    solver.w2 = 2.0f;
    solver.startBiasDir = {0.0f, 1.0f, 0.0f};
    solver.endBiasDir = {0.0f, 1.0f, 0.0f};
    const glm::vec3 anchor = hose.back();
    solver.Solve(hose, anchor);  // measures the lengths: the solver's only allocation
    float angle = 0.0f;
    int64_t passes = 0;
    const uint64_t allocationsBefore = AllocationCounter::Count();
    for (auto _ : state) {
        angle += 0.02f;
        const glm::vec3 head{std::cos(angle) * 1.5f, 1.0f, std::sin(angle) * 1.5f};
        const glm::vec3 shift = head - hose.front();
        for (glm::vec3& point : hose)
            point += shift;  // carried rigidly with the head first, as the vacuum does
        solver.Solve(hose, anchor);
        passes += solver.LastPassCount();
        benchmark::DoNotOptimize(hose.data());
    }
    const uint64_t allocations = AllocationCounter::Count() - allocationsBefore;
    state.counters["passes per solve"] =
        static_cast<double>(passes) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.counters["allocations"] = static_cast<double>(allocations);
}
BENCHMARK(HoseSolve);

/// The hose's tube: 40 rings of 10 corners, 400 vertices.
void HoseTube(benchmark::State& state) {
    std::vector<glm::vec3> hose = Hose();
    std::shared_ptr<Mesh> mesh;
    CylinderGenerator::CreateMesh(mesh, &hose, 10, 0.1f);
    const uint64_t allocationsBefore = AllocationCounter::Count();
    for (auto _ : state) {
        CylinderGenerator::CreateMesh(mesh, &hose, 10, 0.1f);
        benchmark::DoNotOptimize(mesh->Vertices().data());
    }
    const uint64_t allocations = AllocationCounter::Count() - allocationsBefore;
    state.counters["vertices"] = static_cast<double>(mesh->Vertices().size());
    state.counters["allocations"] = static_cast<double>(allocations);
}
BENCHMARK(HoseTube);

/// The power cord in a frame of 0.02 s: one verlet step of 20 points with 5 passes, and its tube of
/// 100 vertices rebuilt in the late step, run through the engine's frame loop.
void CordFrame(benchmark::State& state) {
    RegisterEngineTypes();
    game::RegisterGameTypes();
    EngineContext context(EngineContext::Options::NoSystems());
    Engine& engine = context.GetEngine();
    Scene& scene = engine.ActiveScene();
    SceneObject& socket = scene.CreateObject("Socket");
    socket.GetTransform().SetPosition({0.0f, 1.0f, 0.0f});
    SceneObject& pathObject = scene.CreateObject("CordPath");
    PathObject& path = pathObject.AddComponent<PathObject>();
    path.bezierPath =
        BezierPath({glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(4.0f, 2.0f, 1.0f), glm::vec3(8.0f, 0.2f, 0.0f)});
    PathAutoEndPoints& ends = pathObject.AddComponent<PathAutoEndPoints>();
    ends.origin = socket;
    ends.path = path;
    SceneObject& cordObject = scene.CreateObject("Cord");
    VacuumWire& cord = cordObject.AddComponent<VacuumWire>();
    cord.pathInfo = ends;
    cord.meshThickness = 0.05f;
    cord.meshHolder = scene.CreateObject("CordMesh").AddComponent<MeshFilter>();
    for (int i = 0; i < 10; ++i)
        engine.Frame(0.02f);  // started, mesh made
    float angle = 0.0f;
    const uint64_t allocationsBefore = AllocationCounter::Count();
    for (auto _ : state) {
        angle += 0.05f;
        socket.GetTransform().SetPosition({std::sin(angle), 1.0f, 0.0f});
        engine.Frame(0.02f);
    }
    state.counters["allocations"] = static_cast<double>(AllocationCounter::Count() - allocationsBefore);
}
BENCHMARK(CordFrame);

}  // namespace
