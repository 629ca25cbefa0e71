#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilderFwd.h"

namespace game {

/// What Rotate, Rotate2 and Rotate3 share: once the runner comes within `activateDistance` they turn
/// their object without end, from the frame step after the one that wakes them, positive for `left`
/// and negative for `right`. They never start without the runner: a distance of 0 or less keeps them
/// still. Only the turn of a frame step differs from kind to kind.
class HazardSpinner : public engine::Component {
public:
    enum class direction : int32_t { left = 0, right = 1 };

    float activateDistance = 8.0f;
    direction rotateDirection = direction::left;
    float speed = 140.0f;

    bool IsActive() const { return isRotate; }

protected:
    enum class Turn {
        OwnY,         // `speed` degrees per second about the object's own y axis
        WorldY,       // `speed` degrees per second about the world's vertical
        OwnXPerStep,  // one degree per frame step about the object's own x axis; `speed` not read
    };

    explicit HazardSpinner(Turn turn) : turn_(turn) {}

    /// The fields of a spinner, for the Describe of each kind.
    template <class C>
    static void DescribeSpinner(engine::TypeBuilder<C>& type) {
        type.Field("activateDistance", &HazardSpinner::activateDistance)
            .Field("rotateDirection", &HazardSpinner::rotateDirection)
            .Field("speed", &HazardSpinner::speed)
            .State("player", &HazardSpinner::player)
            .State("isRotate", &HazardSpinner::isRotate);
    }

    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::SceneObject> player;
    bool isRotate = false;
    Turn turn_;
};

}  // namespace game

template <>
struct engine::EnumFieldRange<game::HazardSpinner::direction> {
    static constexpr int64_t Count = 2;
};
