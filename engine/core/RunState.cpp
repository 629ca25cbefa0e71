/*
 * Keeps pause reasons as bits in reasons_, so that setting or clearing one leaves the others
 * alone, beside a few plain flags.
 */
#include "engine/core/RunState.h"

namespace engine {

void RunState::SetPaused(Reason reason, bool paused) {
    auto bit = static_cast<uint8_t>(reason);
    reasons_ = paused ? static_cast<uint8_t>(reasons_ | bit) : static_cast<uint8_t>(reasons_ & ~bit);
}

// Reading clears the flag, so a request is seen once.
bool RunState::TakeRedraw() {
    bool redraw = redraw_;
    redraw_ = false;
    return redraw;
}

void RunState::SceneChanged() {
    SetPaused(Reason::Player, false);
    waiting_ = false;
    still_ = false;
}

void RunState::Reset() {
    reasons_ = 0;
    waiting_ = false;
    still_ = false;
    quitRequested_ = false;
    redraw_ = false;
}

}  // namespace engine
