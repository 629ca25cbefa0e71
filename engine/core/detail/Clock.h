/*
 * Defines the record of frame times that Time reads and the step that moves it on by one frame.
 */
#pragma once

#ifndef FUSE_ENGINE_INTERNALS
#error "an engine internal: include the public headers of engine/include/engine/ instead"
#endif

#include <cstdint>

namespace engine::detail {

/// The values behind Time; only the frame loop writes them.
struct Clock {
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    double gameClock = 0.0;
    double unscaledTime = 0.0;
    uint64_t frameCount = 0;
    float timeScale = 1.0f;
    int targetFrameRate = 0;

    void Advance(float frameTime) {
        unscaledDeltaTime = frameTime;
        // At scale 0.5, a frame of 0.02 s adds 0.02 to unscaledTime but 0.01 to gameClock.
        deltaTime = frameTime * timeScale;
        unscaledTime += frameTime;
        gameClock += deltaTime;
        ++frameCount;
    }
};

Clock& TheClock();

}  // namespace engine::detail
