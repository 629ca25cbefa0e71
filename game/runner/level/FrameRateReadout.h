#pragma once

#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace game {

/// The frames-per-second readout: every refresh interval, the frames played since the last readout over
/// their unscaled time, so that a pause counts neither.
class FrameRateReadout {
public:
    /// Counts a played frame and, once the interval has passed, writes "FPS: N" into `text`.
    void Step(engine::Text& text, float refreshSeconds);

    float nextReadout = 0.0f;  // the unscaled time of the next readout
private:
    int framesSinceReadout_ = 0;        // played frames since the last readout
    double secondsSinceReadout_ = 0.0;  // their unscaled time
};

}  // namespace game
