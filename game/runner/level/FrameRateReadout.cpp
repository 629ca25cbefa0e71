#include "game/runner/level/FrameRateReadout.h"

#include <cmath>
#include <string>

#include "engine/core/Time.h"
#include "engine/ui/Text.h"

namespace game {

using namespace engine;

void FrameRateReadout::Step(Text& text, float refreshSeconds) {
    // This step runs only in frames that are played, and the unscaled clock stands still while the game
    // is paused: the readout counts the played frames and their time since the last readout. The first
    // frame after a pause, measured by the windowed loop from the last paused frame, may last a sliver
    // of a millisecond; counted as one frame among the others it does not make the readout jump.
    ++framesSinceReadout_;
    secondsSinceReadout_ += static_cast<double>(Time::UnscaledDeltaTime());
    float now = static_cast<float>(Time::UnscaledTime());
    if (now <= nextReadout)
        return;
    // Frames of no length (a frame time of 0) show 0 rather than dividing by zero.
    const long framesPerSecond =
        secondsSinceReadout_ > 0.0 ? std::lround(framesSinceReadout_ / secondsSinceReadout_) : 0;
    text.SetText("FPS: " + std::to_string(framesPerSecond));
    framesSinceReadout_ = 0;
    secondsSinceReadout_ = 0.0;
    nextReadout = now + refreshSeconds;
}

}  // namespace game
