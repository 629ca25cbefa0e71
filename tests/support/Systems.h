#pragma once

#include "engine/EngineContext.h"

namespace testing_support {

/// The systems a test's engine context makes besides audio: none unless named.
struct Systems {
    bool input = false;
    bool physics = false;
    bool animations = false;
};

/// A context without graphics, with only `systems`: Only({.input = true}).
inline engine::EngineContext::Options Only(Systems systems) {
    engine::EngineContext::Options options = engine::EngineContext::Options::NoSystems();
    options.input = systems.input;
    options.physics = systems.physics;
    options.animations = systems.animations;
    return options;
}

}  // namespace testing_support
