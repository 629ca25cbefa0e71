// Its own executable: it replaces the global operator new to count the allocations of a frame.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "GpuTest.h"
#include "engine/compute/AsyncReadback.h"
#include "engine/compute/ComputeShader.h"
#include "engine/core/AllocationCounter.h"

namespace engine {
namespace {

using ComputeAllocationTest = testing_support::GpuTest;

// Runs the same frame 120 times for a shader and its copy and adds up what the allocation counter
// gains per frame, leaving out the first two frames.
TEST_F(ComputeAllocationTest, SettingParametersDispatchingAndPollingAReadBackAllocateNothingPerFrame) {
    constexpr int Count = 3000;
    ComputeShader shader = ComputeShader::Load("test/Particles");
    ComputeShader copy = shader;  // as each ghost has its own
    const int integrate = shader.FindKernel("Integrate");
    const int count = shader.FindKernel("Count");
    // 28 bytes are seven floats per particle, tightly packed.
    GpuBuffer particles(Count, 28);
    GpuBuffer positions(Count, sizeof(glm::vec4));
    GpuBuffer touched(Count, sizeof(std::uint32_t));
    GpuBuffer counter(1, sizeof(std::uint32_t));
    AsyncReadback readback;

    int arrivals = 0;
    long allocations = 0;
    for (int frame = 0; frame < 120; ++frame) {
        // The first frames set everything up; from then on every frame is the same.
        const long before = static_cast<long>(engine::AllocationCounter::Count());
        // Both shaders are given the same buffers and dispatched in turn, so switching from one
        // shader's parameters to the other's is part of the measured work.
        for (ComputeShader* each : {&shader, &copy}) {
            each->SetBuffer(integrate, "particles", particles);
            each->SetBuffer(integrate, "positions", positions);
            each->SetBuffer(count, "touched", touched);
            each->SetBuffer(count, "counter", counter);
            each->SetInt("numParticles", Count);
            each->SetFloat("deltaTime", 1.0f / 60.0f);
            each->SetVector("gravity", {0.0f, -9.81f, 0.0f, 0.0f});
            each->SetFloat("damping", 0.99f);
            // Runs through 0 to 0.6 over seven frames. Together with the flag that flips each
            // frame, it makes sure that changing values are covered and not just repeated ones.
            each->SetFloat("size", 0.1f * static_cast<float>(frame % 7));
            each->SetFloat("fadeRate", 0.1f);
            each->SetBool("frozen", frame % 2 == 0);
            const std::array<int, 3> dims{Count, 1, 1};
            each->SetInts("dimensions", dims);
            // Rounded up to whole groups: 3063 / 64 = 47 groups, which is 3008 threads for 3000
            // particles.
            each->Dispatch(integrate, (Count + 63) / 64, 1, 1);
            each->Dispatch(count, (Count + 7) / 8, 1, 1);
        }
        // The first frame only starts the chain of requests and is not an arrival. After that a
        // new request is made whenever the last one is done.
        if (frame == 0 || readback.Done()) {
            arrivals += frame == 0 ? 0 : 1;
            readback.Request(counter);
        }
        context->Present();
        // Frames 0 and 1 may allocate while things are set up, which leaves 118 frames that count.
        if (frame >= 2)
            allocations += static_cast<long>(engine::AllocationCounter::Count()) - before;
    }
    // Without an arrival the path that fetches a result would not have run, and the zero below
    // would say nothing about it.
    EXPECT_GT(arrivals, 0);
    EXPECT_EQ(allocations, 0);
}

}  // namespace
}  // namespace engine
