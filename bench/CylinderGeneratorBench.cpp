// The tube rebuild that the runner's tail runs in every late step, as time per vertex.
#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/AllocationCounter.h"
#include "game/geometry/CylinderGenerator.h"

namespace {

using namespace game;

// Each point lies 0.1 further along z than the last, so neighbours never coincide; x sways within
// 1.5 either way and y stays between 0.1 and 0.3. With 20 points the path ends at z = 1.9.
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
    // Read after the first build, so what that build allocates is left out of the count.
    uint64_t allocationsBefore = engine::AllocationCounter::Count();
    for (auto _ : state) {
        CylinderGenerator::CreateMesh(mesh, &points, corners, 0.1f);
        benchmark::DoNotOptimize(mesh->Vertices().data());
    }
    double vertices = static_cast<double>(points.size()) * corners;
    // The rate divides the vertices by the elapsed time and the inversion turns that into seconds
    // per vertex: 400 vertices rebuilt 1,000 times in 2 ms show as 5 ns.
    state.counters["per vertex"] =
        benchmark::Counter(vertices * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocations"] =
        static_cast<double>(engine::AllocationCounter::Count() - allocationsBefore);
}
BENCHMARK(CreateMesh)->ArgsProduct({{2, 20, 40, 1000, 10000}, {5, 6, 10}});

// What the rebuild cannot go below: a plain loop writing the same bytes (a position and a normal per
// vertex, six indices per quad) into arrays of the right size, from a precomputed ring.
void PlainLoop(benchmark::State& state) {
    std::vector<glm::vec3> points = Winding(static_cast<int>(state.range(0)));
    const size_t corners = static_cast<size_t>(state.range(1));
    const size_t n = points.size();
    std::vector<glm::vec2> ring(corners);
    // The sines and cosines are worked out before timing, so the loop below pays only for
    // arithmetic and writes. The angle stops one step short of the full turn, because the last
    // corner joins the first through the indices.
    for (size_t j = 0; j < corners; ++j) {
        const float theta = static_cast<float>(j) / static_cast<float>(corners) * 6.2831855f;
        ring[j] = {std::sin(theta), std::cos(theta)};
    }
    std::vector<glm::vec3> positions(n * corners);
    std::vector<glm::vec3> normals(n * corners);
    // One quad per corner in each gap between two rings: 2 points with 5 corners give 5 quads, 30
    // indices. The unsigned n - 1 needs at least one point.
    std::vector<uint32_t> indices(6 * corners * (n - 1));
    const glm::vec3 axisN(1.0f, 0.0f, 0.0f);
    const glm::vec3 axisB(0.0f, -1.0f, 0.0f);
    for (auto _ : state) {
        size_t v = 0;
        for (size_t i = 0; i < n; ++i) {
            for (size_t j = 0; j < corners; ++j, ++v) {
                const glm::vec3 direction = axisN * ring[j].x + axisB * ring[j].y;
                normals[v] = direction;
                positions[v] = points[i] + direction * 0.1f;
            }
        }
        const auto R = static_cast<uint32_t>(corners);
        uint32_t* index = indices.data();
        for (uint32_t r = 0; r + 1 < static_cast<uint32_t>(n); ++r) {
            for (uint32_t j = 0; j < R; ++j) {
                const uint32_t a = r * R + j;
                // The last corner of a ring wraps to its first. With R = 5, r = 1 and j = 4, a is
                // 9 and b is 5, so the triangles are 9, 5, 14 and 5, 10, 14.
                const uint32_t b = j + 1 == R ? r * R : a + 1;
                index[0] = a;
                index[1] = b;
                index[2] = a + R;
                index[3] = b;
                index[4] = b + R;
                index[5] = a + R;
                index += 6;
            }
        }
        benchmark::DoNotOptimize(positions.data());
        benchmark::DoNotOptimize(normals.data());
        benchmark::DoNotOptimize(indices.data());
        // With the three pointers handed out above, this makes the compiler treat the arrays as
        // read, so it cannot drop the writes.
        benchmark::ClobberMemory();
    }
    state.counters["per vertex"] =
        benchmark::Counter(static_cast<double>(n * corners * state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// The same point and corner counts as CreateMesh, so each of the 15 rows has its counterpart
// there.
BENCHMARK(PlainLoop)->ArgsProduct({{2, 20, 40, 1000, 10000}, {5, 6, 10}});

}  // namespace
