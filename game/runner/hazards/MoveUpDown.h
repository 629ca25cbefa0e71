#pragma once

#include <cstdint>

#include "engine/core/Sequence.h"
#include "engine/core/TypeBuilderFwd.h"
#include "game/runner/hazards/WakingHazard.h"

namespace game {

/// Lifts or lowers its object by `moveDistance` over `moveTime` seconds. Woken by the runner coming
/// within `activateDistance` it makes that one leg and rests at its end (a barrier that rises or drops
/// in front of the runner); with a distance of 0 or less it starts in its start step and bobs up and
/// down without end, pausing `moveInterval` after every leg.
class MoveUpDown : public WakingHazard {
public:
    enum class direction : int32_t { up = 0, down = 1 };

    float moveTime = 0.5f;
    /// Length of one leg; its sign flips after every leg.
    float moveDistance = 1.0f;
    float moveInterval = 0.1f;
    direction moveDirection = direction::up;

    static void Describe(engine::TypeBuilder<MoveUpDown>& type);

protected:
    void Start() override;
    void Woken(bool atStart) override;

private:
    engine::Sequence RotateObject(bool isOnce);
};

}  // namespace game

template <>
struct engine::EnumFieldRange<game::MoveUpDown::direction> {
    static constexpr int64_t Count = 2;
};
