#pragma once

#include <string>

#include "engine/core/TypeBuilderFwd.h"
#include "game/runner/hazards/TimedSlide.h"

namespace game {

/// A slide (TimedSlide) to the right (+x). While it waits, every frame step logs the runner's
/// distance beside `activateDistance`, so that a level's placement can be tuned from the log (without
/// a runner it has no distance to tell and stays quiet).
class MoveRight : public TimedSlide {
public:
    MoveRight() : TimedSlide({1.0f, 0.0f, 0.0f}) {}

    static void Describe(engine::TypeBuilder<MoveRight>& type);

protected:
    void Start() override;
    bool RunnerIsNear() override;

private:
    std::string line;  // the diagnostic line, reused so that waiting allocates nothing per frame
};

}  // namespace game
