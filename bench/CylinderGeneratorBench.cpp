// The tube rebuild that the runner's tail runs in every late step, as time per vertex.
#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/AllocationCounter.h"
#include "game/geometry/CylinderGenerator.h"

namespace {

std::vector<glm::vec3> Winding(int count) {
    std::vector<glm::vec3> points;
    for (int i = 0; i < count; ++i) {
        float t = static_cast<float>(i) * 0.1f;
        points.push_back({std::sin(t) * 1.5f, 0.2f + 0.1f * std::sin(t * 0.7f), t});
    }
    return points;
}

void CreateMesh(benchmark::State& state) {
    std::vector<glm::vec3> points = Winding(static_cast<int>(state.range(0)));
    int corners = static_cast<int>(state.range(1));
    std::shared_ptr<engine::Mesh> mesh;
    CylinderGenerator::CreateMesh(mesh, &points, corners, 0.1f);  // the slot's mesh and working arrays
    uint64_t allocationsBefore = engine::AllocationCounter::Count();
    for (auto _ : state) {
        CylinderGenerator::CreateMesh(mesh, &points, corners, 0.1f);
        benchmark::DoNotOptimize(mesh->Vertices().data());
    }
    double vertices = static_cast<double>(points.size()) * corners;
    state.counters["per vertex"] =
        benchmark::Counter(vertices * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocations"] = static_cast<double>(engine::AllocationCounter::Count() - allocationsBefore);
}
BENCHMARK(CreateMesh)->ArgsProduct({{2, 20, 40, 1000, 10000}, {5, 10}});

}  // namespace
