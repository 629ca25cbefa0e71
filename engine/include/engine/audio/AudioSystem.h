#pragma once

#include "engine/core/EngineSystem.h"

namespace engine {

/// Joins the process-wide Audio to the frame loop: at the end of each frame a loop that no component
/// held goes quiet, so a hiss stops with the object that made it, even when that object was disabled
/// or unloaded and never said so. The device closes with the engine.
class AudioSystem : public EngineSystem {
public:
    AudioSystem() = default;
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    void EndFrame() override;
};

}  // namespace engine
