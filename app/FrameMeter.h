#pragma once

#include "app/FrameStatistics.h"

namespace engine {
class Engine;
class PhysicsSystem;
class Scene;
}  // namespace engine

/// Runs one frame of the engine and measures it for FrameStatistics: its wall-clock and thread CPU
/// time, heap allocations (ours, the driver's, the C library's), what the renderer and physics did.
/// A frame that begins in another scene than the last measured one is that scene's first and runs its
/// start steps: it counts as a load frame, as does a frame that ends in a load.
class FrameMeter {
public:
    /// Runs `engine.Frame(dt)`; `index` is the frame's number in the run (resident memory is sampled
    /// every FrameStatistics::ResidentSampleFrames).
    FrameStatistics::Frame Measure(engine::Engine& engine, const engine::PhysicsSystem& physics, float dt,
                                   int index);

private:
    const engine::Scene* lastScene_ = nullptr;
};
