#pragma once

#include "game/runner/hazards/HazardSpinner.h"

namespace game {

/// A roller (HazardSpinner): it turns about its own local x axis by one degree in every frame step (+1
/// for `left`, -1 for `right`), whatever the frame time, so it turns faster at higher frame rates.
/// `speed` is kept for the scene files and not read.
class Rotate3 : public HazardSpinner {
public:
    Rotate3() : HazardSpinner(Turn::OwnXPerStep) {}

    static void Describe(engine::TypeBuilder<Rotate3>& type);
};

}  // namespace game
