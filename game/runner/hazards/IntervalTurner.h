#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/core/Sequence.h"
#include "engine/core/TypeBuilderFwd.h"
#include "game/runner/hazards/WakingHazard.h"

namespace game {

/// What Pendulum and RotateOnInterval share: once the runner comes within `activateDistance` (in the
/// start step with a distance of 0 or less) they turn their object towards one target rotation after
/// another, each turn over `rotationTime` seconds and followed by a pause of `rotationInterval`,
/// without end; woken by the runner they log "Rotation started...". Only the targets differ.
class IntervalTurner : public WakingHazard {
public:
    enum class direction : int32_t { left = 0, right = 1 };

    direction rotateDirection = direction::left;
    float rotationTime = 0.5f;
    float rotationInterval = 0.2f;
    float rotationValue;

protected:
    /// `value`: the kind's default `rotationValue`, in degrees.
    explicit IntervalTurner(float value) : rotationValue(value) {}

    /// The fields of a turner, for the Describe of each kind; `targetKey` names the target rotation in
    /// the state.
    template <class C>
    static void DescribeTurner(engine::TypeBuilder<C>& type, const char* targetKey) {
        type.Field("activateDistance", &IntervalTurner::activateDistance)
            .Field("rotateDirection", &IntervalTurner::rotateDirection)
            .Field("rotationTime", &IntervalTurner::rotationTime)
            .Field("rotationInterval", &IntervalTurner::rotationInterval)
            .Field("rotationValue", &IntervalTurner::rotationValue);
        DescribeWaking(type, "isRotate");
        type.State(targetKey, &IntervalTurner::target);
    }

    void Woken(bool atStart) override;

    /// The turns, one after another without end: the sequence that waking starts.
    virtual engine::Sequence Turns() = 0;

    glm::vec3 target{0.0f};  // the Euler angles of the latest or next turn's target
};

}  // namespace game

template <>
struct engine::EnumFieldRange<game::IntervalTurner::direction> {
    static constexpr int64_t Count = 2;
};
