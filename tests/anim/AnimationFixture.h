#pragma once

#include "engine/anim/AnimationSystem.h"
#include "tests/support/EngineFixture.h"

namespace anim_testing {

/// An engine with an AnimationSystem in its frame loop, stepped at 60 frames per second.
class AnimationFixture : public testing_support::EngineFixture {
protected:
    AnimationFixture() : EngineFixture(testing_support::Only({.animations = true})) {}

    /// Frames that a wait of `seconds` from the current clock takes, as the frame loop counts them.
    static int FramesFor(float seconds) { return static_cast<int>(seconds * 60.0f + 0.5f); }

    engine::AnimationSystem& animations = *context.Animations();
};

}  // namespace anim_testing
