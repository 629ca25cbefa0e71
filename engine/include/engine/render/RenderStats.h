#pragma once

#include <cstdint>

namespace engine {

/// Counters of GPU work for --stats and the benchmarks. The render system resets the per-frame ones
/// when a frame begins; the render and compute pieces count what they issue.
class RenderStats {
public:
    /// Draw calls issued in the current frame (meshes, lines, UI batches, blits, instanced draws).
    static int DrawCalls() { return drawCalls_; }
    /// Instanced indirect draws issued in the current frame (counted among DrawCalls too): one per
    /// queued particle system and pass that draws it (the camera's, and the shadow map's for those
    /// that cast shadows).
    static int IndirectDraws() { return indirectDraws_; }
    /// Compute kernels dispatched in the current frame.
    static int ComputeDispatches() { return computeDispatches_; }
    /// GL objects (buffers, textures, framebuffers, programs, vertex arrays...) alive now.
    static int LiveGlObjects() { return liveGlObjects_; }
    /// GL objects created in the current frame: 0 in a steady state.
    static int GlObjectsCreated() { return glObjectsCreated_; }
    /// Time the main thread spent blocked inside the driver in the current frame, in milliseconds:
    /// the wall time of its DriverCalls less their processor time (waiting for the GPU's threads at
    /// the frame fence, in a read-back, a swap, an upload into a buffer still in use...).
    static double GpuWaitMilliseconds() { return gpuWaitMilliseconds_; }
    /// Of that, the wait at the frame fence for the frame two before (at most two are in flight).
    static double FenceWaitMilliseconds() { return fenceWaitMilliseconds_; }
    static void AddFenceWait(double milliseconds) { fenceWaitMilliseconds_ += milliseconds; }
    /// The main thread's processor time inside the driver (DriverCall) in the current frame.
    static double DriverCpuMilliseconds() { return driverCpuMilliseconds_; }
    static void AddDriverTime(double cpuMilliseconds, double blockedMilliseconds) {
        driverCpuMilliseconds_ += cpuMilliseconds;
        gpuWaitMilliseconds_ += blockedMilliseconds;
    }
    /// Earlier frames the GPU had not finished when the current frame began to draw (0 to 2).
    static int FramesInFlight() { return framesInFlight_; }
    static void SetFramesInFlight(int frames) { framesInFlight_ = frames; }
    /// Shader programs compiled in the current frame (and in all, for ProgramsCompiled), 0 after a
    /// scene's first frame: its programs are compiled when it loads.
    static int ProgramsCompiledThisFrame() { return programsThisFrame_; }
    static int ProgramsCompiled() { return programs_; }
    static void CountProgramCompiled() {
        ++programs_;
        ++programsThisFrame_;
    }

    static void CountDrawCall() { ++drawCalls_; }
    static void CountIndirectDraw() {
        ++drawCalls_;
        ++indirectDraws_;
    }
    static void CountDispatch() { ++computeDispatches_; }
    /// Every piece that makes or deletes a GL object reports it here.
    static void GlObjectCreated(int count = 1) {
        liveGlObjects_ += count;
        glObjectsCreated_ += count;
    }
    static void GlObjectDeleted(int count = 1) { liveGlObjects_ -= count; }

    /// The context went away, and every GL object with it.
    static void ContextLost() { liveGlObjects_ = 0; }

    /// Starts the counts of a new frame.
    static void BeginFrame() {
        drawCalls_ = 0;
        indirectDraws_ = 0;
        computeDispatches_ = 0;
        glObjectsCreated_ = 0;
        gpuWaitMilliseconds_ = 0.0;
        fenceWaitMilliseconds_ = 0.0;
        driverCpuMilliseconds_ = 0.0;
        framesInFlight_ = 0;
        programsThisFrame_ = 0;
    }

private:
    static inline int drawCalls_ = 0;
    static inline int indirectDraws_ = 0;
    static inline int computeDispatches_ = 0;
    static inline int liveGlObjects_ = 0;
    static inline int glObjectsCreated_ = 0;
    static inline double gpuWaitMilliseconds_ = 0.0;
    static inline double fenceWaitMilliseconds_ = 0.0;
    static inline double driverCpuMilliseconds_ = 0.0;
    static inline int framesInFlight_ = 0;
    static inline int programs_ = 0;
    static inline int programsThisFrame_ = 0;
};

}  // namespace engine
