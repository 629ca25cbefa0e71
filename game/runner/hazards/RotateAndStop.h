#pragma once

#include <cstdint>

#include "engine/core/Sequence.h"
#include "engine/core/TypeBuilderFwd.h"
#include "game/runner/hazards/WakingHazard.h"

namespace game {

/// Turns its object once about the vertical by `rotationValue` degrees over `time` seconds (positive
/// yaw for `right`) when the runner comes within `activateDistance`, or in its start step with a distance
/// of 0 or less, and keeps the turned rotation: a gate that swings shut or open.
class RotateAndStop : public WakingHazard {
public:
    enum class direction : int32_t { left = 0, right = 1 };

    direction rotateDirection = direction::left;
    /// Seconds.
    float time = 1.0f;
    /// Degrees.
    float rotationValue = 45.0f;

    static void Describe(engine::TypeBuilder<RotateAndStop>& type);

protected:
    void Woken(bool atStart) override;

private:
    engine::Sequence Turn();
};

}  // namespace game

template <>
struct engine::EnumFieldRange<game::RotateAndStop::direction> {
    static constexpr int64_t Count = 2;
};
