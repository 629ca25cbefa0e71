/*
 * Brackets one call of engine.Frame with readings of clocks and running allocation counters, and
 * stores the differences beside the figures that the renderer and physics report for that frame.
 * The address of the active scene, remembered from call to call, decides whether the frame counts
 * as a load.
 */
#include "app/FrameMeter.h"

#include <chrono>
#include <ctime>

#include "engine/core/AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/RenderStats.h"

FrameStatistics::Frame FrameMeter::Measure(engine::Engine& engine, const engine::PhysicsSystem& physics,
                                           float dt, int index) {
    FrameStatistics::Frame frame;
    const engine::Scene* scene = &engine.ActiveScene();
    // lastScene_ starts as null, so the first frame measured counts as a load. It is only
    // compared, never dereferenced, since the scene it pointed to may be gone.
    const bool firstOfScene = scene != lastScene_;
    const uint64_t allocationsBefore = engine::AllocationCounter::Count();
    const uint64_t driverBefore = engine::AllocationCounter::DriverCount();
    const uint64_t cBefore = engine::AllocationCounter::CAllocationCount();
    // The wall clock starts before the CPU clock and stops after it, so the CPU interval lies
    // within the wall-clock one.
    auto start = std::chrono::steady_clock::now();
    timespec cpuStart{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuStart);
    engine.Frame(dt);
    timespec cpuEnd{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuEnd);
    // The nanosecond part may be negative, and the seconds make up for it: from 1 s 900,000,000 ns
    // to 2 s 100,000,000 ns is 1000 - 800 = 200 ms.
    frame.cpuMilliseconds = static_cast<double>(cpuEnd.tv_sec - cpuStart.tv_sec) * 1000.0 +
                            static_cast<double>(cpuEnd.tv_nsec - cpuStart.tv_nsec) / 1e6;
    frame.milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    frame.allocations = engine::AllocationCounter::Count() - allocationsBefore;
    frame.driverAllocations = engine::AllocationCounter::DriverCount() - driverBefore;
    frame.cAllocations = engine::AllocationCounter::CAllocationCount() - cBefore;
    const bool loaded = &engine.ActiveScene() != scene;
    // After a load the next frame is the new scene's first: the scene remembered stays behind for it.
    lastScene_ = loaded ? nullptr : scene;
    // When frame 40 loads a scene, frame 40 counts through loaded and frame 41 through
    // firstOfScene; frame 42 is an ordinary one again unless it loads too.
    frame.load = firstOfScene || loaded;
    frame.gpuWaitMilliseconds = engine::RenderStats::GpuWaitMilliseconds();
    frame.fenceWaitMilliseconds = engine::RenderStats::FenceWaitMilliseconds();
    frame.driverCpuMilliseconds = engine::RenderStats::DriverCpuMilliseconds();
    frame.framesInFlight = engine::RenderStats::FramesInFlight();
    frame.physicsSteps = engine.PhysicsStepsLastFrame();
    frame.physicsMilliseconds = physics.PhysicsTimeLastFrame() * 1000.0;
    frame.drawCalls = engine::RenderStats::DrawCalls();
    frame.dispatches = engine::RenderStats::ComputeDispatches();
    frame.liveGlObjects = engine::RenderStats::LiveGlObjects();
    frame.glObjectsCreated = engine::RenderStats::GlObjectsCreated();
    frame.programsCompiled = engine::RenderStats::ProgramsCompiledThisFrame();
    // Index 0 passes the test, so the first frame is sampled. The clocks have stopped by now, so
    // the file read is not part of the frame's time.
    if (index % FrameStatistics::ResidentSampleFrames == 0)
        frame.residentKb = FrameStatistics::ResidentKilobytes();
    return frame;
}
