// The procedural cylinder's rebuild, which it runs in every frame step, as time per vertex: to set beside
// the tail's tube rebuild of cylinder_generator_bench.
#include <benchmark/benchmark.h>

#include "engine/EngineContext.h"
#include "engine/core/AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "game/geometry/ProceduralCylinder.h"

namespace {

using namespace game;

// Times a repeated rebuild with unchanged segment counts, so each pass writes the same number of
// vertices.
void Rebuild(benchmark::State& state) {
    engine::EngineContext context(engine::EngineContext::Options::NoSystems());
    engine::Engine& engine = context.GetEngine();
    engine::SceneObject& object = engine.ActiveScene().CreateObject("Pillar");
    object.AddComponent<engine::MeshFilter>();
    ProceduralCylinder& cylinder = object.AddComponent<ProceduralCylinder>();
    cylinder.radialSegments = static_cast<int>(state.range(0));
    cylinder.heightSegments = static_cast<int>(state.range(1));
    cylinder.Rebuild();  // the mesh and the working arrays
    // Counted from after the first rebuild, so that its one-time allocations stay out.
    const uint64_t allocationsBefore = engine::AllocationCounter::Count();
    for (auto _ : state) {
        cylinder.Rebuild();
        benchmark::DoNotOptimize(cylinder.ModelMesh()->Vertices().data());
    }
    const double vertices = static_cast<double>(cylinder.ModelMesh()->VertexCount());
    // The inverted rate is seconds per vertex: 1000 vertices over 500 passes in 0.05 s are 10
    // million a second, shown as 100 ns.
    state.counters["per vertex"] =
        benchmark::Counter(vertices * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // A total over the timed passes, not a mean per pass.
    state.counters["allocations"] =
        static_cast<double>(engine::AllocationCounter::Count() - allocationsBefore);
}
// Nine runs, each radial count with each height count, from 8 by 2 up to 128 by 100.
BENCHMARK(Rebuild)->ArgsProduct({{8, 32, 128}, {2, 16, 100}});

}  // namespace
